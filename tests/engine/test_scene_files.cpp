// Scene files: fields of every kind, prefabs and their overrides, relative references, bindings,
// and the errors that keep a broken scene from loading.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Widgets.h"
#include "engine/scene/SceneLoader.h"
#include "tests/engine/EngineTestKit.h"

namespace {

using eng::Object;

// A component with one bound value and one bound handler, enough for the tests to tell instances
// apart. `id` is what scene files set and assertions compare; `marks` is left out of bind, so it
// rises through Mark alone and shows how often an event reached this component.
class Marker : public eng::Component {
public:
    // The names given here are what the JSON uses: "id" as a key beside "type", and "Mark" after
    // the component's name in a call, as in "Marker.Mark". Error texts join them the same way, for
    // example "Marker.id", so renaming one breaks both the scene texts and the expected mentions.
    static void bind(eng::Binder<Marker>& b) { b.field("id", &Marker::id).handler("Mark", &Marker::Mark); }
    int id = 0;
    int marks = 0;
    void Mark() { ++marks; }
};

// Gathers plain values, vectors, references to objects and components, assets looked up by name,
// an event and two lists in one component. The tests write just the keys they need; a key that is
// left out leaves the member at its initial value below.
class Everything : public eng::Component {
public:
    // The member's C++ type decides which JSON the key accepts: an int refuses "one" and 1.5, a
    // bool refuses 1, and a Vec3 wants exactly 3 numbers. A new member needs a line here too, or a
    // scene that names it fails with "unknown field".
    static void bind(eng::Binder<Everything>& b) {
        b.field("count", &Everything::count)
            .field("speed", &Everything::speed)
            .field("on", &Everything::on)
            .field("label", &Everything::label)
            .field("size", &Everything::size)
            .field("offset", &Everything::offset)
            .field("tint", &Everything::tint)
            .field("target", &Everything::target)
            .field("marker", &Everything::marker)
            .field("paint", &Everything::paint)
            .field("clip", &Everything::clip)
            .field("sound", &Everything::sound)
            .field("onPing", &Everything::onPing)
            .field("numbers", &Everything::numbers)
            .field("targets", &Everything::targets);
    }
    int count = 0;
    float speed = 0;
    bool on = false;
    std::string label;
    eng::Vec2 size{0};
    eng::Vec3 offset{0};
    eng::Color tint;
    // Written in the file as a path, such as "Other/Deep" from the scene's root or "./Body/Glass"
    // from the object that holds the component. The result is a plain pointer into the loaded
    // scene, which is why the tests compare it with what find() returns.
    Object* target = nullptr;
    // Also written as an object's path, but the object found must hold a Marker. The
    // ObjectWithoutTheComponent case points it at an object without one and expects an error at
    // Everything.marker.
    Marker* marker = nullptr;
    // The material, clip and sound are named in the file and looked up in the engine during the
    // load, so they must be registered beforehand. An unknown name stops the load; it doesn't
    // leave a null pointer behind.
    eng::Material* paint = nullptr;
    eng::AnimationClip* clip = nullptr;
    const eng::SoundClip* sound = nullptr;
    eng::Event onPing;
    std::vector<int> numbers;
    // Items resolve one by one and keep their positions. A null in the file stays in the list as a
    // null pointer, so ["Other", "./Kid", null] gives three entries, not two.
    std::vector<Object*> targets;
};

// Numbered families and a field named as in C++.
class Quiz : public eng::Component {
public:
    // The % marks where the number goes; without it the number follows the name. An array's length
    // sets the range: three levelGames give Level1Game to Level3Game, and two doors give Door1 and
    // Door2. A handler family has no array to measure, so its count, 3, is passed in.
    // DEVRIYE_FIELD binds Loading under the member's own name.
    static void bind(eng::Binder<Quiz>& b) {
        b.fields("Level%Game", &Quiz::levelGames).fields("Door", &Quiz::doors).handlers("Spoiler", 3, &Quiz::spoiler);
        DEVRIYE_FIELD(b, Loading);
    }
    std::array<int, 3> levelGames{};
    std::array<Object*, 2> doors{};
    bool Loading = false;
    std::vector<int> spoilers;
    // Receives the number from the handler's name, counted from one: a call to Spoiler3 arrives as
    // n = 3. Keeping the numbers in a list lets a test check the order of the calls as well as
    // their values.
    void spoiler(int n) { spoilers.push_back(n); }
};

// A reference every scene must fill, beside one it may leave empty.
class Gate : public eng::Component {
public:
    // required() applies to the field bound just before it, so it covers door and leaves bell
    // optional. A scene that omits door or sets it to null is refused, while one that omits bell
    // loads with a null pointer.
    static void bind(eng::Binder<Gate>& b) { b.field("door", &Gate::door).required().field("bell", &Gate::bell); }
    Object* door = nullptr;
    Object* bell = nullptr;
};

// Handed to TestEngine as the function that fills its type registry. The texts are the values that
// "type" may take in scene and prefab files and the part before the dot in a call; a component
// missing here would be reported as unknown.
void addTypes(eng::TypeRegistry& t) {
    t.add<Marker>("Marker");
    t.add<Everything>("Everything");
    t.add<Quiz>("Quiz");
    t.add<Gate>("Gate");
}

// Gives each test its own engine with the component types above and one asset of each kind the
// scenes refer to. GoogleTest builds a new fixture object per test, so files written and scenes
// loaded through `kit` do not carry over from one test to the next.
class SceneFileTest : public ::testing::Test {
protected:
    // References by name are checked while a scene loads, so these must exist before a test calls
    // load(). The broken scenes rely on the opposite: "Blue", "Dance", "boop", "Cube" and "Star"
    // must stay unregistered, or the cases that expect them to be unknown would load.
    SceneFileTest() {
        eng::Material red;
        red.name = "Red";
        kit.engine().assets().addMaterial(red);
        eng::AnimationClip slide;
        slide.name = "Slide";
        kit.engine().assets().addAnimation(slide);
        kit.addSound("beep", 0.5f);
        eng::MeshData box;
        box.vertices.resize(3);
        box.indices = {0, 1, 2};
        kit.engine().meshes().add("Box", box);
        kit.engine().textures().add("Dot", 1, 1, {255, 255, 255, 255});
    }
    // Finds the object by its path, then the component on it, and prints the path if either step
    // fails. It uses EXPECT because GoogleTest's ASSERT macros return without a value, which a
    // function returning a reference can't do.
    template <class T>
    T& at(const std::string& path) {
        Object* o = kit.scene().find(path);
        EXPECT_NE(o, nullptr) << path;
        T* c = o ? o->get<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    // Member initializers run before the constructor's body, so the types are already registered
    // and the engine exists when SceneFileTest() starts adding assets.
    testkit::TestEngine kit{addTypes};
};

// One object fills every bound field of Everything at once, and each is compared with its source
// in the scene or the engine. Holder comes before Other in the file although it refers to it, so
// references can be resolved only after the objects have been created.
TEST_F(SceneFileTest, ReadsEveryKindOfField) {
    kit.writeScene("All", R"([
      {"name": "Holder", "tag": "Thing", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "components": [{"type": "Everything", "count": -7, "speed": 2.5, "on": true, "label": "Çok güzel",
         "size": [1, 2], "offset": [1, 2, 3], "tint": [0.1, 0.2, 0.3], "target": "Other/Deep", "marker": "Other",
         "paint": "Red", "clip": "Slide", "sound": "beep", "numbers": [1, 2, 3], "targets": ["Other", "./Kid", null],
         "onPing": [{"target": "Other", "call": "Marker.Mark"}, {"target": "Other/Deep", "call": "hide"}]}],
       "children": [{"name": "Kid"}]},
      {"name": "Other", "components": [{"type": "Marker", "id": 4}], "children": [{"name": "Deep"}]}
    ])");
    // ASSERT ends the test here if the load failed, and the message carries the loader's own
    // errors. The lines below look up objects that exist only after a successful load.
    ASSERT_TRUE(kit.load("All").empty()) << testkit::joined(kit.engine().loadErrors());
    eng::Scene& s = kit.scene();
    const Everything& e = at<Everything>("Holder");
    EXPECT_EQ(e.count, -7);
    EXPECT_FLOAT_EQ(e.speed, 2.5f);
    EXPECT_TRUE(e.on);
    EXPECT_EQ(e.label, "Çok güzel");
    EXPECT_EQ(e.size, eng::Vec2(1, 2));
    EXPECT_EQ(e.offset, eng::Vec3(1, 2, 3));
    // The file gives three numbers and the colour still has an alpha: when the fourth is left out
    // it becomes 1, fully opaque.
    EXPECT_EQ(e.tint, (eng::Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(e.target, s.find("Other/Deep"));  // a later object in the file resolves too
    EXPECT_EQ(e.marker, &at<Marker>("Other"));
    EXPECT_EQ(e.paint, kit.engine().assets().material("Red"));
    EXPECT_EQ(e.clip, kit.engine().assets().animation("Slide"));
    EXPECT_EQ(e.sound, kit.engine().sound("beep"));
    EXPECT_EQ(e.numbers, (std::vector<int>{1, 2, 3}));
    // "Other" is looked up from the scene's root, while "./Kid" starts at Holder, the object with
    // the component, and so means Holder/Kid.
    EXPECT_EQ(e.targets, (std::vector<Object*>{s.find("Other"), s.find("Holder/Kid"), nullptr}));

    Object* holder = s.find("Holder");
    EXPECT_EQ(holder->tag(), "Thing");
    EXPECT_EQ(holder->localPosition(), eng::Vec3(1, 2, 3));
    EXPECT_NEAR(holder->localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(holder->localScale(), eng::Vec3(2));

    // Runs both bindings. "Marker.Mark" names a component and its handler, so marks on Other goes
    // from 0 to 1. "hide" has no component before a dot and acts on the target object itself,
    // which turns Other/Deep inactive.
    e.onPing.invoke();
    EXPECT_EQ(at<Marker>("Other").marks, 1);
    EXPECT_FALSE(s.find("Other/Deep")->activeSelf());
}

// Follows numbered keys from the file into the arrays, back out through the type's field table,
// and through handlers called from an event and by name.
TEST_F(SceneFileTest, NumberedFamiliesCountFromOne) {
    kit.writeScene("Quiz", R"([
      {"name": "Q", "components": [{"type": "Quiz", "Level1Game": 5, "Level3Game": 7, "Door1": "A", "Door2": "B",
                                    "Loading": true},
                                   {"type": "Everything", "onPing": [{"target": "Q", "call": "Quiz.Spoiler3"},
                                                                     {"target": "Q", "call": "Quiz.Spoiler1"}]}]},
      {"name": "A"}, {"name": "B"}
    ])");
    ASSERT_TRUE(kit.load("Quiz").empty()) << testkit::joined(kit.engine().loadErrors());
    Quiz& q = at<Quiz>("Q");
    // Number n in the file lands at index n - 1: Level1Game 5 goes to index 0 and Level3Game 7 to
    // index 2. Level2Game isn't written, so index 1 keeps its 0; a family may have gaps.
    EXPECT_EQ(q.levelGames, (std::array<int, 3>{5, 0, 7}));
    EXPECT_EQ(q.doors, (std::array<Object*, 2>{kit.scene().find("A"), kit.scene().find("B")}));
    EXPECT_TRUE(q.Loading);
    // The same bindings work in the other direction. write() gives a member's value as the file
    // would hold it: the number 7 for Level3Game, and for Door2 the object's path, "B", in place
    // of a pointer.
    const eng::TypeInfo& type = q.type();
    EXPECT_EQ(type.field("Level3Game")->write(q), 7);
    EXPECT_EQ(type.field("Door2")->write(q), "B");

    // The file lists Spoiler3 before Spoiler1, and the bindings run in that order, so the list is
    // {3, 1} and not sorted.
    at<Everything>("Q").onPing.invoke();
    EXPECT_EQ(q.spoilers, (std::vector<int>{3, 1}));
    type.handler("Spoiler2")->call(q);
    EXPECT_EQ(q.spoilers.back(), 2);
}

TEST_F(SceneFileTest, RequiredReferencesAreSetAndNamesOfMeshesImagesAndAlignmentsAreKnown) {
    bool painted = false;
    // Registers an image by name with a function that makes its pixels. The flag is captured by
    // reference, so the test can see whether loading the scene ran that function.
    kit.engine().textures().addPainter("Sign", [&painted] {
        painted = true;
        return eng::TextureData{1, 1, {0, 0, 0, 255}};
    });
    // G's door names G itself, which shows that a required reference may point at its own object;
    // bell is left out and causes no error. M names one mesh for both drawing and collision. The
    // right alignment is written as text and checked below as an enum value.
    kit.writeScene("Named", R"([
      {"name": "G", "components": [{"type": "Gate", "door": "G"}]},
      {"name": "M", "components": [{"type": "MeshRenderer", "mesh": "Box"}, {"type": "MeshCollider", "mesh": "Box"}]},
      {"name": "Nothing", "components": [{"type": "MeshRenderer", "mesh": ""}]},
      {"name": "UI", "components": [{"type": "Widget"}, {"type": "Image", "image": "Dot"}, {"type": "Label", "align": "right"}]},
      {"name": "Unpainted", "components": [{"type": "Widget"}, {"type": "Image", "image": "Sign"}]}
    ])");
    ASSERT_TRUE(kit.load("Named").empty()) << testkit::joined(kit.engine().loadErrors());
    EXPECT_FALSE(painted);  // a name is enough to load; its pixels wait for a draw
    EXPECT_EQ(at<Gate>("G").door, kit.scene().find("G"));
    EXPECT_EQ(at<eng::MeshRenderer>("M").meshId(), kit.engine().meshes().find("Box"));
    EXPECT_EQ(at<eng::Image>("UI").image, "Dot");
    EXPECT_EQ(at<eng::Label>("UI").align, eng::UiAlign::Right);
}

// Case selects one mistake at compile time. Each number makes a separate class with its own bind,
// so one registry can try them in turn without a mistake in one hiding that of another.
template <int Case>
class MisboundType : public eng::Component {
public:
    static void bind(eng::Binder<MisboundType>& b) {
        // fields("Level", ...) over an array of two makes Level1 and Level2, and Level1 is already
        // bound to `one`.
        if constexpr (Case == 0) b.field("Level1", &MisboundType::one).fields("Level", &MisboundType::levels);
        // Two % signs leave it unclear where the number belongs, so the pattern is refused.
        if constexpr (Case == 1) b.fields("Level%Game%", &MisboundType::levels);
        // A family of zero handlers would bind no name at all and is treated as a mistake.
        if constexpr (Case == 2) b.handlers("Spoiler", 0, &MisboundType::spoiler);
        // required() is about a reference that the scene must fill; a handler holds no value, so
        // asking for it here is refused.
        if constexpr (Case == 3) b.handler("Ping", &MisboundType::ping).required();
        // The same clash as with fields, with the single name bound first: the family of two makes
        // Spoiler1 and Spoiler2, and Spoiler2 is taken.
        if constexpr (Case == 4) b.handler("Spoiler2", &MisboundType::ping).handlers("Spoiler", 2, &MisboundType::spoiler);
    }
    int one = 0;
    std::array<int, 2> levels{};
    void spoiler(int) {}
    void ping() {}
};

// Mistakes in a bind function are the programmer's: registering the type fails at once.
TEST(Binder, RefusesNamesBoundTwiceAndMalformedFamilies) {
    // A registry on its own is enough, since the mistakes show while a type is added, before there
    // is a scene or an engine. They come as exceptions, unlike faults in scene files, which load()
    // returns as a list of texts.
    eng::TypeRegistry t;
    EXPECT_THROW(t.add<MisboundType<0>>("Twice"), std::logic_error);
    EXPECT_THROW(t.add<MisboundType<1>>("TwoNumbers"), std::logic_error);
    EXPECT_THROW(t.add<MisboundType<2>>("NoHandlers"), std::logic_error);
    EXPECT_THROW(t.add<MisboundType<3>>("RequiredHandler"), std::logic_error);
    EXPECT_THROW(t.add<MisboundType<4>>("HandlerTwice"), std::logic_error);
}

TEST_F(SceneFileTest, ReadsTheRenderSettings) {
    // Uses write() with the whole file because "render" stands beside "objects" at the top level;
    // writeScene() is given just the list of objects. The empty list also shows that a scene
    // without objects loads.
    kit.write("scenes/Look.json", R"({"render": {"sky": "Red", "fog": true, "fogDensity": 0.5, "ambient": [0.1, 0.2, 0.3]},
                                      "objects": []})");
    ASSERT_TRUE(kit.load("Look").empty()) << testkit::joined(kit.engine().loadErrors());
    // The sky is a material named in the file and found like a component's material, and the
    // ambient colour gets alpha 1 when three numbers are given.
    const eng::RenderSettings& r = kit.scene().render();
    EXPECT_EQ(r.sky, kit.engine().assets().material("Red"));
    EXPECT_TRUE(r.fog);
    EXPECT_FLOAT_EQ(r.fogDensity, 0.5f);
    EXPECT_EQ(r.ambient, (eng::Color{0.1f, 0.2f, 0.3f, 1}));
}

// A car prefab whose component points into its own body.
const char* const kCarPrefab = R"({
  "name": "Car", "tag": "BotCar",
  "components": [{"type": "Everything", "count": 1, "speed": 5, "target": "./Body/Glass"}],
  "children": [{"name": "Body", "children": [
    {"name": "Glass", "components": [{"type": "Marker", "id": 1}]},
    {"name": "Door", "components": [{"type": "Everything", "target": "../Glass", "targets": [".", "..", "../.."]}]}]}]
})";

