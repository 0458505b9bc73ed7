#pragma once
// A traffic car: drives its route and holds (brakes to a standstill) while it touches anything it
// must not run into; the pull-over sequence stops it outright and lets it go again.
#include <vector>

#include "engine/audio/SoundSource.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "game/traffic/RouteFollower.h"

namespace game {

class Waypoints : public eng::Component {
public:
    static void bind(eng::Binder<Waypoints>& b);

    static constexpr float hizArtis = 2;   // acceleration, units/s²
    static constexpr float WPradius = 1.5f;
    static constexpr float kBraking = 25;  // units/s² while held
    static constexpr float kReleasedTopSpeed = 8;

    // What a drive step reads comes first, next to the follower memory, so that a step touches
    // as few cache lines as it can.
    bool hiz = false;      // braking this frame; follows hizEvet one frame late
    bool hizEvet = false;  // hold requested by the contacts
    int current = 0;
    float maxSpeed = 20;
    float speed = 0;
    float DonusHizi = 3;
    std::vector<eng::Object*> waypoints;

private:
    FollowerMemory memory_;

public:
    bool tekerYeni = false;  // wheels held; nothing drives from it
    eng::SoundSource* horn = nullptr;
    int sayi = 0;  // last horn roll

    void ArabayiDurdur();
    void TekeriDurdur();
    void ArabaHareketEt();
    void TekeriHareketEt();

    void update() override;
    void onTriggerEnter(const eng::Contact& contact) override;
    void onTriggerStay(const eng::Contact& contact) override;
    void onTriggerExit(const eng::Contact& contact) override;

    // The drive step of one frame of `dt` seconds.
    void drive(float dt);
};

}  // namespace game
