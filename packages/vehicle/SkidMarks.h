#pragma once
// Dark marks on the road behind tyres that slide, and tyre smoke where they are laid. The marks of
// a car are one mesh of quads used as a ring (the oldest quad makes room for the newest), fading
// out as they age; the smoke is one particle system. Both sit on an object of their own at the
// scene root, made at set-up, so that they stay where they were laid while the car drives on.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace eng {
class MeshRenderer;
class ParticleSystem;
}  // namespace eng

namespace pkg {

class CarController;

class SkidMarks : public eng::Component {
public:
    static void bind(eng::Binder<SkidMarks>& b);

    float width = 0.22f;      // of a tyre's mark, metres
    float fadeSeconds = 15;   // a mark is gone this long after it was laid
    float slideForMarks = 0.15f;  // how hard a tyre must slide (CarController::WheelContact) to mark

    // Marks still to be seen, and the smoke puffs in the air.
    std::size_t markCount() const;
    std::size_t smokeCount() const;
    eng::MeshRenderer* marksRenderer() const { return renderer_; }

    void onStart() override;
    void update() override;

private:
    struct Mark {
        std::array<eng::Vec3, 4> corners;  // start right, start left, end left, end right: facing up
        double laidAt;
    };
    struct Track {
        bool laying = false;
        eng::Vec3 left{0}, right{0}, centre{0};  // where the strip's last quad ended
    };
    void follow(Track& track, eng::Vec3 point, eng::Vec3 heading, double now);
    void rebuild(double now);

    CarController* car_ = nullptr;
    eng::MeshRenderer* renderer_ = nullptr;
    eng::ParticleSystem* smoke_ = nullptr;
    std::string meshName_;
    std::vector<Mark> marks_;  // the ring
    std::size_t next_ = 0;     // where the next mark goes once the ring is full
    std::array<Track, 4> tracks_{};
    bool dirty_ = false;
    double builtAt_ = 0;
};

}  // namespace pkg