// An instance is the prefab's tree with the scene's entries laid over it. Components are matched
// by type and merged field by field, override keys are paths from the instance's root, and listed
// children are added to those already there. Three instances of one prefab stand side by side so
// that a change leaking from the first into the shared prefab would show in the others.
TEST_F(SceneFileTest, PrefabInstancesMergeFieldsAndOverrideChildrenByPath) {
    kit.write("prefabs/Car.json", kCarPrefab);
    kit.writeScene("Street", R"([
      {"prefab": "Car", "name": "Car1", "position": [1, 0, 0],
       "components": [{"type": "Everything", "count": 9}, {"type": "Marker", "id": 5}],
       "override": {"Body/Glass": {"active": false, "components": [{"type": "Marker", "id": 2}]},
                    "Body": {"children": [{"name": "Extra"}]}},
       "children": [{"name": "Siren", "prefab": "Car"}]},
      {"prefab": "Car", "name": "Car2"},
      {"prefab": "Car"}
    ])");
    ASSERT_TRUE(kit.load("Street").empty()) << testkit::joined(kit.engine().loadErrors());
    eng::Scene& s = kit.scene();

    const Everything& car1 = at<Everything>("Car1");
    EXPECT_EQ(car1.count, 9);        // the instance's value
    EXPECT_FLOAT_EQ(car1.speed, 5);  // the prefab's, kept
    // The prefab says "./Body/Glass", which resolves from the instance's own root. Car1 and Car2
    // therefore point at different Glass objects although the text is the same.
    EXPECT_EQ(car1.target, s.find("Car1/Body/Glass"));
    EXPECT_EQ(at<Marker>("Car1").id, 5);  // a component the prefab lacked is added
    EXPECT_EQ(s.find("Car1")->tag(), "BotCar");
    EXPECT_EQ(s.find("Car1")->localPosition(), eng::Vec3(1, 0, 0));
    EXPECT_FALSE(s.find("Car1/Body/Glass")->activeSelf());
    EXPECT_EQ(at<Marker>("Car1/Body/Glass").id, 2);
    EXPECT_NE(s.find("Car1/Body/Extra"), nullptr);
    EXPECT_NE(s.find("Car1/Body/Door"), nullptr);  // override adds, it does not replace

    // An extra child of an instance can be a prefab instance itself.
    EXPECT_EQ(at<Everything>("Car1/Siren").target, s.find("Car1/Siren/Body/Glass"));

    // The other instances are untouched by the first one's overrides.
    EXPECT_EQ(at<Everything>("Car2").count, 1);
    // Car2 has no entries of its own beyond its name, so it must look exactly as the prefab
    // describes: count 1, an active Glass with id 1, no Extra and no Marker on the root.
    EXPECT_EQ(at<Everything>("Car2").target, s.find("Car2/Body/Glass"));
    EXPECT_TRUE(s.find("Car2/Body/Glass")->activeSelf());
    EXPECT_EQ(at<Marker>("Car2/Body/Glass").id, 1);
    EXPECT_EQ(s.find("Car2/Body/Extra"), nullptr);
    EXPECT_EQ(s.find("Car2")->get<Marker>(), nullptr);
    EXPECT_NE(s.find("Car"), nullptr);  // unnamed, an instance takes the prefab's name
}

