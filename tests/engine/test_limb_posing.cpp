// Figures' limbs are posed only where a view can see them: the main view, a mirror, or the sun's
// shadow cascades. Their clip keeps time either way, so a figure seen again is posed as if it
// had never been skipped.
#include <gtest/gtest.h>

#include <string>

#include "EngineTestKit.h"
#include "engine/anim/Animation.h"
#include "engine/core/Object.h"
#include "engine/render/RenderComponents.h"

namespace {

using eng::Vec3;

// Turns its object to `aim` in lateUpdate, as a chase camera moves after the walkers have.
class TurnLate : public eng::Component {
public:
    static void bind(eng::Binder<TurnLate>&) {}
    bool turn = false;
    eng::Quat aim{1, 0, 0, 0};
    void lateUpdate() override {
        if (turn) object().setRotation(aim);
    }
};

class LimbPosing : public testing::Test {
protected:
    testkit::TestEngine t{[](eng::TypeRegistry& types) { types.add<TurnLate>("TurnLate"); }};
    eng::Scene* scene = nullptr;
    eng::Object* eye = nullptr;
    TurnLate* turner = nullptr;
    eng::AnimationClip* walk = nullptr;

    void SetUp() override { freshScene(); }

    // An empty scene with only the camera, its sun set for the night.
    void freshScene() {
        scene = &t.emptyScene();
        eng::MeshData limb;  // a leg hanging 0.8 m below its hip
        limb.vertices.resize(2);
        limb.vertices[0].position = Vec3(-0.1f, -0.8f, -0.1f);
        limb.vertices[1].position = Vec3(0.1f, 0, 0.1f);
        limb.indices = {0, 1, 1};
        limb.computeBounds();
        t.engine().meshes().add("Limb", limb);
        eng::AnimationClip clip{"Walk", 1, true, {}};
        clip.tracks.push_back({"Leg", eng::AnimationTrack::Property::Rotation, {{0, {0, 0, 0, 0}}, {1, {90, 0, 0, 0}}}});
        walk = &t.engine().assets().addAnimation(clip);
        scene->render().sunIntensity = 0;  // night: no shadows unless a case wants them
        eye = &scene->createObject("Eye");  // at the origin, looking along +Z
        eye->add<eng::Camera>().farPlane = 100;
        turner = &eye->add<TurnLate>();
    }

    // A figure with one leg swinging; drawn or only an empty frame of objects.
    eng::Object& figure(const std::string& name, Vec3 at, bool drawn = true) {
        eng::Object& body = scene->createObject(name);
        body.setPosition(at);
        eng::Object& leg = scene->createObject("Leg", &body);
        leg.setLocalPosition({0, 0.9f, 0});
        if (drawn) leg.add<eng::MeshRenderer>().setMesh("Limb");
        auto& animator = body.add<eng::Animator>();
        animator.states = {"Walk"};
        animator.clips = {walk};
        animator.defaultState = "Walk";
        return body;
    }
    static eng::Quat legOf(const eng::Object& body) { return body.children().front()->localRotation(); }
};

TEST_F(LimbPosing, OnlyFiguresAViewCanSeeArePosed) {
    struct Case {
        const char* where;
        Vec3 at;
        bool drawn = true, camera = true, mirror = false, sun = false;
        bool posed;
    };
    const Vec3 ahead(0, 0, 10), behind(0, 0, -5);
    const Case cases[] = {
        {"ahead", ahead, true, true, false, false, true},
        {"behind", behind, true, true, false, false, false},
        {"beyond the far plane", Vec3(0, 0, 103), true, true, false, false, false},
        {"its leg reaching over the far plane", Vec3(0, 0, 101), true, true, false, false, true},
        {"behind, drawing nothing", behind, false, true, false, false, true},
        {"behind, in the mirror", behind, true, true, true, false, true},
        {"behind, further than the mirror sees", Vec3(0, 0, -160), true, true, true, false, false},
        {"behind, its shadow falling ahead", behind, true, true, false, true, true},
        {"far behind, beyond every cascade", Vec3(0, 0, -200), true, true, false, true, false},
        {"ahead of where a camera starts, with none", ahead, true, false, false, false, true},
        {"behind where a camera starts, with none", behind, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        freshScene();
        eye->setActive(c.camera);
        if (c.mirror) {
            eng::Object& mirror = scene->createObject("Mirror", eye);
            mirror.setLocalEulerAngles({0, 180, 0});
            auto& inset = mirror.add<eng::Camera>();
            inset.inset = true;
            inset.viewportSize = {0.3f, 0.1f};
        }
        if (c.sun) {
            scene->render().sunIntensity = 1;
            scene->render().sunDirection = Vec3(0, -1, 1);  // from behind, shadows fall ahead
        }
        eng::Object& seen = figure("Figure", c.at, c.drawn);
        eng::Object& twin = figure("Twin", c.at, false);  // posed every frame whatever is seen
        t.frames(30);
        if (c.posed) {
            EXPECT_EQ(legOf(seen), legOf(twin));
        } else {
            EXPECT_EQ(legOf(seen), eng::Quat(1, 0, 0, 0)) << "still as its clip started";
        }
        EXPECT_NEAR(eng::eulerFromQuat(legOf(twin)).x, 45, 1) << "the twin walks";
    }
}

TEST_F(LimbPosing, AFigureTurnedIntoViewIsPosedThatFrameAsIfNeverSkipped) {
    eng::Object& seen = figure("Figure", {0, 0, -5});
    eng::Object& twin = figure("Twin", {0, 0, -5}, false);
    t.frames(20);
    ASSERT_NE(legOf(seen), legOf(twin)) << "skipped while behind the camera";
    turner->turn = true;  // the camera turns round after the walkers' update
    turner->aim = eng::angleAxis(180, eng::kUp);
    t.frames(1);
    EXPECT_EQ(legOf(seen), legOf(twin));
    turner->turn = false;
    eye->setRotation(eng::Quat(1, 0, 0, 0));
    t.frames(1);
    const eng::Quat left = legOf(seen);
    t.frames(10);
    EXPECT_EQ(legOf(seen), left) << "out of view again, it stays as last seen";
}

TEST_F(LimbPosing, AScaledFigureReachesAsFarAsItsScale) {
    // Three times the size: its leg reaches 5.1 m, so standing 4 m past the far plane it still shows.
    eng::Object& big = figure("Figure", {0, 0, 104});
    eng::Object& twin = figure("Twin", {0, 0, 104}, false);
    big.setLocalScale(Vec3(3));
    t.frames(30);
    EXPECT_EQ(legOf(big), legOf(twin));
}

}  // namespace
