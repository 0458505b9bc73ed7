// The arrest zone and the licence check: which contacts record a car, what a pull-over shows in
// each language, and the arrest and release that end it, also when the car has gone meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "engine/audio/SoundSource.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/ui/Widgets.h"
#include "game/flow/Keys.h"
#include "game/traffic/PulloverRows.h"
#include "game/traffic/Tutuklanma.h"
#include "game/traffic/Waypoints.h"
#include "tests/game/traffic_world.h"

namespace {

using eng::Contact;
using eng::Object;
using game::Tutuklanma;
using game::TutuklanmaGenel;
using game::Waypoints;
using traffic_test::World;

// The values pullOver stores under kDilSec. A 0 there is neither of them, and one test uses it for
// a player who has chosen no language.
constexpr int kEnglish = 2, kTurkish = 1;

// Two listed traffic cars on their routes, the police car with its zone, and the dialogue.
struct Pullover {
    // 100 zero samples at 100 a second make one second of silence. The clip is declared ahead of
    // the world so that it is destroyed after the sound sources that point at it.
    eng::SoundClip second{"", 100, std::vector<std::int16_t>(100), 0};
    World w;
    // Members are built in the order declared. car() hangs its objects under this one, so it must
    // stand above taxi and sedan, and the world above them all.
    Object& bots = w.object("BotCars");
    Object& taxi = car("BotAraba1", "BotCarTaxi", 0);
    Object& sedan = car("BotAraba2", "BotCar2", 10);
    Object& police = w.object("PoliceCar1", {0, 0, -10}, "Player");
    eng::Rigidbody& body = police.add<eng::Rigidbody>();
    Object& zoneObject = w.object("Tutuklanma", {0, 0, -5}, "Untagged", &police);
    Tutuklanma& zone = zoneObject.add<Tutuklanma>();
    Object& button = w.object("KenaraCek");
    Object& menu = w.object("ArrestMenu");
    Object& card = w.object("Licence");
    TutuklanmaGenel& dialogue = w.object("Dialogue").add<TutuklanmaGenel>();

    // Wires the zone and the dialogue by hand. The button and the menu start hidden, so a test
    // that finds one shown knows the code under test showed it.
    Pullover() {
        button.setActive(false);
        menu.setActive(false);
        zone.KenaraCek = &button;
        dialogue.ArrestMenu = &menu;
        dialogue.KenaraCekk = &button;
        dialogue.lisansResim = &card;
        dialogue.script = &zone;
        dialogue.Car = &body;
        dialogue.Duduk = &sound("Duduk");
        dialogue.Kelepce = &sound("Kelepce");
        dialogue.click = &sound("Click");
        for (eng::Label** l : {&dialogue.officer, &dialogue.man, &dialogue.Isim, &dialogue.Memleket, &dialogue.Yas,
                               &dialogue.Gecerlilik})
            *l = &w.object("Label").add<eng::Label>();
        // The name for a row sits at index row - 1: row 2 gets "E2". The two lists are filled for
        // different rows, so a mix-up of languages shows.
        dialogue.isimlerEnglish = {"", "E2", "E3", "E4", "", "E6", "E7", "E8", "E9", ""};
        dialogue.isimlerTurkce = {"", "T2", "", "T4", "T5", "T6", "T7", "T8", "", "T10"};
        // "whichCar" 5 names no car with a zone: the references above stand.
        game::keys::set(w.engine.prefs(), game::keys::kWhichCar, 5);
        // The frame runs after the wiring, so that whatever the components set up in it finds the
        // references and the preference in place.
        w.frames(1);
    }