// The prefab's id is a text where an integer is needed, so it would fail if it were read. The
// first scene sets id to 3 and loads, because the instance's value takes the place of the prefab's
// before anything is converted. A prefab can thus hold a placeholder that each user has to fill.
TEST_F(SceneFileTest, AnInstanceValueReplacesThePrefabsWithoutReadingIt) {
    kit.write("prefabs/Unset.json", R"({"components": [{"type": "Marker", "id": "set me"}]})");
    kit.writeScene("Set", R"([{"prefab": "Unset", "components": [{"type": "Marker", "id": 3}]}])");
    ASSERT_TRUE(kit.load("Set").empty()) << testkit::joined(kit.engine().loadErrors());
    // Neither the prefab's text nor the instance gives a name here, so the object is called after
    // the prefab itself, "Unset".
    EXPECT_EQ(at<Marker>("Unset").id, 3);

    // Without a value from the instance the prefab's text is read after all. Exactly one error is
    // expected, so the same fault must not be reported twice.
    kit.writeScene("Bare", R"([{"prefab": "Unset"}])");
    const std::vector<std::string> errors = kit.load("Bare");
    ASSERT_EQ(errors.size(), 1u) << testkit::joined(errors);
    EXPECT_NE(errors[0].find("Marker.id"), std::string::npos) << errors[0];
}

TEST_F(SceneFileTest, TextsOfAnyLengthAndEscapesAreReadWhole) {
    const std::string huge(3'000'000, 'x');  // far larger than a block of the document
    // The raw string is closed and reopened around `huge` to splice it in as the label. The size
    // that follows, and the whole object B after it, show that reading goes on at the right place
    // once the long text has ended.
    kit.writeScene("Long", R"([{"name": "A", "components": [{"type": "Everything", "label": ")" + huge +
                               R"(", "size": [1, 2]}]}, {"name": "B", "components": [{"type": "Everything",
                               "label": "line\nnext \u011f \"q\"", "count": 7}]}])");
    ASSERT_TRUE(kit.load("Long").empty()) << testkit::joined(kit.engine().loadErrors());
    EXPECT_EQ(at<Everything>("A").label, huge);
    EXPECT_EQ(at<Everything>("A").size, eng::Vec2(1, 2));
    EXPECT_EQ(at<Everything>("B").label, "line\nnext \xc4\x9f \"q\"");
    EXPECT_EQ(at<Everything>("B").count, 7);
}

TEST_F(SceneFileTest, EveryEscapeAndNumberOfJsonIsRead) {
    // The three leading bytes are the UTF-8 byte order mark, which must be skipped before the
    // first brace. They stand in an ordinary literal because a raw string would keep \xEF as four
    // characters; the JSON escapes sit in the raw one so that they reach the parser unchanged.
    kit.write("scenes/Escapes.json", "\xEF\xBB\xBF" R"({"objects": [{"name": "A", "components": [{"type": "Everything",
      "label": "\/\\\b\f\r\t\u0041\u00e7\u20ac\ud83d\ude00\"", "count": -2147483648, "speed": -2.5E-1,
      "numbers": [0, -0, 7], "offset": [1e2, -0.5e1, 0.0]}]}]})");
    ASSERT_TRUE(kit.load("Escapes").empty()) << testkit::joined(kit.engine().loadErrors());
    const Everything& e = at<Everything>("A");
    EXPECT_EQ(e.label, "/\\\b\f\r\tA\xc3\xa7\xe2\x82\xac\xf0\x9f\x98\x80\"");
    // The smallest 32-bit int, so the reader must not go through a positive 2147483648, which
    // doesn't fit. The LL keeps the expected literal in a type that can hold it before the minus
    // is applied.
    EXPECT_EQ(e.count, -2147483648LL);
    EXPECT_FLOAT_EQ(e.speed, -0.25f);
    EXPECT_EQ(e.numbers, (std::vector<int>{0, 0, 7}));
    // Exponents are applied with their signs: 1e2 is 100 and -0.5e1 is -5. In the same way the
    // speed -2.5E-1 above is -0.25.
    EXPECT_EQ(e.offset, eng::Vec3(100, -5, 0));
}

