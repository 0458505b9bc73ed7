/*
 * Checks the CPU-side planning that precedes drawing: which items, flares, shadow casters and
 * lights are kept, and in what order and grouping. The Batches fixture holds a mesh library, a
 * texture library and a view matrix, and its tests turn small draw lists into plans whose order
 * array holds indices into the list and whose batches are runs of that array. Kept bounds are
 * compared with freshly computed ones over a chain of changes. Flares are projected through a
 * fixed forward-looking camera, and the texture library tests follow names, revisions and lazy
 * painters through successive calls.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/platform/RenderBatches.h"
#include "engine/render/TextureLibrary.h"

#include <glm/gtc/matrix_transform.hpp>  // after Math.h, which configures glm

namespace {

using eng::DrawItem;
using eng::MeshId;
using eng::Vec3;

// One corner stays at the default position, so the bounds sphere is centred on (0.5, 0.5, 0) with
// radius sqrt(0.5), about 0.71. That centre is off the mesh origin, so the distance to an item is
// not quite the distance to the point it was placed at.
eng::MeshData triangle() {
    eng::MeshData mesh;
    mesh.vertices.resize(3);
    mesh.vertices[1].position = Vec3(1, 0, 0);
    mesh.vertices[2].position = Vec3(0, 1, 0);
    mesh.indices = {0, 1, 2};
    return mesh;
}

class Batches : public testing::Test {
protected:
    // The model matrix is a pure translation, so tests that need scale or rotation multiply it in
    // afterwards. An alpha below 1 is what makes the planner treat the item as blended.
    DrawItem item(MeshId mesh, Vec3 at, float alpha = 1, eng::TextureId texture = eng::kNoTexture) const {
        DrawItem d;
        d.mesh = mesh;
        d.model = glm::translate(eng::Mat4(1), at);
        d.color.a = alpha;
        d.texture = texture;
        return d;
    }
    // The eye is fixed at the origin, so expected orders follow from each item's distance to (0,
    // 0, 0). The matrix is read from the member on each call, which lets a test swap the view
    // before planning. No viewport height is passed here.
    eng::BatchPlan plan(const std::vector<DrawItem>& draws) const {
        return eng::planBatches(draws, eng::itemBounds(draws, meshes), meshes, viewProjection, Vec3(0));
    }

    // A box reaching 10,000 units each way along the three axes, so the view cuts nothing from
    // tests that place items within a few thousand units and care only about grouping or order.
    eng::Mat4 viewProjection = glm::ortho(-1e4f, 1e4f, -1e4f, 1e4f, -1e4f, 1e4f);
    eng::MeshLibrary meshes;
    eng::TextureLibrary textures;
    // These initialisers call into meshes, and members are initialised in declaration order, so
    // the library must stay declared above the ids.
    MeshId house = meshes.add("house", triangle());
    MeshId lamp = meshes.add("lamp", triangle());
    MeshId glass = meshes.add("glass", triangle());
};

TEST_F(Batches, OpaqueItemsGroupByMeshAndTexture) {
    std::vector<DrawItem> draws;
    for (int i = 0; i < 1000; ++i) {
        draws.push_back(item(i % 2 ? house : lamp, Vec3(float(i), 0, 0)));
        // Multiples of 3 from 0 to 999 give 334 brick houses and leave 666 plain ones. With the
        // 500 plain houses and 500 lamps from the line above, the groups are 1166, 334 and 500,
        // which add up to 2000 items in three batches.
        draws.push_back(item(house, Vec3(0, 0, float(i)), 1, i % 3 ? eng::kNoTexture : textures.id("brick")));
    }
    const eng::BatchPlan p = plan(draws);
    ASSERT_EQ(p.batches.size(), 3u);
    std::uint32_t covered = 0;
    for (const eng::DrawBatch& b : p.batches) {
        EXPECT_FALSE(b.blended);
        // Each batch must begin where the previous one ended, so the batches tile the order array
        // without gaps or overlaps. Together with the final total this shows that no item is lost.
        EXPECT_EQ(b.first, covered);
        covered += b.count;
        for (std::uint32_t i = b.first; i < b.first + b.count; ++i) {
            EXPECT_EQ(draws[p.order[i]].mesh, b.mesh);
            EXPECT_EQ(draws[p.order[i]].texture, b.texture);
        }
    }
    EXPECT_EQ(covered, draws.size());
}

TEST_F(Batches, SpecksTooSmallForTheViewportAreLeftOut) {
    // A 60 degree view looking down -z: the triangle's bounds have a radius of about 0.71.
    const eng::Mat4 view = glm::perspective(glm::radians(60.f), 4.f, 0.1f, 1000.f);
    // The radius in pixels is roughly radius / (distance * tan 30°) * half the viewport height. At
    // 10 units and 720 pixels that is 0.71 / 5.77 * 360, about 44. The cases put the cutoff
    // somewhere between 1.1 and 1.8 pixels without pinning it down.
    struct Case {
        float distance;
        int viewportHeight;
        bool drawn;
    } cases[] = {
        {10, 720, true},   // about 44 pixels of radius
        {250, 720, true},  // about 1.8
        {400, 720, false},  // about 1.1
        {20, 68, true},    // a small mirror: about 2.1
        {40, 68, false},
        {600, 0, true},    // no viewport height given: nothing is too small
        {0.5f, 68, true},  // the eye inside the bounds
    };
    for (const Case& c : cases) {
        const std::vector<DrawItem> draws = {item(house, Vec3(0, 0, -c.distance))};
        const eng::BatchPlan p = eng::planBatches(draws, eng::itemBounds(draws, meshes), meshes, view, Vec3(0), c.viewportHeight);
        EXPECT_EQ(p.batches.size(), c.drawn ? 1u : 0u) << c.distance << " units away in " << c.viewportHeight << " pixels";
    }
}

// Kept bounds must match bounds worked out afresh, frame after frame, whatever changed between.
TEST_F(Batches, KeptBoundsFollowMovesMeshChangesAndListLength) {
    // Four times the size moves the bounds centre to (2, 2, 0) and the radius to about 2.83, so a
    // stale sphere kept for the lamp cannot pass as the new one.
    eng::MeshData bigger = triangle();
    for (eng::Vertex& v : bigger.vertices) v.position *= 4.f;
    struct Step {
        const char* what;
        std::function<void(std::vector<DrawItem>&)> change;
    };
    // The steps build on one another: each changes the list left by the one before, so their order
    // matters. Replacing the mesh leaves the draw list untouched, so comparing model matrices and
    // mesh ids alone would miss it. The grown list includes the unknown mesh id 999.
    const std::vector<Step> steps = {
        {"first frame", [](std::vector<DrawItem>&) {}},
        {"nothing moved", [](std::vector<DrawItem>&) {}},
        {"one moved", [](std::vector<DrawItem>& d) { d[0].model = glm::translate(eng::Mat4(1), Vec3(2, 0, 0)); }},
        {"one scaled", [](std::vector<DrawItem>& d) { d[1].model = glm::scale(d[1].model, Vec3(3)); }},
        {"mesh replaced", [&](std::vector<DrawItem>&) { meshes.add("lamp", bigger); }},
        {"mesh swapped", [&](std::vector<DrawItem>& d) { d[0].mesh = glass; }},
        {"list grew", [&](std::vector<DrawItem>& d) { d.push_back(item(999, Vec3(1))); d.push_back(item(house, Vec3(7))); }},
        {"list shrank", [](std::vector<DrawItem>& d) { d.resize(1); }},
        {"emptied", [](std::vector<DrawItem>& d) { d.clear(); }},
        {"refilled", [&](std::vector<DrawItem>& d) { d = {item(lamp, Vec3(0, 9, 0)), item(eng::kNoMesh, Vec3(0))}; }},
    };
    std::vector<DrawItem> draws = {item(house, Vec3(0)), item(lamp, Vec3(5, 0, 0))};
    // One object lives through the whole loop, since the point is what it carries over from one
    // step to the next.
    eng::KeptBounds kept;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(draws);
        const std::vector<eng::Sphere>& got = kept.update(draws, meshes);
        const std::vector<eng::Sphere> fresh = eng::itemBounds(draws, meshes);
        // Unknown meshes still take a slot, which keeps bounds and draws aligned by index.
        // Stopping here on a mismatch also keeps the loop below from reading past the end.
        ASSERT_EQ(got.size(), draws.size());
        for (std::size_t i = 0; i < draws.size(); ++i) {
            // Exact equality is intended: reused spheres must be the very values a fresh
            // computation gives, not merely close ones.
            EXPECT_EQ(got[i].centre, fresh[i].centre) << i;
            EXPECT_EQ(got[i].radius, fresh[i].radius) << i;
        }
    }
}

// Asking a mesh for its bounds builds it: a frame must build only what it draws.
TEST_F(Batches, KeptBoundsBuildOnlyTheMeshesDrawn) {
    int drawnBuilt = 0, unusedBuilt = 0;
    const MeshId drawn = meshes.addMaker("drawn", [&] {
        ++drawnBuilt;
        return triangle();
    });
    // Registered but not referenced by an item, so its counter rises only if the update touches
    // meshes outside the draw list.
    meshes.addMaker("unused", [&] {
        ++unusedBuilt;
        return triangle();
    });
    eng::KeptBounds kept;
    const std::vector<eng::Sphere>& got = kept.update({item(drawn, Vec3(0)), item(house, Vec3(5, 0, 0))}, meshes);
    EXPECT_EQ(drawnBuilt, 1);
    EXPECT_EQ(unusedBuilt, 0);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_GT(got[0].radius, 0.f);
}

TEST_F(Batches, OpaqueItemsOfABatchGoNearToFar) {
    const eng::BatchPlan p = plan({item(house, Vec3(0, 0, 30)), item(house, Vec3(0, 0, -5)), item(house, Vec3(12, 0, 0))});
    ASSERT_EQ(p.batches.size(), 1u);
    // The centres lie about 30, 5.05 and 12.5 from the eye, giving 1, 2, 0. The item at z = -5
    // comes first because straight-line distance counts, not depth along an axis.
    EXPECT_EQ(p.order, (std::vector<std::uint32_t>{1, 2, 0}));
}

TEST_F(Batches, BlendedItemsComeLastFromFarToNear) {
    const std::vector<DrawItem> draws = {
        item(glass, Vec3(0, 0, 5), 0.5f),  item(house, Vec3(0, 0, 1)),       item(glass, Vec3(0, 0, 20), 0.5f),
        item(lamp, Vec3(0, 0, 10), 0.3f),  item(glass, Vec3(0, 0, 15), 0.5f), item(house, Vec3(0, 0, 30)),
    };
    const eng::BatchPlan p = plan(draws);
    // Glass at 20 and 15 share a batch; the lamp at 10 splits it from the glass at 5.
    ASSERT_EQ(p.batches.size(), 4u);
    EXPECT_FALSE(p.batches[0].blended);
    EXPECT_EQ(p.batches[0].count, 2u);
    EXPECT_EQ(p.batches[1].mesh, glass);
    EXPECT_EQ(p.batches[1].count, 2u);
    EXPECT_EQ(p.batches[2].mesh, lamp);
    EXPECT_EQ(p.batches[3].mesh, glass);
    EXPECT_TRUE(p.batches[1].blended && p.batches[2].blended && p.batches[3].blended);
    // The first two entries are the opaque houses, so the comparison starts after them. The
    // blended distances run 20, 15, 10, 5, which are list positions 2, 4, 3, 0. Merging the last
    // glass into the first glass batch would draw it before the lamp that lies behind it.
    EXPECT_EQ(std::vector<std::uint32_t>(p.order.begin() + 2, p.order.end()), (std::vector<std::uint32_t>{2, 4, 3, 0}));
}

TEST_F(Batches, BlendedItemsOfOneMeshStayFarToNearWhateverTheirTextures) {
    const eng::TextureId tint = textures.id("tint"), frost = textures.id("frost");
    const std::vector<DrawItem> draws = {
        item(glass, Vec3(0, 0, 5), 0.5f, tint),   item(glass, Vec3(0, 0, 20), 0.5f, frost),
        item(glass, Vec3(0, 0, 15), 0.5f, frost), item(glass, Vec3(0, 0, 10), 0.5f, tint),
        item(glass, Vec3(0, 0, 8), 0.5f, tint),
    };
    const eng::BatchPlan p = plan(draws);
    // Depths 20, 15, 10, 8 and 5 give this order. Both frost items happen to be the farthest, so
    // the order can be kept and still need only two batches.
    EXPECT_EQ(p.order, (std::vector<std::uint32_t>{1, 2, 3, 4, 0}));
    ASSERT_EQ(p.batches.size(), 2u) << "neighbours sharing a texture merge";
    EXPECT_EQ(p.batches[0].texture, frost);
    EXPECT_EQ(p.batches[0].count, 2u);
    EXPECT_EQ(p.batches[1].texture, tint);
    EXPECT_EQ(p.batches[1].count, 3u);
}

// Films and glass alternate in depth here, so sorting purely by distance would give eight batches.
// Pulling the flat films to the front lets the four of them share one.
TEST_F(Batches, BlendedSheetsFlatOnTheGroundGoFirstInOneBatch) {
    eng::MeshData sheet;  // a film lying in the ground's plane
    sheet.vertices.resize(3);
    sheet.vertices[1].position = Vec3(1, 0, 0);
    sheet.vertices[2].position = Vec3(0, 0, 1);
    // This order winds the triangle counter-clockwise seen from above, so its face points along
    // +Y.
    sheet.indices = {0, 2, 1};
    sheet.boundsMax = Vec3(1, 0, 1);
    const MeshId film = meshes.add("film", sheet);
    std::vector<DrawItem> draws;
    for (int i = 0; i < 4; ++i) {
        draws.push_back(item(film, Vec3(0, 0, 10.f * float(i)), 0.5f));
        draws.push_back(item(glass, Vec3(0, 1, 10.f * float(i) + 5), 0.5f));
    }
    DrawItem upright = item(film, Vec3(0, 0, 22), 0.5f);  // stood on its edge it is no ground film
    // The rotation is applied after the translation in the matrix product, so the sheet turns
    // about its own origin and stays near z = 22. It shares the films' mesh, which means flatness
    // has to be judged with the model matrix and not from the mesh alone.
    upright.model = glm::rotate(upright.model, glm::radians(90.f), Vec3(1, 0, 0));
    draws.push_back(upright);
    const eng::BatchPlan p = plan(draws);
    ASSERT_GE(p.batches.size(), 2u);
    EXPECT_EQ(p.batches[0].mesh, film);
    EXPECT_TRUE(p.batches[0].blended);
    EXPECT_EQ(p.batches[0].count, 4u);
    // Farthest first within the films, then the rest from far to near.
    EXPECT_EQ(std::vector<std::uint32_t>(p.order.begin(), p.order.begin() + 4), (std::vector<std::uint32_t>{6, 4, 2, 0}));
    // The upright one stays in distance order among the rest: after the glass at 35 and 25.
    EXPECT_EQ(p.order[6], 8u);
}

TEST_F(Batches, DistanceIsMeasuredToTheMeshCentreInTheWorld) {
    eng::MeshData offset = triangle();
    // The item sits at the origin but its centre is about 100 away, beyond the glass at 50.
    // Measuring to the item's origin would put it nearest and reverse the expected order.
    for (auto& v : offset.vertices) v.position.z += 100;  // a mesh whose origin is far from its shape
    const MeshId far = meshes.add("far", offset);
    const eng::BatchPlan p = plan({item(glass, Vec3(0, 0, 50), 0.5f), item(far, Vec3(0), 0.5f)});
    EXPECT_EQ(p.order, (std::vector<std::uint32_t>{1, 0}));
}

TEST_F(Batches, UnknownAndEmptyMeshesAreLeftOut) {
    const MeshId empty = meshes.add("empty", eng::MeshData{});
    const eng::BatchPlan p = plan({item(eng::kNoMesh, Vec3(0)), item(999, Vec3(0)), item(empty, Vec3(0)),
                                   item(house, Vec3(0)), item(999, Vec3(0), 0.5f)});
    ASSERT_EQ(p.batches.size(), 1u);
    // Order entries refer to the caller's list, so the surviving house keeps its index 3 although
    // the items before it were dropped.
    EXPECT_EQ(p.order, (std::vector<std::uint32_t>{3}));
}

TEST_F(Batches, ItemsOutsideTheViewAreLeftOut) {
    // A camera at the origin looking along +Z, as the renderer builds it.
    viewProjection = glm::perspective(glm::radians(60.f), 16.f / 9, 0.1f, 100.f) * glm::scale(eng::Mat4(1), Vec3(1, 1, -1));
    DrawItem huge = item(house, Vec3(100, 0, 10));
    // Scaling by 200 also moves the off-origin centre, to about (200, 100, 10), with a radius near
    // 141. Testing the centre alone would drop this item.
    huge.model = glm::scale(huge.model, Vec3(200));
    const std::vector<DrawItem> draws = {
        item(house, Vec3(0, 0, 10)),    // in view
        item(house, Vec3(0, 0, -10)),   // behind
        item(house, Vec3(0, 0, 200)),   // past the far plane
        item(house, Vec3(100, 0, 10)),  // far to the side
        huge,                           // its middle is to the side, but it reaches into view
        item(house, Vec3(0, 0, -0.5f)), // straddles the near plane
        item(glass, Vec3(0, 0, -10), 0.5f),
    };
    // Sorting uses the distance to the centres: about 0.87, 10 and 224. The blended glass is
    // culled like the opaque items, so it adds nothing at the end.
    EXPECT_EQ(plan(draws).order, (std::vector<std::uint32_t>{5, 0, 4}));  // near to far
}

// A camera at the origin looking along +Z, as the renderer builds it.
const eng::Mat4 kForwardView =
    glm::perspective(glm::radians(60.f), 16.f / 9, 0.1f, 100.f) * glm::scale(eng::Mat4(1), Vec3(1, 1, -1));

eng::FlareItem flare(Vec3 at, eng::Color color = {1, 0.2f, 0.1f, 1}, float brightness = 1) {
    return {at, color, brightness};
}

// Flares are kept or dropped by their centre, unlike items, which are judged by their bounds. At z
// = 10 the view reaches about 10.3 to each side, so a flare at x = 30 is out.
TEST(Flares, OnlyThoseSeenOnScreenAreDrawn) {
    const std::vector<eng::FlareItem> flares = {
        flare(Vec3(0, 0, 10)),                      // in view
        flare(Vec3(0, 0, -10)),                     // behind
        flare(Vec3(0, 0, 200)),                     // past the far plane
        flare(Vec3(30, 0, 10)),                     // its centre is off to the side
        flare(Vec3(0, 0, 0.05f)),                   // nearer than the near plane
        flare(Vec3(0, 0, 10), {1, 1, 1, 1}, 0),     // no brightness
        flare(Vec3(0, 0, 10), {0, 0, 0, 1}),        // black
        flare(Vec3(0, 0, 10), {1, 1, 1, 0}),        // transparent
        flare(Vec3(-5, 2, 20), {0.1f, 0.2f, 1, 1}, 2),  // in view
    };
    const std::vector<eng::FlareSprite> sprites = eng::planFlares(flares, kForwardView, Vec3(0), 0);
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_FLOAT_EQ(sprites[0].radius, eng::kFlareRadius);
    // Radius grows with brightness, here 2 against 1. The second flare is also twice as far away,
    // so the exact ratio of 2 shows that distance does not shrink it.
    EXPECT_FLOAT_EQ(sprites[1].radius, 2 * eng::kFlareRadius);
    EXPECT_LT(sprites[1].centre.x, 0);  // to the left
    EXPECT_GT(sprites[1].centre.y, 0);  // and above
}

TEST(Flares, AreDepthTestedJustInFrontOfTheirLight) {
    const std::vector<eng::FlareSprite> sprites = eng::planFlares({flare(Vec3(0, 0, 10))}, kForwardView, Vec3(0), 0);
    ASSERT_EQ(sprites.size(), 1u);
    // The expected depth comes from a point moved toward the eye by kFlarePull, then divided by w.
    // With the eye at the origin and the light straight ahead, the move only changes z, so the
    // sprite stays centred on its light.
    const eng::Vec4 pulled = kForwardView * eng::Vec4(0, 0, 10 - eng::kFlarePull, 1);
    EXPECT_NEAR(sprites[0].centre.x, 0, 1e-6);
    EXPECT_NEAR(sprites[0].centre.y, 0, 1e-6);
    EXPECT_NEAR(sprites[0].centre.z, pulled.z / pulled.w, 1e-6);
}

TEST(Flares, TakeTheirColourAndFadeInFog) {
    const eng::FlareItem item = flare(Vec3(0, 0, 10), {1, 0.5f, 0.25f, 0.5f});
    const auto clear = eng::planFlares({item}, kForwardView, Vec3(0), 0);
    const auto foggy = eng::planFlares({item}, kForwardView, Vec3(0), 0.05f);
    ASSERT_EQ(clear.size(), 1u);
    ASSERT_EQ(foggy.size(), 1u);
    // Colour is multiplied by alpha: 1, 0.5 and 0.25 at alpha 0.5 give 0.5, 0.25 and 0.125.
    EXPECT_NEAR(clear[0].color.r, 0.5f, 1e-6);
    EXPECT_NEAR(clear[0].color.g, 0.25f, 1e-6);
    EXPECT_NEAR(clear[0].color.b, 0.125f, 1e-6);
    // The fog factor is exp(-(density * distance)²), so red falls from 0.5 to about 0.39.
    EXPECT_NEAR(foggy[0].color.r, 0.5f * std::exp(-0.25f), 1e-6);  // (0.05 * 10 m) squared
}

TEST(TextureLibrary, GivesEachNameOneNumberBeforeAndAfterItsPicture) {
    eng::TextureLibrary textures;
    EXPECT_EQ(textures.id(""), eng::kNoTexture);
    const eng::TextureId wheel = textures.id("wheel");
    EXPECT_NE(wheel, eng::kNoTexture) << "a name not yet added still gets its number";
    EXPECT_TRUE(textures.add("wheel", 1, 1, std::vector<std::uint8_t>(4, 255)));
    // The number handed out before the picture arrived must survive add(), or items already
    // holding it would lose their texture.
    EXPECT_EQ(textures.id("wheel"), wheel);
    const eng::TextureId sign = textures.id("sign");
    EXPECT_NE(sign, wheel);
    EXPECT_EQ(textures.name(wheel), "wheel");
    EXPECT_EQ(textures.name(sign), "sign");
    EXPECT_EQ(textures.name(eng::kNoTexture), "");
}

TEST(TextureLibrary, KeepsOnlyWellFormedPicturesAndMarksReplacements) {
    eng::TextureLibrary textures;
    EXPECT_TRUE(textures.add("wheel", 2, 1, std::vector<std::uint8_t>(8, 255)));
    const std::uint32_t first = textures.find("wheel")->revision;
    // A picture needs width * height * 4 bytes. 2 by 2 would need 16 and gets 8. The other two
    // byte counts do match the product, 0 for 0 by 1 and 8 for -1 by -2, so the sides must be
    // checked for being positive as well.
    for (const auto& [w, h, bytes] : std::vector<std::tuple<int, int, std::size_t>>{{2, 2, 8}, {0, 1, 0}, {-1, -2, 8}})
        EXPECT_FALSE(textures.add("wheel", w, h, std::vector<std::uint8_t>(bytes)));
    EXPECT_EQ(textures.find("wheel")->width, 2);
    // A refused picture leaves the old one in place with its revision unchanged, so nothing
    // signals a change that did not happen.
    EXPECT_EQ(textures.find("wheel")->revision, first);
    EXPECT_TRUE(textures.add("wheel", 1, 1, std::vector<std::uint8_t>(4, 0)));
    EXPECT_NE(textures.find("wheel")->revision, first);
    EXPECT_EQ(textures.find("missing"), nullptr);
}

// A painted picture is known by name at once, painted by its first lookup and never again.
TEST(TextureLibrary, PaintsAPictureOnItsFirstLookupOnly) {
    eng::TextureLibrary textures;
    int painted = 0;
    textures.addPainter("sign", [&painted] {
        ++painted;
        return eng::TextureData{1, 2, std::vector<std::uint8_t>(8, 9)};
    });
    // Asking whether a name is known must not run the painter, which the count of 0 on the next
    // line confirms.
    EXPECT_TRUE(textures.contains("sign"));
    EXPECT_EQ(painted, 0);
    ASSERT_NE(textures.find("sign"), nullptr);
    EXPECT_EQ(textures.find("sign")->height, 2);
    EXPECT_EQ(textures.find("sign")->pixels[7], 9);
    EXPECT_EQ(painted, 1);
    EXPECT_FALSE(textures.contains("missing"));
}

// Whichever came last of a picture and a painter of the same name is what the name shows.
TEST(TextureLibrary, APainterAndAPictureReplaceEachOther) {
    eng::TextureLibrary textures;
    int painted = 0;
    const auto painter = [&painted] {
        ++painted;
        return eng::TextureData{1, 1, {1, 2, 3, 4}};
    };
    textures.add("sign", 2, 1, std::vector<std::uint8_t>(8, 255));
    const std::uint32_t before = textures.find("sign")->revision;
    textures.addPainter("sign", painter);
    EXPECT_EQ(textures.find("sign")->width, 1);
    EXPECT_NE(textures.find("sign")->revision, before);  // uploaded again
    // This painter is replaced by a picture before a lookup happens, so it never runs. The final
    // count of 1 comes from the earlier painter alone.
    textures.addPainter("sign", painter);
    textures.add("sign", 2, 1, std::vector<std::uint8_t>(8, 255));
    EXPECT_EQ(textures.find("sign")->width, 2);
    EXPECT_EQ(painted, 1);
}

// A painting add() would refuse leaves no texture behind, and is not tried again.
TEST(TextureLibrary, DropsABadPaintingWithItsName) {
    eng::TextureLibrary textures;
    int painted = 0;
    textures.addPainter("sign", [&painted] {
        ++painted;
        // A 4 by 4 picture needs 64 bytes and this one has 3. The first lookup runs the painter,
        // rejects the result and forgets the name, so the second finds nothing left to run.
        return eng::TextureData{4, 4, std::vector<std::uint8_t>(3)};
    });
    EXPECT_EQ(textures.find("sign"), nullptr);
    EXPECT_EQ(textures.find("sign"), nullptr);
    EXPECT_FALSE(textures.contains("sign"));
    EXPECT_EQ(painted, 1);
}

}  // namespace

TEST_F(Batches, ShadowsTakeOpaqueItemsInTheLightsViewOneBatchPerMesh) {
    const std::vector<DrawItem> draws = {item(house, Vec3(0)), item(lamp, Vec3(1, 0, 0)),
                                         item(house, Vec3(2, 0, 0), 1, textures.id("brick")), item(glass, Vec3(3, 0, 0), 0.5f),
                                         item(house, Vec3(5e4f, 0, 0))};
    const eng::BatchPlan p = eng::planShadowBatches(draws, eng::itemBounds(draws, meshes), viewProjection);
    ASSERT_EQ(p.batches.size(), 2u) << "textures do not split a shadow batch; glass casts none";
    EXPECT_EQ(p.batches[0].mesh, house);
    EXPECT_EQ(p.batches[0].count, 2u) << "the house far outside the light's view is left out";
    EXPECT_EQ(p.batches[1].mesh, lamp);
    // Both houses share a batch despite the brick texture on one of them, so list entry 2 moves
    // ahead of the lamp at 1.
    EXPECT_EQ(p.order, (std::vector<std::uint32_t>{0, 2, 1}));
}

TEST_F(Batches, ShadowsLeaveOutCastersNarrowerThanAskedFor) {
    // The triangle's bounds have a radius of about 0.71; scaled twice, 1.41.
    DrawItem big = item(lamp, Vec3(0));
    big.model = glm::scale(big.model, Vec3(2));
    const std::vector<DrawItem> draws = {item(house, Vec3(0)), big};
    const struct {
        float smallest;
        std::vector<std::uint32_t> kept;
    } cases[] = {{0, {0, 1}}, {0.7f, {0, 1}}, {0.72f, {1}}, {1.4f, {1}}, {1.5f, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(eng::planShadowBatches(draws, eng::itemBounds(draws, meshes), viewProjection, c.smallest).order, c.kept) << c.smallest;
}

TEST_F(Batches, AnItemIsLitByTheNearestLightsThatReachIt) {
    // The triangle's bounds: centre (0.5, 0.5, 0), radius about 0.71.
    struct Case {
        std::vector<eng::Vec4> lights;  // position, range
        // Indices into the lights, stored as floats, with the best light first and -1 in unused
        // slots.
        std::array<float, eng::kLightsPerItem> chosen;
    };
    // Lights rank by range minus distance to the centre, not by distance alone. In the fourth case
    // light 0 is about 0.71 away and reaches 2.3 past the centre, while light 1 is 3.5 away but
    // reaches 5.5, so 1 comes first. In the third the centre is 2.5 away and the range only 2, yet
    // the sphere's edge is about 1.8 away, so the light counts.
    const std::vector<Case> cases = {
        {{}, {-1, -1, -1, -1}},
        {{{10, 0, 0, 5}}, {-1, -1, -1, -1}},                 // too far to reach
        {{{3, 0.5f, 0, 2}}, {0, -1, -1, -1}},                // reaches the bounds, not the centre
        {{{1, 0, 0, 3}, {4, 0, 0, 9}}, {1, 0, -1, -1}},      // the one reaching deepest in first
        {{{0, 0, 0, 2}, {0, 0, 0, 3}, {0, 0, 0, 4}, {0, 0, 0, 5}, {0, 0, 0, 6}, {0, 0, 0, 1.5f}},
         {4, 3, 2, 1}},                                      // only the few that reach furthest in
    };
    // The sphere is copied out of the temporary vector, so it stays valid through the loop.
    const eng::Sphere bounds = eng::itemBounds({item(house, Vec3(0))}, meshes)[0];
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(eng::lightsTouching(bounds, cases[i].lights), cases[i].chosen);
    }
}