    // The car ends up at a path such as BotCars/BotAraba2/BotCar2. The zone goes by the name and
    // by this path, so a car hung elsewhere is not recorded.
    Object& car(const char* group, const char* name, float z) {
        Object& g = w.object(group, {0, 0, 0}, "Untagged", &bots);
        Object& c = w.object(name, {0, 0, z}, "TutuklananCar", &g);
        Waypoints& drive = c.add<Waypoints>();
        drive.maxSpeed = 12;
        // Too far to be reached: the longest drive here is 18 seconds at 12 units a second at
        // most, under 220 units of the 500.
        drive.waypoints = {&w.object("Far", {0, 0, 500})};
        return c;
    }
    eng::SoundSource& sound(const char* name) {
        auto& s = w.object(name).add<eng::SoundSource>();
        s.clip = &second;
        return s;
    }
    Waypoints& drive(Object& c) { return *c.get<Waypoints>(); }
    // Calls the handler directly, without a physics step, so a test decides which contact comes
    // and in what order.
    void inZone(Object& c) { zone.onTriggerStay(Contact{&c}); }
    // Presses the pull-over button with the language and the row (1 to kPulloverRowCount) fixed
    // beforehand. The dialogue opens only if a car was put in the zone first.
    void pullOver(int language, int row) {
        game::keys::set(w.engine.prefs(), game::keys::kDilSec, language);
        // The row is drawn at random; seeds are tried until it is this one.
        for (std::uint64_t seed = 0; seed < 1000; ++seed) {
            w.engine.random().seed(seed);
            // The draw is tried on a copy, which leaves the engine's generator at the start of the
            // seed, ready to give the same row to the dialogue.
            eng::Random probe = w.engine.random();
            if (probe.range(1, game::kPulloverRowCount + 1) == row) break;
        }
        dialogue.KenaraCek();
        // Holds only while the row is the first thing the dialogue draws; a draw added before it
        // would defeat the seed search.
        ASSERT_EQ(dialogue.sayi, row);
    }
    bool frozen() const { return body.isKinematic; }
};

TEST(ArrestZone, RecordsAListedCarByItsNameAndForgetsItWhenATutuklananCarLeaves) {
    Pullover p;
    p.inZone(p.sedan);
    EXPECT_EQ(p.zone.botAraba, &p.sedan);
    EXPECT_TRUE(p.button.activeSelf());

    // Two cars in one step: the one reported last is recorded.
    p.inZone(p.taxi);
    EXPECT_EQ(p.zone.botAraba, &p.taxi);

    // Another tag leaving changes nothing; a TutuklananCar leaving clears the record.
    Object& shell = p.w.object("Govde", {}, "BotCar", &p.taxi);
    p.zone.onTriggerExit(Contact{&shell});
    EXPECT_EQ(p.zone.botAraba, &p.taxi);
    // The sedan is not the recorded car, the taxi is: the tag of the car that leaves decides, not
    // its identity.
    p.zone.onTriggerExit(Contact{&p.sedan});
    EXPECT_EQ(p.zone.botAraba, nullptr);
    EXPECT_FALSE(p.button.activeSelf());
}

// Every body here carries the right tag, so only its name and its place in the scene can rule it
// out.
TEST(ArrestZone, IgnoresBodiesThatAreNoListedCarWhereTheCityHasIt) {
    struct Case {
        const char* name;
        bool underItsGroup;
    };
    const Case cases[] = {
        {"Govde", true},      // a traffic car's shell, not the car
        {"BotCar5", true},    // the numbering skips 5
        {"BotCar3", false},   // listed, but the city has no car at its path
        {"PoliceCar2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pullover p;
        // The sedan's parent is BotCars/BotAraba2; with no parent given, the body stands outside
        // the BotCars groups.
        Object* parent = c.underItsGroup ? p.sedan.parent() : nullptr;
        p.inZone(p.w.object(c.name, {}, "TutuklananCar", parent));
        EXPECT_EQ(p.zone.botAraba, nullptr);
        EXPECT_FALSE(p.button.activeSelf());
    }
}

TEST(ArrestZone, KnowsEveryTrafficCarOfTheCityUnderItsOwnGroup) {
    const auto& cars = game::arrestableCars();
    ASSERT_EQ(cars.size(), 32u);
    std::set<std::string> names, groups;
    for (const auto& c : cars) {
        const std::string path = c.path;
        // The path is split at its last slash: BotCars/BotAraba2/BotCar2 gives the name BotCar2
        // and the group BotCars/BotAraba2.
        EXPECT_EQ(path.substr(path.rfind('/') + 1), c.name);
        names.insert(c.name);
        groups.insert(path.substr(0, path.rfind('/')));
    }
    // Sets drop duplicates, so a full 32 in each means that no two cars share a name or a group.
    EXPECT_EQ(names.size(), 32u);
    EXPECT_EQ(groups.size(), 32u);
    EXPECT_EQ(groups.count("BotCars/BotAraba6"), 0u);
}

TEST(Pullover, StopsTheCarBlowsTheWhistleFreezesThePoliceCarAndOpensTheDialogue) {
    Pullover p;
    // Gives the car time to get moving, so that the speed of 0 below comes from the pull-over.
    p.w.seconds(1);
    p.inZone(p.sedan);
    p.pullOver(kEnglish, 2);
    EXPECT_EQ(p.dialogue.obje2, &p.sedan);
    EXPECT_EQ(p.drive(p.sedan).speed, 0);
    EXPECT_TRUE(p.drive(p.sedan).tekerYeni);
    EXPECT_TRUE(p.dialogue.Duduk->isPlaying());
    EXPECT_TRUE(p.menu.activeSelf());
    EXPECT_TRUE(p.frozen());
    const eng::Vec3 stoppedAt = p.sedan.position();
    // A car that had only lost its speed would pick it up again in this time; the equal position
    // shows it is held.
    p.w.seconds(2);
    EXPECT_EQ(p.sedan.position(), stoppedAt);
}

TEST(Pullover, ShowsTheRowInTheChosenLanguageWithTheCardOnlyWhereTheDriverHasOne) {
    struct Case {
        int language;
        const game::PulloverRows& rows;
        const char* names;  // the name of each row's card, "-" for none
    };
    const Case cases[] = {
        {kEnglish, game::englishPulloverRows(), "- E2 E3 E4 - E6 E7 E8 E9 -"},
        {kTurkish, game::turkishPulloverRows(), "- T2 - T4 T5 T6 T7 T8 - T10"},
    };
    for (const Case& c : cases) {
        // The words are read in step with the rows, one for each, so the string needs exactly
        // kPulloverRowCount of them.
        std::istringstream names(c.names);
        for (int row = 1; row <= game::kPulloverRowCount; ++row) {
            SCOPED_TRACE(testing::Message() << "language " << c.language << " row " << row);
            std::string name;
            names >> name;
            Pullover p;
            // A marker: on a row without a card it must still be there, as the name label is then
            // left alone.
            p.dialogue.Isim->text = "before";
            p.inZone(p.sedan);
            p.pullOver(c.language, row);
            const game::PulloverRow& expected = c.rows[static_cast<std::size_t>(row - 1)];
            EXPECT_EQ(p.dialogue.officer->text, expected.officer);
            EXPECT_EQ(p.dialogue.man->text, expected.answer);
            EXPECT_EQ(p.card.activeSelf(), name != "-");
            EXPECT_EQ(p.dialogue.Isim->text, name == "-" ? "before" : name);
            if (name != "-") {
                EXPECT_EQ(p.dialogue.Memleket->text, expected.homeCity);
            }
        }
    }
}

TEST(Pullover, WithNoLanguageChosenOpensWithTheTextsTheLabelsHeld) {
    Pullover p;
    p.dialogue.officer->text = "as authored";
    p.inZone(p.sedan);
    // A row is drawn even so, which pullOver checks; only the texts stay as they were.
    p.pullOver(0, 4);
    EXPECT_TRUE(p.menu.activeSelf());
    EXPECT_EQ(p.dialogue.officer->text, "as authored");
}

TEST(Pullover, ASecondPressWhileOpenDrawsAgainForTheSameCar) {
    Pullover p;
    p.inZone(p.sedan);
    p.pullOver(kEnglish, 2);
    // Silenced so that the check below can only pass if the second press blows the whistle again.
    p.dialogue.Duduk->stop();
    // The zone now records the taxi, but the open dialogue keeps the car it began with in obje2.
    p.inZone(p.taxi);  // another car comes into the zone meanwhile
    p.pullOver(kEnglish, 5);
    EXPECT_EQ(p.dialogue.obje2, &p.sedan);
    EXPECT_TRUE(p.dialogue.Duduk->isPlaying());
    EXPECT_TRUE(p.frozen());
    EXPECT_EQ(p.drive(p.sedan).maxSpeed, 0);
    EXPECT_EQ(p.drive(p.taxi).maxSpeed, 12);
}

TEST(Pullover, NothingHappensWithoutACarThatIsStillThere) {
    enum class Gone { NeverCame, Destroyed, Deactivated };
    for (Gone gone : {Gone::NeverCame, Gone::Destroyed, Gone::Deactivated}) {
        SCOPED_TRACE(static_cast<int>(gone));
        Pullover p;
        if (gone != Gone::NeverCame) p.inZone(p.sedan);
        if (gone == Gone::Destroyed) p.w.scene().destroy(p.sedan);
        if (gone == Gone::Deactivated) p.sedan.setActive(false);
        // Lets the destruction or deactivation take effect before the press.
        p.w.frames(1);
        // Pressed directly rather than through pullOver, which expects a row to have been drawn.
        p.dialogue.KenaraCek();
        EXPECT_FALSE(p.menu.activeSelf());
        EXPECT_FALSE(p.frozen());
        EXPECT_FALSE(p.dialogue.Duduk->isPlaying());
        EXPECT_EQ(p.dialogue.obje2, nullptr);
        // Once destroyed, the sedan's reference no longer names a live object and must not be
        // read.
        if (gone != Gone::Destroyed) {
            EXPECT_EQ(p.drive(p.sedan).maxSpeed, 12);
        }
    }
}

TEST(Pullover, ArrestRemovesTheCarButNotItsGroupAndHidesTheButton) {
    Pullover p;
    p.inZone(p.sedan);
    p.pullOver(kEnglish, 3);
    // Taken before the arrest, while the car can still be asked for its parent.
    Object* group = p.sedan.parent();
    p.dialogue.Arrest();
    EXPECT_TRUE(p.dialogue.Kelepce->isPlaying());
    EXPECT_FALSE(p.menu.activeSelf());
    EXPECT_FALSE(p.frozen());
    EXPECT_FALSE(p.button.activeSelf());
    // The car is looked up only after a frame has passed, when its removal is complete.
    p.w.frames(1);
    EXPECT_EQ(p.w.scene().find("BotCars/BotAraba2/BotCar2"), nullptr);
    EXPECT_EQ(p.w.scene().find("BotCars/BotAraba2"), group);
}

TEST(Pullover, AReleasedCarDrivesOnNeverFasterThanEight) {
    Pullover p;
    p.w.seconds(8);  // well above 8 by now
    ASSERT_GT(p.drive(p.sedan).speed, 8);
    p.inZone(p.sedan);
    p.pullOver(kEnglish, 6);
    p.dialogue.SerbestBirak();
    EXPECT_TRUE(p.dialogue.click->isPlaying());
    EXPECT_FALSE(p.menu.activeSelf());
    EXPECT_FALSE(p.frozen());
    EXPECT_FALSE(p.drive(p.sedan).tekerYeni);
    float fastest = 0;
    // 600 frames are ten seconds. At 2 units/s² the car is back at 8 after four, so the rest shows
    // whether it stays there.
    for (int i = 0; i < 600; ++i) {
        p.w.frames(1);
        fastest = std::max(fastest, p.drive(p.sedan).speed);
    }
    EXPECT_LE(fastest, 8 + 2.f / 60);  // an overshoot of one frame's acceleration is cut back the next
    EXPECT_FLOAT_EQ(p.drive(p.sedan).speed, 8);
}

TEST(Pullover, ArrestAndReleaseWithNoCarUnderInspectionDoNothing) {
    for (bool arrest : {true, false}) {
        SCOPED_TRACE(arrest ? "arrest" : "release");
        Pullover p;
        p.inZone(p.sedan);
        // Acts as a tracer: had either button run its usual ending, the police car would have been
        // let go.
        p.body.setKinematic(true);  // frozen by something else: left so
        arrest ? p.dialogue.Arrest() : p.dialogue.SerbestBirak();
        EXPECT_TRUE(p.frozen());
        EXPECT_TRUE(p.button.activeSelf());
        EXPECT_FALSE(p.dialogue.Kelepce->isPlaying() || p.dialogue.click->isPlaying());
        p.w.frames(1);
        EXPECT_NE(p.w.scene().find("BotCars/BotAraba2/BotCar2"), nullptr);
    }
}

TEST(Pullover, ACarGoneDuringTheDialogueStillLetsThePoliceCarGo) {
    for (bool arrest : {true, false}) {
        SCOPED_TRACE(arrest ? "arrest" : "release");
        Pullover p;
        p.inZone(p.sedan);
        p.pullOver(kEnglish, 2);
        // Deactivated, not destroyed, so that its fields can still be read after the dialogue has
        // ended.
        p.sedan.setActive(false);
        arrest ? p.dialogue.Arrest() : p.dialogue.SerbestBirak();
        EXPECT_FALSE(p.menu.activeSelf());
        EXPECT_FALSE(p.frozen());
        // The pull-over set this to 0, and a release that reached the car would have raised it
        // again.
        EXPECT_EQ(p.drive(p.sedan).maxSpeed, 0);  // not touched
        p.w.frames(1);
        EXPECT_NE(p.w.scene().find("BotCars/BotAraba2/BotCar2"), nullptr);
    }
}

}  // namespace
