// The police radio's messages and the car's small scripts: the P key's lamp and sound, and the
// object that copies another's angles.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Scene.h"
#include "tests/game/vehicle_world.h"
#include "engine/render/RenderComponents.h"
#include "game/vehicle/PoliceRadio.h"
#include "tests/game/traffic_world.h"

namespace {

using eng::Object;
using eng::SoundSource;
using traffic_test::World;

struct Radio {
    eng::SoundClip message{"", 100, std::vector<std::int16_t>(1000), 0};  // 10 s long
    World w;
    game::PoliceRadio& radio = w.object("Telsiz").add<game::PoliceRadio>();
    std::vector<SoundSource*> messages;

    Radio() {
        for (SoundSource** slot : {&radio.Radio1, &radio.Radio2, &radio.Radio3}) {
            *slot = &w.object("Radio").add<SoundSource>();
            (*slot)->clip = &message;
            messages.push_back(*slot);
        }
    }
    int playing() const {
        int n = 0;
        for (const SoundSource* s : messages) n += s->isPlaying();
        return n;
    }
};

TEST(PoliceRadio, PlaysTheDrawnMessageAtStartAndOnEachPressAndOffSilencesAll) {
    Radio r;
    r.w.frames(1);  // set-up draws the first
    ASSERT_EQ(r.playing(), 1);
    EXPECT_TRUE(r.messages[static_cast<std::size_t>(r.radio.sayi)]->isPlaying());

    r.radio.TelsizOFF();
    EXPECT_EQ(r.playing(), 0);
    r.radio.TelsizOFF();  // with nothing playing: still nothing
    EXPECT_EQ(r.playing(), 0);
    r.radio.TelsizON();
    EXPECT_EQ(r.playing(), 1);
}

TEST(PoliceRadio, DrawsEachMessageAndLetsThemOverlap) {
    Radio r;
    r.w.frames(1);
    std::vector<int> drawn(3, 0);
    for (int i = 0; i < 60; ++i) {
        r.radio.TelsizON();
        ++drawn[static_cast<std::size_t>(r.radio.sayi)];
    }
    for (int n : drawn) EXPECT_GT(n, 0);
    EXPECT_EQ(r.playing(), 3);  // none was cut off by the next
}

// On the real panel the radio's own sound is the open channel, not one of the messages: the drawn
// message plays alone, whichever it is.
TEST(PoliceRadio, OnThePanelOnlyTheDrawnMessageSpeaks) {
    for (int seed : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(seed);
        vehicle_test::ContentWorld w;
        // Past the message of the scene's start, then the radio button.
        ASSERT_NO_FATAL_FAILURE(testkit::play(w.engine, "set int KontrollerFirst 1\nload OyunYedek\nseconds 5\nseed " +
                                                            std::to_string(seed) + "\npress Canvas/AracPanel/Telsiz\nframes 1"));
        const int drawn = w.at("Canvas/AracPanel/Telsiz").get<game::PoliceRadio>()->sayi;
        std::multiset<std::string> messages;
        w.engine.scene()->forEachComponent<SoundSource>([&](const SoundSource& s) {
            if (s.isPlaying() && s.clip && s.clip->name.rfind("radio", 0) == 0 && s.clip->name.size() == 6)
                messages.insert(s.clip->name);
        });
        EXPECT_EQ(messages, std::multiset<std::string>{"radio" + std::to_string(drawn + 1)});
        EXPECT_TRUE(w.at("Canvas/AracPanel/Sounds/RadioSes").get<SoundSource>()->isPlaying());
    }
}

TEST(PKeyToggles, TwoReleasesReturnTheLampAndTheSoundToTheirFirstState) {
    World w;
    Object& lamp = w.object("HeadSol");
    auto& light = lamp.add<eng::Light>();
    lamp.add<game::EnableLights>();
    Object& motor = w.object("Motor");
    eng::SoundClip clip{"", 100, std::vector<std::int16_t>(100), 0};
    auto& sound = motor.add<SoundSource>();
    sound.clip = &clip;
    sound.loop = true;
    sound.playOnAwake = true;  // so that enabling it again plays it
    sound.play();
    motor.add<game::EnableSound>();
    w.frames(1);
    ASSERT_TRUE(sound.isPlaying());

    auto tap = [&](const char* key) {
        w.engine.input().press(key);
        w.frames(1);
        w.engine.input().release(key);
        w.frames(1);  // the release is seen in this frame
    };
    tap("o");  // another key does nothing
    EXPECT_TRUE(light.enabled());
    tap(game::kToggleKey);
    EXPECT_FALSE(light.enabled());
    EXPECT_FALSE(sound.isPlaying());
    tap(game::kToggleKey);
    EXPECT_TRUE(light.enabled());
    EXPECT_TRUE(sound.isPlaying());
}

TEST(CopiedAngles, TheSecondAngleTakesTheFirst) {
    World w;
    Object& go2 = w.object("Car");
    go2.setEulerAngles({10, 20, 30});
    Object& go = w.object("Follower");
    auto& t = w.object("Script").add<game::test>();
    t.go = &go;
    t.go2 = &go2;
    w.frames(1);
    const eng::Vec3 a = go.eulerAngles();
    EXPECT_NEAR(a.x, 10, 1e-3f);
    EXPECT_NEAR(a.y, 10, 1e-3f);
    EXPECT_NEAR(a.z, 30, 1e-3f);
}

}  // namespace