TEST_F(SceneFileTest, AMeshMadeByNameIsBuiltWhenFirstAskedFor) {
    int built = 0;
    eng::MeshLibrary& meshes = kit.engine().meshes();
    // addMaker returns the mesh's id at once and keeps the function for later. `built` counts how
    // often the function runs, so the test can tell a mesh that is merely known by name from one
    // that has been made.
    const eng::MeshId later = meshes.addMaker("Later", [&built] {
        ++built;
        eng::MeshData m;
        m.vertices.resize(3);
        m.vertices[1].position = {2, 0, 0};
        m.vertices[2].position = {0, 3, 0};
        m.indices = {0, 1, 2};
        return m;
    });
    kit.writeScene("Late", R"([{"name": "M", "components": [{"type": "MeshRenderer", "mesh": "Later"}]}])");
    ASSERT_TRUE(kit.load("Late").empty()) << testkit::joined(kit.engine().loadErrors());
    EXPECT_EQ(built, 0);  // a name is enough to load
    EXPECT_EQ(at<eng::MeshRenderer>("M").meshId(), later);

    // The first get() runs the maker, and the bounds come from its vertices: the largest x is 2,
    // the largest y is 3, and z stays 0. The second get() must reuse that mesh, which leaves the
    // count at 1.
    EXPECT_EQ(meshes.get(later).boundsMax, eng::Vec3(2, 3, 0));
    meshes.get(later);
    EXPECT_EQ(built, 1);

    // Replaced under its name either way, it keeps its id.
    eng::MeshData plain;
    plain.vertices.resize(1);
    plain.vertices[0].position = {0, 0, 5};
    // Handing in a finished mesh under a known name replaces the content and returns the same id,
    // so a renderer that stored the id earlier refers to the new mesh. With the single vertex at
    // (0, 0, 5), that point is also the upper bound.
    EXPECT_EQ(meshes.add("Later", plain), later);
    EXPECT_EQ(meshes.get(later).boundsMax, eng::Vec3(0, 0, 5));
    // The other direction: a maker registered over a finished mesh drops it, and the next get()
    // builds again. The count goes from 1 to 2, and an empty mesh is a valid result.
    EXPECT_EQ(meshes.addMaker("Later", [&built] {
        ++built;
        return eng::MeshData{};
    }), later);
    EXPECT_EQ(meshes.get(later).vertices.size(), 0u);
    EXPECT_EQ(built, 2);
}

// Two components of the same type are kept as separate entries in file order, both when written in
// the scene and when they come from a prefab.
TEST_F(SceneFileTest, AnObjectCanHoldSeveralComponentsOfOneType) {
    kit.write("prefabs/Pair.json", R"({"components": [{"type": "Marker", "id": 1}, {"type": "Marker", "id": 2}]})");
    kit.writeScene("Two", R"([{"name": "Plain", "components": [{"type": "Marker", "id": 1}, {"type": "Marker", "id": 2}]},
                              {"prefab": "Pair", "components": [{"type": "Marker", "id": 7}]}])");
    ASSERT_TRUE(kit.load("Two").empty()) << testkit::joined(kit.engine().loadErrors());
    // Reads the ids in the order the object holds its components. The cast to Marker is valid
    // because the two objects asked about hold nothing but Markers.
    auto ids = [&](const std::string& path) {
        std::vector<int> out;
        for (const auto& c : kit.scene().find(path)->components()) out.push_back(static_cast<Marker&>(*c).id);
        return out;
    };
    EXPECT_EQ(ids("Plain"), (std::vector<int>{1, 2}));
    // The instance's 7 replaces the 1 of the first Marker; the second keeps its 2, and no third
    // one is added. Reaching the second from an instance isn't possible by type alone.
    EXPECT_EQ(ids("Pair"), (std::vector<int>{7, 2}));  // an instance's fields go to the first of the type
}

TEST_F(SceneFileTest, RelativeReferencesResolveFromTheirOwnObject) {
    kit.write("prefabs/Car.json", kCarPrefab);
    // Both cars sit below another object, so no path in the prefab could be right from the scene's
    // root. Loading two of them shows that each resolves inside its own copy.
    kit.writeScene("Street", R"([{"name": "Street", "children": [{"prefab": "Car", "name": "A"}, {"prefab": "Car", "name": "B"}]}])");
    ASSERT_TRUE(kit.load("Street").empty()) << testkit::joined(kit.engine().loadErrors());
    eng::Scene& s = kit.scene();
    // The loop variable is a std::string because the list holds plain literals, and the paths
    // below are built by adding to it.
    for (const std::string car : {"Street/A", "Street/B"}) {
        const Everything& door = at<Everything>(car + "/Body/Door");
        EXPECT_EQ(door.target, s.find(car + "/Body/Glass"));
        // From Body/Door, "." is the door itself, ".." is Body and "../.." is the car's root. The
        // target "../Glass" goes up to Body and down again to the door's sibling.
        EXPECT_EQ(door.targets, (std::vector<Object*>{s.find(car + "/Body/Door"), s.find(car + "/Body"), s.find(car)}));
    }
}

TEST_F(SceneFileTest, NestedPrefabsCanBeOverriddenFromTheOutside) {
    kit.write("prefabs/Car.json", kCarPrefab);
    kit.write("prefabs/Garage.json", R"({"name": "Garage", "children": [{"prefab": "Car", "name": "Parked"}]})");
    // The key is a path from the Garage instance and runs through the nested car under the name it
    // has there, Parked, into the car's own children. The scene can thus change a part that
    // belongs to a prefab inside its prefab.
    kit.writeScene("City", R"([{"prefab": "Garage", "override": {"Parked/Body/Door": {"tag": "Open"}}}])");
    ASSERT_TRUE(kit.load("City").empty()) << testkit::joined(kit.engine().loadErrors());
    EXPECT_EQ(kit.scene().find("Garage/Parked/Body/Door")->tag(), "Open");
    // Overriding the door leaves the nested car's own reference as it was: "./Body/Glass" still
    // starts at Parked, not at Garage.
    EXPECT_EQ(at<Everything>("Garage/Parked").target, kit.scene().find("Garage/Parked/Body/Glass"));
}

// Uses the loader directly on a running scene, without a scene file. Merging and references must
// work as they do in a load, with the new tree placed under a given parent.
TEST_F(SceneFileTest, PrefabsCanBeMadeWhileTheSceneRuns) {
    kit.write("prefabs/Car.json", kCarPrefab);
    eng::Scene& s = kit.emptyScene();
    Object& parent = s.createObject("Traffic");
    std::vector<std::string> errors;
    eng::SceneLoader loader(kit.engine().services(), kit.engine().contentDir());
    // Returns the root of the new tree, or null with the reason added to `errors`. The caller owns
    // that list and passes it to both calls.
    Object* car = loader.instantiate(s, "Car", &parent, errors);
    ASSERT_NE(car, nullptr) << testkit::joined(errors);
    EXPECT_EQ(car->path(), "Traffic/Car");
    EXPECT_TRUE(car->activeInHierarchy());
    EXPECT_EQ(at<Everything>("Traffic/Car").target, s.find("Traffic/Car/Body/Glass"));

    // A prefab that doesn't exist gives null and an error that names it. After a further frame the
    // parent still has just the car, so the failed call left no half-made object behind.
    EXPECT_EQ(loader.instantiate(s, "Missing", &parent, errors), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("Missing"), std::string::npos);
    kit.frames(1);
    EXPECT_EQ(parent.children().size(), 1u);
}

// One broken scene with the words its error must contain. Further cases need just an entry in the
// table below; the name is there for the test's printed output.
struct BadCase {
    const char* name;
    std::string sceneText;              // the whole file
    std::vector<std::string> mentions;  // one error names all of these
};

