// The driver choice: the garage arrows with their indicators, and the gameplay driver's look.
#include <gtest/gtest.h>

#include <array>

#include "game/garage/CharacterSelect.h"
#include "tests/game/vehicle_world.h"

namespace {

using game::CharacterSelect;
using game::CharacterSelect2;

// Both colours are compared through EXPECT_EQ, with no near check as the shop tests use, so the
// game code has to set these very fractions of 255.
const eng::Color kChosen{241 / 255.f, 1, 0, 1};
const eng::Color kUnchosen{223 / 255.f, 223 / 255.f, 223 / 255.f, 84 / 255.f};

// Each case builds its own Chooser and so its own world, which keeps the stored choice of one case
// from reaching the next.
struct Chooser {
    vehicle_test::World w;
    std::array<eng::Object*, 4> models{};
    std::array<eng::Image*, 4> marks{};
    // This reference is bound while the members are initialised, so w has to stay declared above
    // it.
    CharacterSelect& select = w.at("Panel").add<CharacterSelect>();

    explicit Chooser(int sayi) {
        for (int i = 0; i < 4; ++i) {
            // Object names count from 1 while the arrays, sayi and the stored choice count from 0,
            // so choice 2 means Karakter3 and Dot3.
            const std::string n = std::to_string(i + 1);
            models[std::size_t(i)] = &w.at("Room/Karakter" + n);
            marks[std::size_t(i)] = &w.at("Panel/Dot" + n).add<eng::Image>();
        }
        select.karakter1 = models[0];
        select.karakter2 = models[1];
        select.karakter3 = models[2];
        select.karakter4 = models[3];
        select.gosterge1 = marks[0];
        select.gosterge2 = marks[1];
        select.gosterge3 = marks[2];
        select.gosterge4 = marks[3];
        select.sayi = sayi;
        w.setInt("CharacterSelect", 2);  // what an earlier visit left; the garage does not read it
        // The fields and the start value must be in place before this call, because the cases
        // without presses expect set-up alone to clamp and save the choice.
        w.start();
    }

    // Four things must agree after any step: the field, the stored value, the one active model and
    // the one highlighted mark.
    void expectShown(int chosen) {
        EXPECT_EQ(select.sayi, chosen);
        EXPECT_EQ(w.engine().prefs().getInt("CharacterSelect"), chosen);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(models[std::size_t(i)]->activeSelf(), i == chosen) << i;
            EXPECT_EQ(marks[std::size_t(i)]->color, i == chosen ? kChosen : kUnchosen) << i;
        }
    }
};

TEST(CharacterChoice, ArrowsStepAndStopAtEitherEnd) {
    struct Case {
        int start;
        const char* presses;  // r for right, l for left
        int chosen;
    };
    // The steps clamp and do not wrap: "rrrr" from 2 reaches 3 and stays there, and "lll" from 3
    // ends at 0. The last two rows put the scene value at the limits of int, where a step taken
    // before clamping would overflow.
    const Case cases[] = {
        {0, "", 0},        // set-up saves the scene's value
        {0, "r", 1},
        {2, "rrrr", 3},    // right at character 4 keeps character 4
        {0, "l", 0},       // left at character 1 keeps character 1
        {3, "lll", 0},
        {1, "rl", 1},
        {9, "", 3},        // a scene value past the end is held at the last character
        {-5, "", 0},
        {2147483647, "r", 3},
        {-2147483647 - 1, "l", 0},
    };
    for (const Case& c : cases) {
        Chooser ch(c.start);
        // An empty string makes no press, so those rows show what set-up does by itself.
        for (const char* p = c.presses; *p; ++p) *p == 'r' ? ch.select.GoRight() : ch.select.GoLeft();
        SCOPED_TRACE(std::to_string(c.start) + c.presses);
        ch.expectShown(c.chosen);
    }
}

struct Driver {
    vehicle_test::World w;
    eng::Object& driver = w.at("Car/Driver");
    eng::Animator& animator = driver.add<eng::Animator>();
    std::array<eng::Object*, 4> models{};
    CharacterSelect2* look = nullptr;

    explicit Driver(int stored) {
        // A marker value: finding it after the start proves that the avatar was left alone.
        animator.avatar = "as placed";
        // The models begin hidden, so a stored value outside 0 to 3 must end with none of them
        // shown.
        for (int i = 0; i < 4; ++i) models[std::size_t(i)] = &w.hidden("Car/Driver/Karakter" + std::to_string(i + 1));
        look = &driver.add<CharacterSelect2>();
        look->karakter1 = models[0];
        look->karakter2 = models[1];
        look->karakter3 = models[2];
        look->karakter4 = models[3];
        look->characterAnim = &animator;
        look->Avatar1 = "a1";
        look->Avatar2 = "a2";
        look->Avatar3 = "a3";
        look->Avatar4 = "a4";
        w.setInt("CharacterSelect", stored);
        w.start();
    }
};

TEST(CharacterChoice, TheDriverWearsTheSavedCharacter) {
    struct Case {
        int stored;
        int shown;  // -1: the driver stays as placed
        const char* avatar;
    };
    // Out of range is handled differently here than in the garage: 7 is not clamped to the last
    // character but changes neither avatar nor models, and -1 does the same.
    const Case cases[] = {{0, 0, "a1"}, {2, 2, "a3"}, {3, 3, "a4"}, {7, -1, "as placed"}, {-1, -1, "as placed"}};
    for (const Case& c : cases) {
        Driver d(c.stored);
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(d.animator.avatar, c.avatar);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(d.models[std::size_t(i)]->activeSelf(), i == c.shown) << i;
        EXPECT_TRUE(d.driver.activeSelf());  // switched off and on again
    }
}

}  // namespace
