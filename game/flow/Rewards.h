#pragma once
// The four-day reward calendar of the menu. A day unlocks once the day before was claimed and the
// panel is set up again, at the next menu load; no clock is involved.
#include <array>

#include "engine/audio/SoundSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Widgets.h"

namespace game {

class RewardsNew : public eng::Component {
public:
    static void bind(eng::Binder<RewardsNew>& b);

    int coinScore = 0;
    eng::Label* coinText = nullptr;
    eng::SoundSource* ses = nullptr;
    eng::Object* EarnedMenu = nullptr;
    eng::Label* goldText = nullptr;
    eng::Object* Day1Done = nullptr;
    eng::Object* Day2Locked = nullptr;
    eng::Object* Day2Done = nullptr;
    eng::Object* Day3Locked = nullptr;
    eng::Object* Day3Done = nullptr;
    eng::Object* Day4Locked = nullptr;
    eng::Object* Day4Done = nullptr;

    void onStart() override;
    void Day1() { claim(1); }
    void Day2() { claim(2); }
    void Day3() { claim(3); }
    void Day4() { claim(4); }

private:
    eng::Object* done(int day) const;
    eng::Object* lock(int day) const;  // nullptr for day 1, which has none
    void claim(int day);
};

}  // namespace game