// `levels` objects, each the only child of the one above; `innermost` is the last one's text.
std::string nestedChildren(int levels, const std::string& innermost = R"({"name": "N"})") {
    // Writes the opening of each level, then the innermost text, then the closings. Two levels
    // give {"name": "N", "children": [{"name": "N", "children": [innermost]}]}. One level adds an
    // object and a list, so it counts twice towards the nesting depth of the JSON.
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({"name": "N", "children": [)";
    s += innermost;
    for (int i = 0; i < levels; ++i) s += "]}";
    return s;
}

// Three levels give [[[]]]. Filling two strings needs no recursion, so the helper itself copes
// with hundreds of thousands of levels.
std::string nestedLists(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Prefabs Ten0 to Ten6, each holding ten of the next: ten million objects once expanded.
void writeMultiplyingPrefabs(testkit::TestEngine& kit) {
    // Ten0 names Ten1 ten times, and so on down to Ten6, which holds ten leaves: ten to the
    // seventh power. Every file is tiny and correct by itself, so the excess shows only when the
    // prefabs are expanded.
    for (int level = 0; level < 7; ++level) {
        // Appended rather than added up: GCC 12 at -O3 warns falsely on "literal" + std::to_string().
        std::string inner = R"({"name": "Leaf"})";
        // Level 6 is the last and keeps the leaf; the levels above refer to the next number, so
        // Ten6 is the highest file named.
        if (level < 6) inner = std::string(R"({"prefab": "Ten)").append(std::to_string(level + 1)).append("\"}");
        std::string children;
        for (int i = 0; i < 10; ++i) children += (i ? ", " : "") + inner;
        kit.write("prefabs/Ten" + std::to_string(level) + ".json",
                  R"({"name": "Ten", "children": [)" + children + "]}");
    }
}

// GoogleTest finds this function through the namespace of BadCase and uses it to show the
// parameter of a test. Without it the output would be a dump of the struct's bytes, and a failing
// case would be hard to recognise.
void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

// Adds a table of cases to the scene fixture, so the broken scenes run with the same types and
// assets as the working ones. Each case is a separate test with a fixture of its own.
class BrokenSceneTest : public SceneFileTest, public ::testing::WithParamInterface<BadCase> {
protected:
    // Writes all the prefabs for every case, although a case names few or none of them. A faulty
    // prefab does no harm until a scene uses it: Good still loads with all of these lying beside
    // it.
    BrokenSceneTest() {
        kit.write("prefabs/Car.json", kCarPrefab);
        kit.write("prefabs/Loop.json", R"({"name": "Loop", "children": [{"name": "Inner", "prefab": "Loop"}]})");
        // A cycle through two files: neither contains itself, so it can be found only by following
        // the whole chain of prefabs being expanded.
        kit.write("prefabs/Ping.json", R"({"name": "Ping", "children": [{"prefab": "Pong"}]})");
        kit.write("prefabs/Pong.json", R"({"name": "Pong", "children": [{"prefab": "Ping"}]})");
        kit.write("prefabs/Broken.json", R"({"name": "Broken", "children": [)");
        kit.write("prefabs/Barrier.json", R"({"name": "Barrier", "children": [{"name": "Arm", "components": [{"type": "Gate"}]}]})");
        kit.write("prefabs/Huge.json", R"({"name": "Huge", "position": [1e400, 0, 0]})");
        // The root and the child have names of their own so that an error can be checked for two
        // places at once: where the object ended up in the scene, B/Inner, and where it is written
        // in the prefab, Holder/Inner.
        kit.write("prefabs/BadField.json",
                  R"({"name": "Holder", "children": [{"name": "Inner", "components": [{"type": "Marker", "id": "x"}]}]})");
        kit.write("prefabs/BadKey.json", R"({"name": "Holder", "children": [{"name": "Inner", "colour": 1}]})");
        // Puts a further prefab between the scene and the fault. The scene's path then becomes
        // B/Holder/Inner, while the place in the file stays Holder/Inner.
        kit.write("prefabs/HoldsBadField.json", R"({"name": "Outer", "children": [{"prefab": "BadField"}]})");
        kit.write("prefabs/Twice.json", R"({"name": "Twice", "children": [{"name": "Inner", "components": [{"type": "Marker", "id": 1, "id": 2}]}]})");
        kit.write("prefabs/DeepLists.json", R"({"name": "Deep", "position": )" + nestedLists(400) + "}");
        // Each well within the nesting a file may have, together too deep.
        kit.write("prefabs/Deep0.json", nestedChildren(100, R"({"prefab": "Deep1"})"));
        // A hundred levels are about 200 steps of JSON nesting, an object and a list for each,
        // which is below the limit of 256. Three such files inside one another come to about 600,
        // so the depth has to be counted across prefabs and not per file.
        kit.write("prefabs/Deep1.json", nestedChildren(100, R"({"prefab": "Deep2"})"));
        kit.write("prefabs/Deep2.json", nestedChildren(100));
        writeMultiplyingPrefabs(kit);
        kit.writeScene("Good", R"([{"name": "Keeper", "components": [{"type": "Marker", "id": 42}]}])");
    }
};

// Loads a good scene, then the broken one, and checks three things: one error names the file, the
// place and the fault together, the same error reached the log, and the good scene is still the
// current one.
TEST_P(BrokenSceneTest, IsNotLoadedAndTheErrorNamesFileObjectAndField) {
    const BadCase& c = GetParam();
    ASSERT_TRUE(kit.load("Good").empty());
    kit.write("scenes/Bad.json", c.sceneText);
    // Must exist before the load, since it catches what is logged from here on.
    eng::LogCapture diagnostics;
    const std::vector<std::string> errors = kit.load("Bad");
    ASSERT_FALSE(errors.empty());
    // The mentions must stand together in a single error. If "A/B" were in one message and "Nope"
    // in another, neither would tell the reader where the fault is, so `all` starts afresh for
    // each error.
    bool named = false;
    for (const std::string& e : errors) {
        bool all = true;
        for (const std::string& m : c.mentions) all = all && e.find(m) != std::string::npos;
        named = named || all;
    }
    EXPECT_TRUE(named) << testkit::joined(errors);
    EXPECT_TRUE(diagnostics.contains(errors.front()));

    // The scene that was running goes on.
    EXPECT_EQ(kit.engine().sceneName(), "Good");
    // The name alone would not prove much; the object must still be there with its value, and the
    // scene must still be able to run a frame.
    EXPECT_EQ(at<Marker>("Keeper").id, 42);
    kit.frames(1);
}

// Joins neighbouring string literals around the list of objects, so `json` must not be put in
// parentheses. It also works with a sum: in OBJECTS("[" + nestedChildren(8000) + "]") the first
// literal merges with the macro's opening and the last with its closing brace before the strings
// are added.
#define OBJECTS(json) "{\"objects\": " json "}"

// Mentions hold stable parts of an error, not its whole text. Paths are those of the loaded scene:
// the instance named P of a prefab with a child Arm is reported as P/Arm. Faults in the JSON
// itself give a line and column counted from one: in the second line `  {"name": 01}]}` the 0 is
// character 12. Deep places are shortened in the middle, as in /objects/0/position/0/.../0/0, so a
// message stays readable at 300000 levels.
INSTANTIATE_TEST_SUITE_P(
    SceneFiles, BrokenSceneTest,
    ::testing::Values(
        BadCase{"UnknownComponent",
                OBJECTS(R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}])"),
                {"scenes/Bad.json", "A/B", "components", "Nope"}},
        BadCase{"ComponentWithoutType", OBJECTS(R"([{"name": "A", "components": ["Marker"]}])"),
                {"scenes/Bad.json", "A", "components"}},
        BadCase{"UnknownField", OBJECTS(R"([{"name": "A", "components": [{"type": "Marker", "idd": 1}]}])"),
                {"scenes/Bad.json", "A", "Marker.idd", "unknown field"}},
        BadCase{"TextForAnInteger", OBJECTS(R"([{"name": "A", "components": [{"type": "Marker", "id": "one"}]}])"),
                {"scenes/Bad.json", "A", "Marker.id", "integer"}},
        BadCase{"FractionForAnInteger", OBJECTS(R"([{"name": "A", "components": [{"type": "Marker", "id": 1.5}]}])"),
                {"scenes/Bad.json", "A", "Marker.id", "integer"}},
        BadCase{"ShortVector", OBJECTS(R"([{"name": "A", "components": [{"type": "Everything", "offset": [1, 2]}]}])"),
                {"scenes/Bad.json", "A", "Everything.offset", "3 numbers"}},
        BadCase{"NumberForABoolean", OBJECTS(R"([{"name": "A", "components": [{"type": "Everything", "on": 1}]}])"),
                {"scenes/Bad.json", "A", "Everything.on"}},
        BadCase{"BadListItem",
                OBJECTS(R"([{"name": "A", "components": [{"type": "Everything", "numbers": [1, "two"]}]}])"),
                {"scenes/Bad.json", "A", "Everything.numbers", "item 1"}},
        BadCase{"UnresolvedPath",
                OBJECTS(R"([{"name": "A", "components": [{"type": "Everything", "target": "A/Nowhere"}]}])"),
                {"scenes/Bad.json", "A", "Everything.target", "A/Nowhere"}},
        BadCase{"UnresolvedRelativePath",
                OBJECTS(R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "Everything", "target": "../C"}]}]}])"),
                {"scenes/Bad.json", "A/B", "Everything.target", "../C"}},
        BadCase{"ObjectWithoutTheComponent",
                OBJECTS(R"([{"name": "A", "components": [{"type": "Everything", "marker": "A"}]}])"),
                {"scenes/Bad.json", "A", "Everything.marker"}},
        BadCase{"UnknownHandler",
                OBJECTS(R"([{"name": "A", "components": [{"type": "Marker"}, {"type": "Everything", "onPing": [{"target": "A", "call": "Marker.Nope"}]}]}])"),
                {"scenes/Bad.json", "A", "Everything.onPing", "Marker.Nope"}},
        BadCase{"BindingToAMissingComponent",
                OBJECTS(R"([{"name": "A", "components": [{"type": "Everything", "onPing": [{"target": "A", "call": "Marker.Mark"}]}]}])"),
                {"scenes/Bad.json", "A", "Everything.onPing", "Marker"}},
        BadCase{"BindingToAnUnknownType",
                OBJECTS(R"([{"name": "A", "components": [{"type": "Everything", "onPing": [{"target": "A", "call": "Ghost.Run"}]}]}])"),
                {"scenes/Bad.json", "A", "Everything.onPing", "Ghost.Run"}},
        BadCase{"BindingWithoutTarget",
                OBJECTS(R"([{"name": "A", "components": [{"type": "Everything", "onPing": [{"call": "show"}]}]}])"),
                {"scenes/Bad.json", "A", "Everything.onPing"}},
        BadCase{"UnknownMaterial", OBJECTS(R"([{"name": "A", "components": [{"type": "Everything", "paint": "Blue"}]}])"),
                {"scenes/Bad.json", "A", "Everything.paint", "Blue"}},
        BadCase{"UnknownAnimation",
                OBJECTS(R"([{"name": "A", "components": [{"type": "Everything", "clip": "Dance"}]}])"),
                {"scenes/Bad.json", "A", "Everything.clip", "Dance"}},
        BadCase{"UnknownSound", OBJECTS(R"([{"name": "A", "components": [{"type": "Everything", "sound": "boop"}]}])"),
                {"scenes/Bad.json", "A", "Everything.sound", "boop"}},
        BadCase{"UnknownMesh",
                OBJECTS(R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "MeshRenderer", "mesh": "Cube"}]}]}])"),
                {"scenes/Bad.json", "A/B", "MeshRenderer.mesh", "unknown mesh 'Cube'"}},
        BadCase{"UnknownColliderMesh",
                OBJECTS(R"([{"name": "A", "components": [{"type": "MeshCollider", "mesh": "Cube"}]}])"),
                {"scenes/Bad.json", "A", "MeshCollider.mesh", "Cube"}},
        BadCase{"UnknownImage",
                OBJECTS(R"([{"name": "A", "components": [{"type": "Widget"}, {"type": "Image", "image": "Star"}]}])"),
                {"scenes/Bad.json", "A", "Image.image", "unknown image 'Star'"}},
        BadCase{"UnknownAlignment",
                OBJECTS(R"([{"name": "A", "components": [{"type": "Widget"}, {"type": "Label", "align": "middle"}]}])"),
                {"scenes/Bad.json", "A", "Label.align", "middle"}},
        BadCase{"AlignmentNotText",
                OBJECTS(R"([{"name": "A", "components": [{"type": "Widget"}, {"type": "Label", "align": 1}]}])"),
                {"scenes/Bad.json", "A", "Label.align"}},
        BadCase{"FamilyNumberPastTheEnd",
                OBJECTS(R"([{"name": "A", "components": [{"type": "Quiz", "Level4Game": 1}]}])"),
                {"scenes/Bad.json", "A", "Quiz.Level4Game", "unknown field", "Level1Game .. Level3Game"}},
        BadCase{"FamilyNumberZero", OBJECTS(R"([{"name": "A", "components": [{"type": "Quiz", "Door0": "A"}]}])"),
                {"scenes/Bad.json", "A", "Quiz.Door0", "Door1 .. Door2"}},
        BadCase{"FamilyWithoutNumber", OBJECTS(R"([{"name": "A", "components": [{"type": "Quiz", "Door": "A"}]}])"),
                {"scenes/Bad.json", "A", "Quiz.Door", "unknown field"}},
        BadCase{"BadFamilyItem", OBJECTS(R"([{"name": "A", "components": [{"type": "Quiz", "Door2": "Nowhere"}]}])"),
                {"scenes/Bad.json", "A", "Quiz.Door2", "Nowhere"}},
        BadCase{"HandlerFamilyNumberPastTheEnd",
                OBJECTS(R"([{"name": "A", "components": [{"type": "Quiz"}, {"type": "Everything", "onPing": [{"target": "A", "call": "Quiz.Spoiler4"}]}]}])"),
                {"scenes/Bad.json", "A", "Everything.onPing", "Quiz.Spoiler4", "Spoiler1 .. Spoiler3"}},
        BadCase{"RequiredReferenceMissing",
                OBJECTS(R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "Gate", "bell": "A"}]}]}])"),
                {"scenes/Bad.json", "A/B", "Gate.door", "required"}},
        BadCase{"RequiredReferenceNull", OBJECTS(R"([{"name": "A", "components": [{"type": "Gate", "door": null}]}])"),
                {"scenes/Bad.json", "A", "Gate.door", "required"}},
        BadCase{"RequiredReferenceMissingInAPrefab", OBJECTS(R"([{"prefab": "Barrier", "name": "P"}])"),
                {"scenes/Bad.json", "P/Arm", "Gate.door", "required"}},
        BadCase{"UnknownSkyMaterial", R"({"render": {"sky": "Blue"}, "objects": []})",
                {"scenes/Bad.json", "render.sky", "Blue"}},
        BadCase{"UnknownRenderSetting", R"({"render": {"skyy": 1}, "objects": []})", {"scenes/Bad.json", "render.skyy"}},
        BadCase{"MalformedJson", R"({"objects": [{"name": "A",)", {"scenes/Bad.json", "JSON"}},
        BadCase{"NoObjectList", R"({"object": []})", {"scenes/Bad.json", "objects"}},
        BadCase{"UnknownObjectKey", OBJECTS(R"([{"name": "A", "children": [{"name": "B", "positon": [0, 0, 0]}]}])"),
                {"scenes/Bad.json", "A/B", "positon"}},
        BadCase{"NameNotText", OBJECTS(R"([{"name": 5}])"), {"scenes/Bad.json", "name"}},
        BadCase{"TagNotText", OBJECTS(R"([{"name": "A", "tag": 5}])"), {"scenes/Bad.json", "A", "tag"}},
        BadCase{"ActiveNotBoolean", OBJECTS(R"([{"name": "A", "active": "no"}])"), {"scenes/Bad.json", "A", "active"}},
        BadCase{"PositionNotAVector", OBJECTS(R"([{"name": "A", "position": "here"}])"),
                {"scenes/Bad.json", "A", "position"}},
        BadCase{"ChildrenNotAList", OBJECTS(R"([{"name": "A", "children": {"name": "B"}}])"),
                {"scenes/Bad.json", "A", "children"}},
        BadCase{"ChildNotAnObject", OBJECTS(R"([{"name": "A", "children": ["B"]}])"),
                {"scenes/Bad.json", "A", "children"}},
        BadCase{"PrefabThatContainsItself", OBJECTS(R"([{"prefab": "Loop", "name": "L"}])"),
                {"prefabs/Loop.json", "L/Inner", "prefab", "Loop"}},
        BadCase{"PrefabsThatContainEachOther", OBJECTS(R"([{"prefab": "Ping", "name": "P"}])"),
                {"prefabs/Pong.json", "P/Pong", "prefab", "Ping"}},
        BadCase{"PrefabNameWithParent", OBJECTS(R"([{"name": "A", "children": [{"prefab": "../scenes/Good", "name": "P"}]}])"),
                {"scenes/Bad.json", "A/P", "prefab", "../scenes/Good"}},
        BadCase{"PrefabNameWithSlash", OBJECTS(R"([{"prefab": "cars/Car", "name": "P"}])"),
                {"scenes/Bad.json", "P", "prefab", "cars/Car"}},
        BadCase{"UnknownPrefab", OBJECTS(R"([{"prefab": "Bus", "name": "P"}])"), {"scenes/Bad.json", "P", "prefab", "Bus"}},
        BadCase{"MalformedPrefab", OBJECTS(R"([{"prefab": "Broken", "name": "P"}])"),
                {"scenes/Bad.json", "P", "prefab", "prefabs/Broken.json"}},
        BadCase{"PrefabNameNotText", OBJECTS(R"([{"prefab": 7, "name": "P"}])"), {"scenes/Bad.json", "P", "prefab"}},
        BadCase{"OverrideOfAMissingChild", OBJECTS(R"([{"name": "Street", "children": [{"prefab": "Car", "name": "C", "override": {"Body/Roof": {"active": false}}}]}])"),
                {"scenes/Bad.json", "Street/C", "override", "Body/Roof"}},
        BadCase{"OverrideNotAnObject", OBJECTS(R"([{"prefab": "Car", "name": "C", "override": ["Body"]}])"),
                {"scenes/Bad.json", "C", "override"}},
        BadCase{"NumberBeyondADouble", OBJECTS(R"([{"name": "A", "position": [1e400, 0, 0]}])"),
                {"scenes/Bad.json", "1e400"}},
        BadCase{"NegativeNumberBeyondADouble", OBJECTS(R"([{"name": "A", "components": [{"type": "Everything", "speed": -1e400}]}])"),
                {"scenes/Bad.json", "-1e400"}},
        BadCase{"NumberBeyondADoubleInAPrefab", OBJECTS(R"([{"prefab": "Huge", "name": "H"}])"),
                {"scenes/Bad.json", "H", "prefabs/Huge.json", "1e400"}},
        BadCase{"MalformedNumberNamesItsLineAndColumn", "{\"objects\": [\n  {\"name\": 01}]}",
                {"scenes/Bad.json", "not valid JSON", "leading zero", "line 2, column 12"}},
        BadCase{"NumberWithoutDigitsAfterItsPoint", OBJECTS(R"([{"name": "A", "position": [1., 0, 0]}])"),
                {"scenes/Bad.json", "not valid JSON", "point"}},
        BadCase{"NumberWithoutDigitsInItsExponent", OBJECTS(R"([{"name": "A", "position": [1e+, 0, 0]}])"),
                {"scenes/Bad.json", "not valid JSON", "exponent"}},
        BadCase{"UnknownEscape", OBJECTS(R"([{"name": "A\qB"}])"), {"scenes/Bad.json", "not valid JSON", "escape"}},
        BadCase{"ShortUnicodeEscape", OBJECTS(R"([{"name": "A\u12"}])"), {"scenes/Bad.json", "not valid JSON", "four"}},
        BadCase{"LoneSurrogate", OBJECTS(R"([{"name": "A\ud800B"}])"), {"scenes/Bad.json", "not valid JSON", "surrogate"}},
        BadCase{"ControlCharacterInAText", OBJECTS("[{\"name\": \"A\tB\"}]"),
                {"scenes/Bad.json", "not valid JSON", "control character"}},
        BadCase{"TextNotUtf8", OBJECTS("[{\"name\": \"A\xc3(\"}]"), {"scenes/Bad.json", "not valid JSON", "UTF-8"}},
        BadCase{"TextNotClosed", R"({"objects": [{"name": "A}]})", {"scenes/Bad.json", "not valid JSON", "closing quote"}},
        BadCase{"CommaBeforeTheEndOfAList", OBJECTS(R"([{"name": "A"},])"), {"scenes/Bad.json", "not valid JSON", "']'"}},
        BadCase{"TextAfterTheEnd", R"({"objects": []} {})", {"scenes/Bad.json", "not valid JSON", "end of the text"}},
        BadCase{"EmptyFile", "", {"scenes/Bad.json", "not valid JSON"}},
        BadCase{"ChildrenNestedThousandsDeep", OBJECTS("[" + nestedChildren(8000) + "]"),
                {"scenes/Bad.json", "deeper than 256", "/objects/0/children/0/.../"}},
        BadCase{"ListsNestedThousandsDeep", OBJECTS(R"([{"name": "A", "position": )" + nestedLists(300000) + "}]"),
                {"scenes/Bad.json", "deeper than 256", "/objects/0/position/0/.../0/0"}},
        BadCase{"PrefabsNestedTooDeepTogether", OBJECTS(R"([{"prefab": "Deep0", "name": "D"}])"),
                {"prefabs/Deep2.json", "D/N/N/", "deeper than 256"}},
        BadCase{"PrefabsThatMultiply", OBJECTS(R"([{"name": "A"}, {"prefab": "Ten0", "name": "T"}])"),
                {"scenes/Bad.json", "more than 200000 objects"}},
        BadCase{"BadFieldInsideAPrefab", OBJECTS(R"([{"prefab": "BadField", "name": "B"}])"),
                {"scenes/Bad.json: B/Inner", "prefabs/BadField.json: Holder/Inner", "Marker.id", "integer"}},
        BadCase{"BadFieldInsideANestedPrefab", OBJECTS(R"([{"prefab": "HoldsBadField", "name": "B"}])"),
                {"scenes/Bad.json: B/Holder/Inner", "prefabs/BadField.json: Holder/Inner", "Marker.id"}},
        BadCase{"UnknownKeyInsideAPrefab", OBJECTS(R"([{"prefab": "BadKey", "name": "B"}])"),
                {"scenes/Bad.json: B/Inner", "prefabs/BadKey.json: Holder/Inner", "colour"}},
        BadCase{"KeyWrittenTwice", OBJECTS(R"([{"name": "A", "children": [{"name": "B", "tag": "x", "tag": "y"}]}])"),
                {"scenes/Bad.json", "'tag'", "twice", "/objects/0/children/0"}},
        BadCase{"KeyWrittenTwiceAtTheTop", R"({"objects": [], "objects": []})", {"scenes/Bad.json", "'objects'", "twice"}},
        BadCase{"KeyWrittenTwiceInAPrefab", OBJECTS(R"([{"prefab": "Twice", "name": "T"}])"),
                {"scenes/Bad.json", "T", "prefabs/Twice.json", "'id'", "/children/0/components/0"}},
        BadCase{"ListsNestedTooDeepInAPrefab", OBJECTS(R"([{"prefab": "DeepLists", "name": "D"}])"),
                {"scenes/Bad.json", "D", "prefabs/DeepLists.json", "deeper than 256", "/position/0/"}},
        BadCase{"BadValueInAnOverrideOfAPrefabComponent",
                OBJECTS(R"([{"prefab": "Car", "name": "C", "override": {"Body/Door": {"components": [{"type": "Everything", "targets": [".", 3]}]}}}])"),
                {"scenes/Bad.json", "C/Body/Door", "prefabs/Car.json", "Everything.targets", "item 1"}},
        BadCase{"BadObjectValueInAnOverride",
                OBJECTS(R"([{"prefab": "Car", "name": "C", "override": {"Body/Glass": {"position": "here"}}}])"),
                {"scenes/Bad.json", "C/Body/Glass", "position"}},
        BadCase{"ComponentsNotAListInAnOverride",
                OBJECTS(R"([{"prefab": "Car", "name": "C", "override": {"Body/Glass": {"components": {"type": "Marker"}}}}])"),
                {"scenes/Bad.json", "C/Body/Glass", "components", "a list"}},
        BadCase{"BadFieldInsideAnInstance",
                OBJECTS(R"([{"prefab": "Car", "name": "C", "override": {"Body/Glass": {"components": [{"type": "Marker", "id": "x"}]}}}])"),
                {"scenes/Bad.json", "C/Body/Glass", "Marker.id"}}));

