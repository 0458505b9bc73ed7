#pragma once
// The fleeing suspect: drives a closed route of its own without ever holding, speeds up to its
// escape values once the police car comes close, and is caught after enough rams, with a short
// busted scene at half speed.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderComponents.h"
#include "game/traffic/RouteFollower.h"

namespace game {

class SucluCar : public eng::Component {
public:
    static void bind(eng::Binder<SucluCar>& b);

    static constexpr float WPradius = 3;
    static constexpr float kWheelSpin = 250;      // degrees per second, whatever the speed
    static constexpr float kBustedTimeScale = 0.5f;
    static constexpr double kBustedSeconds = 2;  // of game time

    std::vector<eng::Object*> waypoints;
    int current = 0;
    float hizArtis = 2;
    float maxSpeed = 20;
    float speed = 0;
    float DonusHizi = 3;
    bool tekerYeni = false;  // wheels stopped: the suspect is caught
    eng::Object* teker1 = nullptr;
    eng::Object* teker2 = nullptr;
    eng::Object* teker3 = nullptr;
    eng::Object* teker4 = nullptr;
    float maxKacOlsun = 0;
    float hizArtisKacOlsun = 0;
    float arabaHP = 1;  // rams still needed
    eng::Object* arrow = nullptr;
    eng::ParticleSystem* smoke = nullptr;
    eng::Object* cam1 = nullptr;
    eng::Object* cam2 = nullptr;
    eng::Object* canvasUI = nullptr;
    eng::Object* busted = nullptr;

    void onStart() override;
    void update() override;
    void onTriggerEnter(const eng::Contact& contact) override;
    void onCollisionEnter(const eng::Contact& contact) override;

    // The drive step of one frame of `dt` seconds.
    void drive(float dt);

private:
    struct Nearby {
        float ahead, side;  // along the suspect's nose and to its right, metres
    };
    // Past traffic cars on the route: a swerve to the freer side, or braking behind one that
    // cannot be passed. Returns the sideways step to take this frame.
    eng::Vec3 avoidTraffic(float dt);
    std::vector<Nearby> nearby_;  // the cars ahead this frame; room for all of them from the start
    FollowerMemory memory_;

    eng::Routine Busted();
};

// Tells of every collision of its object in the diagnostic log.
class SucluCar2 : public eng::Component {
public:
    static void bind(eng::Binder<SucluCar2>&) {}
    void onCollisionEnter(const eng::Contact& contact) override;
};

}  // namespace game
