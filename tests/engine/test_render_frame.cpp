/*
 * Builds small scenes in a test engine, gathers them with buildRenderFrame and checks the flares,
 * draw items and particles that land in the RenderFrame. The gathering keeps work from one call to
 * the next, so the draw tests gather, change something, then gather again and look for stale,
 * missing or misplaced items. Some reuse one frame to bring out leftovers, others take a new frame
 * per call. Meshes are registered before the scene is loaded, except where a late mesh is the
 * point, and every test builds its own engine so no state passes between them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderFrame.h"
#include "tests/engine/EngineTestKit.h"

namespace {

// One-triangle meshes under these names: the gathering needs meshes it can find, not shapes.
void addTriangles(testkit::TestEngine& t, std::initializer_list<const char*> names) {
    // The three indices refer to the three vertices made here, so both must change together. The
    // same data goes in under each name, which leaves the name as the only difference between the
    // meshes.
    eng::MeshData tri;
    tri.vertices.resize(3);
    tri.indices = {0, 1, 2};
    for (const char* name : names) t.engine().meshes().add(name, tri);
}

TEST(RenderFrame, GathersTheFlaresOfActiveObjectsAtTheirWorldPosition) {
    testkit::TestEngine t;
    t.writeScene("Flares", R"([
        {"name": "Car", "position": [10, 0, 0], "children": [
            {"name": "Bar", "position": [0, 1.5, 0],
             "components": [{"type": "LensFlare", "color": [0, 0, 1, 1], "brightness": 0.5}]}]},
        {"name": "Off", "active": false, "children": [
            {"name": "Lamp", "components": [{"type": "LensFlare"}]}]},
        {"name": "Disabled", "components": [{"type": "LensFlare", "enabled": false}]}
    ])");
    // Loading has to succeed before anything else is worth checking, hence ASSERT: the lines below
    // read items the scene should have produced.
    ASSERT_TRUE(t.load("Flares").empty());
    eng::RenderFrame frame;
    t.engine().buildRenderFrame(frame);
    // One flare out of three: Lamp is left out through its inactive parent Off, and the last one
    // through its own disabled component. ASSERT stops the test here if the list is empty, since
    // flares[0] is read next.
    ASSERT_EQ(frame.flares.size(), 1u);
    // The child's offset adds to its parent's place: (10, 0, 0) + (0, 1.5, 0) = (10, 1.5, 0). The
    // local position alone would give x = 0.
    EXPECT_EQ(frame.flares[0].position, eng::Vec3(10, 1.5f, 0));
    EXPECT_EQ(frame.flares[0].color.b, 1);
    EXPECT_EQ(frame.flares[0].brightness, 0.5f);
}

// The renderer reads matrices from the scene's storage rather than the objects: a move in the same
// frame must show, and the order must follow the objects however often they were hidden and shown.
TEST(RenderFrame, GathersMeshesInObjectOrderWithTheirCurrentMatrices) {
    testkit::TestEngine t;
    addTriangles(t, {"Tri"});
    t.writeScene("Meshes", R"([
        {"name": "Car", "position": [10, 0, 0], "children": [
            {"name": "Body", "position": [0, 1, 0], "components": [{"type": "MeshRenderer", "mesh": "Tri"}]}]},
        {"name": "Sign", "position": [0, 0, 5], "components": [{"type": "MeshRenderer", "mesh": "Tri"}]}
    ])");
    ASSERT_TRUE(t.load("Meshes").empty());
    eng::Scene& s = *t.engine().scene();
    eng::Object& car = *s.find("Car");
    // Uses a new frame on each call, so the items seen come from the engine and not from an
    // earlier result. model[3] is the matrix's fourth column, the translation, which gives the
    // world position.
    const auto gathered = [&] {
        eng::RenderFrame frame;
        t.engine().buildRenderFrame(frame);
        std::vector<eng::Vec3> at;
        for (const eng::DrawItem& d : frame.draws) at.push_back(eng::Vec3(d.model[3]));
        return at;
    };
    // Body stands at (10, 0, 0) + (0, 1, 0) and comes first because Car precedes Sign in the
    // scene.
    EXPECT_EQ(gathered(), (std::vector<eng::Vec3>{{10, 1, 0}, {0, 0, 5}}));

    car.setActive(false);
    car.setActive(true);  // listed again, after the sign
    // No engine frame runs between this move and the next gathering, so the new matrix must reach
    // the draw list without one. Only the parent moves; the child's item has to follow, from x =
    // 10 to x = 20.
    car.setPosition({20, 0, 0});
    EXPECT_EQ(gathered(), (std::vector<eng::Vec3>{{20, 1, 0}, {0, 0, 5}}));

    // Turning the parent changes both the child's rotation and its place, so the whole matrix is
    // compared below and not just the translation.
    car.setEulerAngles({0, 0, 90});
    eng::RenderFrame frame;
    t.engine().buildRenderFrame(frame);
    ASSERT_FALSE(frame.draws.empty());
    // Car has no renderer of its own, so the first item is Body's. The two matrices must be
    // exactly equal, with no tolerance.
    EXPECT_EQ(frame.draws[0].model, car.find("Body")->worldMatrix());
}

// The gathering walks its own compact copy of the renderers, so every way a renderer can change
// must reach that copy: each row changes one thing and gathers straight after, in the same frame.
TEST(RenderFrame, ARendererChangedAnyWayShowsRightInTheNextGatheredFrame) {
    // One row is one change and the draw list expected after it. The text in want follows the
    // format built at the end of the loop below, so the two must be altered together.
    struct Case {
        const char* change;
        std::function<void(eng::Scene&, eng::Engine&)> apply;
        const char* want;  // the frame's items in order: object, mesh, then what is not plain
    };
    // Looks the renderer up afresh on each use, so a row needs only the scene and a path.
    const auto renderer = [](eng::Scene& s, const char* path) { return s.find(path)->get<eng::MeshRenderer>(); };
    const auto addRenderer = [](eng::Object& o) { o.add<eng::MeshRenderer>().setMesh("Tri"); };
    const Case cases[] = {
        {"nothing", [](eng::Scene&, eng::Engine&) {}, "A Tri | B Tri | C Tri blue"},
        {"disabled", [&](eng::Scene& s, eng::Engine&) { renderer(s, "B")->setEnabled(false); },
         "A Tri | C Tri blue"},
        {"disabled and enabled again, in its place",
         [&](eng::Scene& s, eng::Engine&) {
             // Nothing is gathered between the two calls, so the list sees a renderer that was
             // switched twice and ended as it began.
             renderer(s, "B")->setEnabled(false);
             renderer(s, "B")->setEnabled(true);
         },
         "A Tri | B Tri | C Tri blue"},
        {"object hidden", [](eng::Scene& s, eng::Engine&) { s.find("B")->setActive(false); }, "A Tri | C Tri blue"},
        {"recoloured", [&](eng::Scene& s, eng::Engine&) { renderer(s, "B")->setColor({0, 1, 0, 1}); },
         "A Tri | B Tri 0,1,0,1 | C Tri blue"},
        {"recoloured while off, then shown",
         [&](eng::Scene& s, eng::Engine&) {
             // The colour is set while the renderer is out of the list. Refreshing only the listed
             // renderers at the time of the change would bring it back in its old colour.
             renderer(s, "B")->setEnabled(false);
             renderer(s, "B")->setColor({0, 1, 0, 1});
             renderer(s, "B")->setEnabled(true);
         },
         "A Tri | B Tri 0,1,0,1 | C Tri blue"},
        {"given a textured glowing material",
         [&](eng::Scene& s, eng::Engine& e) {
             // The two colours multiply channel by channel: (0.5, 1, 1, 1) times Brick's (1, 0, 0,
             // 1) gives the 0.5,0,0,1 in the expected text. The renderer's colour is set first and
             // must survive the material being set.
             renderer(s, "B")->setColor({0.5f, 1, 1, 1});
             renderer(s, "B")->setMaterial(e.assets().material("Brick"));
         },
         "A Tri | B Tri 0.5,0,0,1 glow Bricks | C Tri blue"},
        {"its material recoloured in place", [](eng::Scene&, eng::Engine& e) { e.assets().material("Blue")->color = {1, 1, 0, 1}; },
         "A Tri | B Tri | C Tri 1,1,0,1"},
        {"material taken away", [&](eng::Scene& s, eng::Engine&) { renderer(s, "C")->setMaterial(nullptr); },
         "A Tri | B Tri | C Tri"},
        {"mesh changed", [&](eng::Scene& s, eng::Engine&) { renderer(s, "B")->setMesh("Quad"); },
         "A Tri | B Quad | C Tri blue"},
        {"mesh unknown", [&](eng::Scene& s, eng::Engine&) { renderer(s, "B")->setMesh("Nothing"); },
         "A Tri | C Tri blue"},
        {"mesh made after it was asked for",
         [&](eng::Scene& s, eng::Engine& e) {
             // Gathers once while no mesh has this name, then adds one. A failed lookup must
             // therefore not be remembered for good, or B would stay missing.
             renderer(s, "B")->setMesh("Later");
             eng::RenderFrame frame;
             e.buildRenderFrame(frame);
             e.meshes().add("Later", e.meshes().get(e.meshes().find("Tri")));
         },
         "A Tri | B Later | C Tri blue"},
        {"object moved", [](eng::Scene& s, eng::Engine&) { s.find("B")->setPosition({7, 0, 0}); },
         "A Tri | @7 Tri | C Tri blue"},
        {"object made, with a renderer",
         [&](eng::Scene& s, eng::Engine&) { addRenderer(s.createObject("D")); },
         "A Tri | B Tri | C Tri blue | @0 Tri"},
        {"renderer added to an older object, in its object's place",
         [&](eng::Scene& s, eng::Engine&) { addRenderer(*s.find("Bare")); }, "A Tri | Bare Tri | B Tri | C Tri blue"},
        {"object destroyed", [](eng::Scene& s, eng::Engine&) { s.destroy(*s.find("B")); }, "A Tri | C Tri blue"},
    };
    // Every row gets a new engine, scene and materials, so no change leaks into the next row and
    // the rows may stand in any order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        testkit::TestEngine t;
        addTriangles(t, {"Tri", "Quad"});
        eng::Material brick;
        brick.name = "Brick";
        brick.color = {1, 0, 0, 1};
        // A red emission above zero is what prints as "glow" below; the texture name prints after
        // it.
        brick.emission = {0.2f, 0, 0, 0};
        brick.texture = "Bricks";
        t.engine().assets().addMaterial(brick);
        eng::Material blue;
        blue.name = "Blue";
        blue.color = {0, 0, 1, 1};
        t.engine().assets().addMaterial(blue);
        t.writeScene("Renderers", R"([
            {"name": "A", "position": [1, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "Tri"}]},
            {"name": "Bare", "position": [2, 0, 0]},
            {"name": "B", "position": [3, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "Tri"}]},
            {"name": "C", "position": [4, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "Tri", "material": "Blue"}]}
        ])");
        ASSERT_TRUE(t.load("Renderers").empty());
        eng::Scene& s = t.scene();
        eng::RenderFrame frame;
        t.engine().buildRenderFrame(frame);  // the list is made before the change
        c.apply(s, t.engine());
        t.frames(1);  // a destroyed object goes at the end of the frame
        // The same frame is filled a second time, so items left from before the change would show
        // up here if they were wrongly kept.
        t.engine().buildRenderFrame(frame);
        // Objects are recognised by their x: the scene puts A, Bare, B and C at 1 to 4. Place 0
        // belongs to the object made during a row, which is never moved, so it reads "@0".
        const char* names[] = {"@0", "A", "Bare", "B", "C"};
        std::string seen;
        for (const eng::DrawItem& d : frame.draws) {
            if (!seen.empty()) seen += " | ";
            const int x = int(d.model[3].x);
            // Only 0 to 4 may index the table. The object moved to x = 7 falls outside and is
            // written "@7".
            seen += x >= 0 && x <= 4 ? names[x] : "@" + std::to_string(x);
            seen += " " + t.engine().meshes().name(d.mesh);
            const eng::Color k = d.color;
            // The colour of the Blue material gets a word, a default Color prints nothing and the
            // rest is written as numbers, so a row mentions only what stands out.
            if (k == eng::Color{0, 0, 1, 1}) {
                seen += " blue";
            } else if (!(k == eng::Color{})) {
                // A stream writes 0.5 and 1 in their short form, as the expected texts have them;
                // std::to_string would write 0.500000.
                std::ostringstream text;
                text << ' ' << k.r << ',' << k.g << ',' << k.b << ',' << k.a;
                seen += text.str();
            }
            if (d.emission.r > 0) seen += " glow";
            if (d.texture != eng::kNoTexture) seen += " " + t.engine().textures().name(d.texture);
        }
        EXPECT_EQ(seen, c.want);
    }
}

// Gathering into the frame of the last gathering leaves the items that did not change as they
// were. Two engines play the same steps; one gathers into one frame all along, the other into a
// fresh frame each time, and their items must be the same after every step.
TEST(RenderFrame, ItemsKeptFromTheFrameBeforeEqualItemsGatheredAfresh) {
    // One engine with its scene and its own Paint material. Steps are written against a Side, so
    // the same step can be played on both. The paths must name objects that exist, because the
    // lookups are dereferenced at once.
    struct Side {
        testkit::TestEngine t;
        eng::Material* paint = nullptr;
        eng::Object& at(const char* path) { return *t.scene().find(path); }
        eng::MeshRenderer& renderer(const char* path) { return *at(path).get<eng::MeshRenderer>(); }
    };
    Side kept, fresh;
    for (Side* side : {&kept, &fresh}) {
        addTriangles(side->t, {"Tri"});
        eng::Material paint;
        paint.name = "Paint";
        paint.color = {1, 0, 0, 1};
        // The pointer comes from what addMaterial returns and not from the local paint, which is
        // gone at the end of this pass.
        side->paint = &side->t.engine().assets().addMaterial(paint);
        side->t.writeScene("Street", R"([
            {"name": "A", "position": [1, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "Tri"}]},
            {"name": "B", "position": [2, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "Tri"}]},
            {"name": "Town", "children": [{"name": "Car", "position": [5, 0, 0], "children": [
                {"name": "Body", "position": [0, 1, 0],
                 "components": [{"type": "MeshRenderer", "mesh": "Tri", "material": "Paint"}]},
                {"name": "Wheel", "position": [1, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "Tri"}]}]}]},
            {"name": "C", "position": [9, 0, 0], "components": [{"type": "MeshRenderer", "mesh": "Tri"}]}
        ])");
        ASSERT_TRUE(side->t.load("Street").empty());
    }
    // Lives outside the loop on purpose: it carries the items of each step into the next, which is
    // the reuse under test.
    eng::RenderFrame frame;
    struct Step {
        const char* change;
        std::function<void(Side&)> apply;
        // Empty by default and then skipped. Where it is given, it runs after the change and
        // before the kept frame is gathered.
        std::function<void(eng::RenderFrame&)> meanwhile = {};  // done to the kept frame alone
    };
    const Step steps[] = {
        {"nothing", [](Side&) {}},
        {"a parent moved", [](Side& s) { s.at("Town/Car").setPosition({6, 0, 0}); }},
        {"a grandparent turned", [](Side& s) { s.at("Town").setEulerAngles({0, 90, 0}); }},
        {"the first hidden, so every later item moves up a place", [](Side& s) { s.renderer("A").setEnabled(false); }},
        {"the next hidden and the first shown again where the next was drawn",
         [](Side& s) {
             // Four items are drawn before and after this step, but the first changes from B to A.
             // Reuse judged by place and count alone would leave B's item standing there.
             s.renderer("B").setEnabled(false);
             s.renderer("A").setEnabled(true);
         }},
        {"the next shown again", [](Side& s) { s.renderer("B").setEnabled(true); }},
        {"a material recoloured in place", [](Side& s) { s.paint->color = {0, 1, 0, 1}; }},
        {"a renderer recoloured", [](Side& s) { s.renderer("Town/Car/Wheel").setColor({0, 0, 1, 1}); }},
        {"a renderer made", [](Side& s) { s.at("C").add<eng::MeshRenderer>().setMesh("Tri"); }},
        {"the frame cleared by something else", [](Side&) {}, [](eng::RenderFrame& f) { f.clear(); }},
        {"a copy of the frame gathered after a move",
         [](Side& s) { s.at("B").setPosition({3, 0, 0}); },
         [&](eng::RenderFrame& f) {
             // The copy is gathered first and takes in the move. The original is gathered after it
             // and must still get the move, so a change may not count as delivered once a single
             // frame has seen it.
             eng::RenderFrame copy = f;
             kept.t.engine().buildRenderFrame(copy);
         }},
    };
    // Writes each item as one line of text, so a mismatch shows which item differs. Mesh and
    // texture ids can be compared across the engines because both are set up by the same calls in
    // the same order.
    const auto items = [](const eng::RenderFrame& f) {
        std::ostringstream text;
        for (const eng::DrawItem& d : f.draws) {
            text << d.mesh << " [";
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) text << d.model[c][r] << ' ';
            text << "] " << d.color.r << ',' << d.color.g << ',' << d.color.b << ',' << d.color.a << ' '
                 << d.emission.r << ' ' << d.texture << ' ' << d.textureOffset.x << '\n';
        }
        return text.str();
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        // Steps build on each other and nothing is reset between them, so both sides must receive
        // each one, in the same order. A step relies on what the earlier ones left hidden or
        // moved.
        step.apply(kept);
        step.apply(fresh);
        if (step.meanwhile) step.meanwhile(frame);
        kept.t.engine().buildRenderFrame(frame);
        eng::RenderFrame afresh;
        fresh.t.engine().buildRenderFrame(afresh);
        EXPECT_EQ(items(frame), items(afresh));
    }
}

// Most renderers hidden (a course put away) are dropped from the walk; those shown again come
// back in their objects' order however they were dropped.
TEST(RenderFrame, RenderersShownAgainAfterMostWereHiddenKeepTheirObjectsOrder) {
    testkit::TestEngine t;
    addTriangles(t, {"Tri"});
    eng::Scene& s = t.emptyScene();
    std::vector<eng::Object*> crowd;
    for (int i = 0; i < 300; ++i) {
        std::string name = "P";
        name += std::to_string(i);
        eng::Object& o = s.createObject(name);
        // The x coordinate equals the number of the object, so the list of x values read back
        // later shows which objects were drawn and in what order.
        o.setPosition({float(i), 0, 0});
        o.add<eng::MeshRenderer>().setMesh("Tri");
        // These addresses are used after many more objects have been made, so the test relies on
        // objects staying where they are.
        crowd.push_back(&o);
    }
    const auto xs = [&] {
        eng::RenderFrame frame;
        t.engine().buildRenderFrame(frame);
        std::vector<int> at;
        for (const eng::DrawItem& d : frame.draws) at.push_back(int(d.model[3].x));
        return at;
    };
    // This gathering matters beyond its count: it makes the list with all 300 in it before any are
    // hidden.
    ASSERT_EQ(xs().size(), 300u);
    for (int i = 0; i < 300; ++i)
        if (i % 10 != 0) crowd[std::size_t(i)]->setActive(false);
    // The multiples of ten from 0 to 290 remain, which makes 30. Gathering now also lets the
    // hidden ones be dropped before the next changes come.
    EXPECT_EQ(xs().size(), 30u);
    for (int i : {250, 5, 120}) crowd[std::size_t(i)]->setActive(true);  // out of order
    // 30 was still shown, so the same gathering has an item to lose as well as one to bring back
    // between 0 and 10.
    crowd[30]->setActive(false);
    std::vector<int> want;
    // Counting upwards gives the order in which the objects were made, which is the order the
    // items must keep.
    for (int i = 0; i < 300; ++i)
        if ((i % 10 == 0 && i != 30) || i == 250 || i == 5 || i == 120) want.push_back(i);
    EXPECT_EQ(xs(), want);
}

// Puffs laid where something happens: each thins out and spreads over its life, and goes at its end.
TEST(RenderFrame, ParticlesLaidAtAPlaceFadeAndGrowOverTheirLife) {
    testkit::TestEngine t;
    t.writeScene("Smoke", R"([
        {"name": "Smoke", "position": [50, 0, 0],
         "components": [{"type": "ParticleSystem", "rate": 0, "lifetime": 2, "size": 0.5, "growth": 3, "fade": true,
                         "velocity": [0, 0, 0], "color": [1, 1, 1, 0.8]}]}
    ])");
    ASSERT_TRUE(t.load("Smoke").empty());
    // The system's rate is 0, so the only particle is the one laid by hand below.
    auto& smoke = *t.engine().scene()->find("Smoke")->get<eng::ParticleSystem>();
    // The first vector is the place, the second the velocity: y rises by 1 each second although
    // the component's own velocity is zero.
    smoke.emitAt({1, 2, 3}, {0, 1, 0});
    struct Case {
        float at;  // seconds after it was laid
        float y, size, alpha;
    };
    // Over a life of 2 seconds the size goes from 0.5 to three times that, and alpha from 0.8 to
    // 0. At 1.5 s, three quarters through, the size is 0.5 * (1 + 2 * 0.75) = 1.25 and alpha is
    // 0.8 * 0.25 = 0.2.
    const Case cases[] = {{0, 2, 0.5f, 0.8f}, {1, 3, 1.0f, 0.4f}, {1.5f, 3.5f, 1.25f, 0.2f}};
    float now = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        // Runs only the time since the previous row: 0, then 100, then 50 frames of 0.01 s. Adding
        // 0.5 rounds to the nearest count, since the cast cuts off the fraction.
        t.frames(int((c.at - now) * 100 + 0.5f), 0.01f);
        now = c.at;
        eng::RenderFrame frame;
        t.engine().buildRenderFrame(frame);
        ASSERT_EQ(frame.particles.size(), 1u);
        EXPECT_NEAR(frame.particles[0].position.x, 1, 1e-4f) << "where it was laid, not at the system";
        // At speed 1 the tolerance covers two steps of 0.01 s, enough for small differences in
        // summed time.
        EXPECT_NEAR(frame.particles[0].position.y, c.y, 0.02f);
        EXPECT_NEAR(frame.particles[0].size, c.size, 0.02f);
        EXPECT_NEAR(frame.particles[0].color.a, c.alpha, 0.01f);
    }
    // The last row stopped at 1.5 s; 60 more frames reach 2.1 s, just past the lifetime of 2.
    t.frames(60, 0.01f);
    eng::RenderFrame frame;
    t.engine().buildRenderFrame(frame);
    EXPECT_TRUE(frame.particles.empty());
}

}  // namespace