TEST_F(SceneFileTest, SceneNamesThatAreNotPlainNamesAreRefused) {
    kit.writeScene("Good", "[]");
    // A correct scene file just outside the scenes folder. "../Outside" would reach it if names
    // were simply joined to the folder, so the refusal must come from the name and not from a file
    // that isn't there.
    kit.write("Outside.json", R"({"objects": []})");
    ASSERT_TRUE(kit.load("Good").empty());
    // These are a step up, a path with a folder, an absolute path, an empty name and a name that
    // already has its extension. The error must quote the name as it was given, and the running
    // scene stays Good after each attempt.
    for (const char* name : {"../Outside", "scenes/Good", "/etc/passwd", "", "Good.json"}) {
        const std::vector<std::string> errors = kit.load(name);
        ASSERT_FALSE(errors.empty()) << name;
        EXPECT_NE(errors.front().find(std::string("'") + name + "'"), std::string::npos) << errors.front();
        EXPECT_EQ(kit.engine().sceneName(), "Good");
    }
    // "Nope" is a plain name, so here the error is about the file that was looked for,
    // scenes/Nope.json, and not about the form of the name.
    const std::vector<std::string> missing = kit.load("Nope");
    ASSERT_FALSE(missing.empty());
    EXPECT_NE(missing.front().find("scenes/Nope.json"), std::string::npos);
}

// Prefabs are kept from one load to the next: a file changed in between is read again, the
// prefab inside another included.
TEST(PrefabFiles, AChangedFileIsReadAgainAtTheNextLoad) {
    // The starting text of Inner.json in three cases. The table below keeps pointers into it
    // through c_str(), so it has to outlive the table and must not be changed.
    const std::string marked = R"({"name": "Inner", "components": [{"type": "Marker", "id": 1}]})";
    struct Case {
        const char* what;
        const char* before;  // Inner.json at the first load; null: no such file
        std::string after;   // at the second load
        // 0 marks the cases in which the second load has to fail; `error` is then what is
        // compared.
        int id;              // Marker.id at Outer/Inner after the second load
        const char* error;   // or: what the second load's error says
    };
    // EditedValue changes a single digit, so the file keeps its size. WrittenAfterMissing shows
    // that a failed lookup isn't remembered either. GrownTooLarge makes Inner pull in Ten0, so the
    // number of objects Outer expands to must be worked out again although Outer.json itself did
    // not change.
    const Case cases[] = {
        {"EditedValue", marked.c_str(), R"({"name": "Inner", "components": [{"type": "Marker", "id": 2}]})", 2, ""},
        {"WrittenAfterMissing", nullptr, marked, 1, ""},
        {"BrokenSince", marked.c_str(), R"({"name": "Inner", "children": [)", 0, "prefabs/Inner.json: not valid JSON"},
        {"GrownTooLarge", marked.c_str(), R"({"name": "Inner", "children": [{"prefab": "Ten0"}]})", 0,
         "expands to more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::LogCapture diagnostics;
        // A new engine for each case, because the prefabs kept from one load to the next are the
        // very thing under test and must not come from an earlier case.
        testkit::TestEngine kit{addTypes};
        writeMultiplyingPrefabs(kit);
        kit.write("prefabs/Outer.json", R"({"name": "Outer", "children": [{"prefab": "Inner"}]})");
        kit.writeScene("Uses", R"([{"prefab": "Outer"}, {"prefab": "Outer", "name": "Second"}])");
        if (c.before) kit.write("prefabs/Inner.json", c.before);
        // The first load has to succeed exactly when Inner.json exists. It also fills what the
        // engine keeps, including the outcome for a missing file, before the file is written
        // below.
        EXPECT_EQ(kit.load("Uses").empty(), c.before != nullptr) << testkit::joined(kit.engine().loadErrors());

        kit.write("prefabs/Inner.json", c.after);
        const std::vector<std::string> errors = kit.load("Uses");
        if (c.id == 0) {
            ASSERT_FALSE(errors.empty());
            EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
            continue;
        }
        ASSERT_TRUE(errors.empty()) << testkit::joined(errors);
        // Outer is used twice in the scene, and both copies must show the new value.
        for (const char* path : {"Outer/Inner", "Second/Inner"}) {
            const Object* inner = kit.scene().find(path);
            ASSERT_NE(inner, nullptr) << path;
            ASSERT_NE(inner->get<Marker>(), nullptr) << path;
            EXPECT_EQ(inner->get<Marker>()->id, c.id) << path;
        }
    }
}

// A prefab file written well before it was read is judged by its size and time stamp alone.
TEST(PrefabFiles, AnOldFileIsJudgedChangedByItsSizeAndTimeStamp) {
    using namespace std::chrono_literals;
    // One change to the prefab between two loads, given by its new text and its new time stamp.
    // `id` tells which version the second load used: 1 is the kept one, other values come from the
    // file.
    struct Case {
        const char* what;
        const char* after;  // the file's text at the second load
        std::chrono::minutes age;  // how old its time stamp is then
        int id;  // Marker.id at Inner after the second load
    };
    // The first text has id 1. NewStamp keeps the length and moves the stamp from 60 to 30 minutes
    // ago. NewSize keeps the stamp and is one character longer, 22 in place of 1. SameSizeAndStamp
    // changes the digit alone, so the kept prefab is used and id stays 1.
    const Case cases[] = {
        {"NewStamp", R"({"name": "Inner", "components": [{"type": "Marker", "id": 2}]})", 30min, 2},
        {"NewSize", R"({"name": "Inner", "components": [{"type": "Marker", "id": 22}]})", 60min, 22},
        {"SameSizeAndStamp", R"({"name": "Inner", "components": [{"type": "Marker", "id": 2}]})", 60min, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::TestEngine kit{addTypes};
        const std::string file = kit.contentDir() + "/prefabs/Inner.json";
        // Taken once, so that now - 60min is exactly the same stamp at both loads; asking the
        // clock again would make the stamps differ.
        const auto now = std::filesystem::file_time_type::clock::now();
        kit.write("prefabs/Inner.json", R"({"name": "Inner", "components": [{"type": "Marker", "id": 1}]})");
        // Set after writing, because writing gives the file the current time. The same order is
        // needed again before the second load.
        std::filesystem::last_write_time(file, now - 60min);
        kit.writeScene("Uses", R"([{"prefab": "Inner"}])");
        ASSERT_TRUE(kit.load("Uses").empty()) << testkit::joined(kit.engine().loadErrors());

        kit.write("prefabs/Inner.json", c.after);
        std::filesystem::last_write_time(file, now - c.age);
        ASSERT_TRUE(kit.load("Uses").empty()) << testkit::joined(kit.engine().loadErrors());
        ASSERT_NE(kit.scene().find("Inner"), nullptr);
        ASSERT_NE(kit.scene().find("Inner")->get<Marker>(), nullptr);
        EXPECT_EQ(kit.scene().find("Inner")->get<Marker>()->id, c.id);
    }
}

TEST_F(SceneFileTest, ASceneEditedBetweenLoadsIsBuiltFromItsNewText) {
    kit.write("prefabs/Car.json", kCarPrefab);
    kit.writeScene("Street", R"([{"prefab": "Car", "name": "A"}])");
    ASSERT_TRUE(kit.load("Street").empty()) << testkit::joined(kit.engine().loadErrors());
    // The second load of an unchanged file must build the same scene again, prefab included.
    ASSERT_TRUE(kit.load("Street").empty()) << testkit::joined(kit.engine().loadErrors());
    EXPECT_NE(kit.scene().find("A/Body/Door"), nullptr);

    kit.writeScene("Street", R"([{"prefab": "Car", "name": "B", "components": [{"type": "Everything", "count": 4}]}])");
    ASSERT_TRUE(kit.load("Street").empty()) << testkit::joined(kit.engine().loadErrors());
    // The new scene takes the place of the old one, so nothing of A may remain beside B.
    EXPECT_EQ(kit.scene().find("A"), nullptr);
    EXPECT_EQ(at<Everything>("B").count, 4);

    // The same object as before, now with a text for an integer. The error must speak of B and
    // Everything.count, which shows that the new text was read and not the one that loaded a
    // moment ago.
    kit.writeScene("Street", R"([{"prefab": "Car", "name": "B", "components": [{"type": "Everything", "count": "x"}]}])");
    eng::LogCapture diagnostics;
    const std::vector<std::string> errors = kit.load("Street");
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("scenes/Street.json: B"), std::string::npos) << errors.front();
    EXPECT_NE(errors.front().find("Everything.count"), std::string::npos) << errors.front();
}

// Asset files go through the same JSON rules as scenes, for malformed text, huge numbers and
// nesting, but loadFile() returns one text in place of a list. That text must name the file as
// well as the fault.
TEST(AssetFiles, AFileThatCannotBeUsedIsToldAboutByName) {
    struct Case {
        const char* what;
        std::string text;
        const char* mentions;
    };
    // The first three cases fail while the JSON is read. In the last one the JSON is correct and a
    // value has the wrong kind, so the error names the material, as there is no position in the
    // text to report.
    const std::vector<Case> cases = {
        {"malformed", R"({"materials": {"Red": )", "not valid JSON"},
        {"a number beyond a double", R"({"materials": {"Red": {"color": [1e400, 0, 0]}}})", "1e400"},
        {"lists nested thousands deep", R"({"materials": {"Red": {"floats": {"_Glow": )" + nestedLists(300000) + "}}}}",
         "deeper than 256"},
        {"a colour of text", R"({"materials": {"Red": {"color": ["red", 0, 0]}}})", "material 'Red'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built without addTypes, since loading assets needs none of the components above.
        testkit::TestEngine kit;
        kit.write("assets/look.json", c.text);
        const std::string error = kit.engine().assets().loadFile(kit.contentDir() + "/assets/look.json");
        EXPECT_NE(error.find("assets/look.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

}  // namespace
