/*
 * Checks the game's built-in meshes against each other and against the layout tables that say
 * where wheels, lamps, seats and lights go. The meshes are registered once into a shared read-only
 * library, and the tests fetch them by name and mostly compare bounding boxes, with a few walking
 * the triangles. Meshes and layouts are separate data, so a change to one has to be matched in the
 * other, and these tests are what notices when they drift apart. In car space +Z is the front, +X
 * the right and Y is up, with the ground at 0.
 */
#include "game/content/Models.h"

#include <gtest/gtest.h>

#include "engine/render/Assets.h"
#include "engine/render/TextureLibrary.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using eng::MeshData;
using eng::Vec3;
using game::CarKind;
using game::CarLayout;

// Built on the first call and kept until the program ends, so references to its meshes stay good
// across tests.
const eng::MeshLibrary& models() {
    static const eng::MeshLibrary library = [] {
        eng::MeshLibrary l;
        game::registerModels(l);
        return l;
    }();
    return library;
}

// An unknown name is recorded as a failure, but the test goes on with whatever get() returns for
// kNoMesh: ASSERT cannot be used in a function that returns a value.
const MeshData& mesh(const std::string& name) {
    const eng::MeshId id = models().find(name);
    EXPECT_NE(id, eng::kNoMesh) << name << " is not registered";
    return models().get(id);
}

Vec3 size(const MeshData& m) { return m.boundsMax - m.boundsMin; }

// Points on the faces of the box count as inside.
bool inside(Vec3 p, Vec3 lo, Vec3 hi) {
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

TEST(Models, EveryMeshIsWellFormed) {
    // The loop starts at id 1, so a library with a single entry would otherwise pass without a
    // mesh being looked at.
    ASSERT_GT(models().size(), 1u);
    for (eng::MeshId id = 1; id < models().size(); ++id) {
        const MeshData& m = models().get(id);
        SCOPED_TRACE(models().name(id));
        ASSERT_FALSE(m.indices.empty());
        EXPECT_EQ(m.indices.size() % 3, 0u);
        // Stops the test at the first bad index, as every triangle is read through these.
        for (auto i : m.indices) ASSERT_LT(i, m.vertices.size());
        for (const eng::Vertex& v : m.vertices) {
            ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z));
            ASSERT_NEAR(glm::length(v.normal), 1, 1e-3f);
            // Written as comparisons that must hold, so a colour that is not a number fails too.
            ASSERT_TRUE(v.color.r >= 0 && v.color.r <= 1 && v.color.g >= 0 && v.color.g <= 1 && v.color.b >= 0 &&
                        v.color.b <= 1);
        }
        // Nothing but the grounds and the far city round the city is bigger than a tall building.
        const std::string& name = models().name(id);
        // rfind with position 0 matches only at the start, so every name beginning with "skyline"
        // is let through.
        if (name != "ground" && name != "mission_terrain" && name.rfind("skyline", 0) != 0) {
            // This is the diagonal of the bounding box, not the height. A building of 22 by 45 by
            // 22 has about 55.
            EXPECT_LT(glm::length(size(m)), 70.f);
        }
    }
}

struct Extent {
    const char* name;
    Vec3 min, max;  // allowed range of width, height above the ground and length
    float bottom;   // lowest point, 0 for what stands on the ground
};

using Rgb = std::tuple<int, int, int>;

// Rounds to whole bytes, so vertex colours can be compared exactly with the pixels of a picture.
Rgb bytes(const eng::Color& c) { return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))}; }

// Walkers in every outfit share their part meshes; through the outfit's material they must show
// the colours of the standing figure in the same clothes, and every face one colour.
TEST(Models, WalkersShowTheirOutfitFromTheSharedMeshes) {
    eng::TextureLibrary textures;
    eng::Assets assets;
    game::registerOutfits(textures, assets);
    const eng::TextureData* picture = textures.find(game::kOutfitPicture);
    ASSERT_NE(picture, nullptr);
    // Reads the one pixel under a texture coordinate. A coordinate outside the picture is
    // reported, and the clamp then keeps the read within the pixel array, since EXPECT does not
    // stop the test.
    const auto texel = [&](eng::Vec2 uv) {
        const int x = int(std::floor(uv.x * float(picture->width))), y = int(std::floor(uv.y * float(picture->height)));
        EXPECT_TRUE(x >= 0 && y >= 0 && x < picture->width && y < picture->height) << uv.x << ", " << uv.y;
        const std::uint8_t* p = &picture->pixels[std::size_t((std::clamp(y, 0, picture->height - 1) * picture->width +
                                                              std::clamp(x, 0, picture->width - 1)) * 4)];
        return Rgb{p[0], p[1], p[2]};
    };
    for (int outfit = 1; outfit <= game::kOutfitCount; ++outfit) {
        SCOPED_TRACE("outfit " + std::to_string(outfit));
        const eng::Material* material = assets.material("pedestrian_outfit_" + std::to_string(outfit));
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->texture, game::kOutfitPicture);
        // Sets, because only which colours appear is compared, not how often or where on the
        // figure.
        std::set<Rgb> standing, walking;
        for (const eng::Vertex& v : mesh("pedestrian_" + std::to_string(outfit)).vertices) standing.insert(bytes(v.color));
        for (const char* part : {"pedestrian_body", "pedestrian_leg", "pedestrian_arm"}) {
            const MeshData& m = mesh(part);
            for (std::size_t i = 0; i < m.indices.size(); i += 3) {
                const eng::Vertex& first = m.vertices[m.indices[i]];
                for (std::size_t corner = 0; corner < 3; ++corner) {
                    const eng::Vertex& v = m.vertices[m.indices[i + corner]];
                    // With the same coordinate at all three corners, the whole triangle samples
                    // one point and cannot smear across neighbouring colours.
                    ASSERT_EQ(v.uv, first.uv) << part << " triangle " << i / 3;
                    // White vertices mean the shared parts bring no colour of their own; it has to
                    // come from the outfit's picture.
                    EXPECT_EQ(bytes(v.color), (Rgb{255, 255, 255})) << part;
                }
                // The offset is what tells the outfits apart: the same mesh coordinate lands on a
                // different pixel for each material.
                walking.insert(texel(first.uv + material->textureOffset));
            }
        }
        // Equality works both ways: a colour missing from the walker fails, and so does one the
        // standing figure lacks.
        EXPECT_EQ(walking, standing);
    }
}

// The police body, for example, may be 1.7 to 2.1 wide, reach 1.4 to 2.0 above the ground and be
// 4.3 to 4.8 long, with its lowest point near 0.25. A resized model needs its row changed as well.
const Extent kExtents[] = {
    {"police_body", {1.7f, 1.4f, 4.3f}, {2.1f, 2.0f, 4.8f}, 0.25f},
    {"taxi_body", {1.7f, 1.4f, 4.3f}, {2.1f, 2.0f, 4.8f}, 0.25f},
    {"sedan_body", {1.7f, 1.1f, 4.3f}, {2.1f, 2.0f, 4.8f}, 0.25f},
    {"van_body", {2.0f, 2.0f, 5.5f}, {2.4f, 2.9f, 6.5f}, 0.35f},
    {"bus_body", {2.4f, 2.5f, 10}, {2.8f, 3.3f, 12}, 0.35f},
    {"pedestrian_1", {0.4f, 1.7f, 0.2f}, {0.8f, 1.8f, 0.4f}, 0},
    {"pedestrian_5", {0.4f, 1.7f, 0.2f}, {0.8f, 1.8f, 0.4f}, 0},
    {"officer", {0.4f, 1.7f, 0.2f}, {0.8f, 1.85f, 0.4f}, 0},
    {"building_1", {12, 8, 10}, {20, 45, 20}, 0},
    {"building_3", {12, 30, 10}, {22, 45, 22}, 0},
    {"building_4", {8, 8, 8}, {20, 45, 20}, 0},
    {"shop", {10, 6, 8}, {16, 12, 14}, 0},
    {"traffic_light", {0.3f, 3.5f, 0.3f}, {0.8f, 4.5f, 0.8f}, 0},
    {"street_lamp", {0.2f, 6, 1.5f}, {0.8f, 8, 2.5f}, 0},
    {"tree_round", {2, 4, 2}, {5, 7, 5}, 0},
    {"bench", {1.5f, 0.7f, 0.4f}, {2.2f, 1.1f, 0.9f}, 0},
    {"bus_stop", {3, 2.3f, 1.2f}, {5.5f, 3.2f, 2}, 0},
    {"kiosk", {2, 2.4f, 2}, {3.2f, 3.2f, 3.2f}, 0},
    {"sign_parking", {0.3f, 2.2f, 0.03f}, {0.9f, 3.2f, 0.5f}, 0},
    {"sign_speed", {0.3f, 2.2f, 0.03f}, {0.9f, 3.2f, 0.5f}, 0},
    {"parked_car_wheels", {1.5f, 0.5f, 2.4f}, {2.1f, 0.9f, 3.8f}, 0},
    {"checkpoint_gate", {9, 4, 0.2f}, {12, 6, 1}, 0},
    {"checkpoint_ring", {6, 6, 0.2f}, {7, 7, 0.5f}, 0},
    {"garage_walls", {23, 5, 23}, {25, 7, 25}, 0},
};

TEST(Models, HaveRealisticSizes) {
    for (const Extent& e : kExtents) {
        SCOPED_TRACE(e.name);
        const MeshData& m = mesh(e.name);
        // Height is taken from the ground and not from the mesh's lowest point: a body from 0.25
        // to 1.5 counts as 1.5 high.
        const Vec3 s(size(m).x, m.boundsMax.y, size(m).z);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(s[axis], e.min[axis]) << "axis " << axis;
            EXPECT_LE(s[axis], e.max[axis]) << "axis " << axis;
        }
        EXPECT_NEAR(m.boundsMin.y, e.bottom, 0.06f);
    }
}

// Looks up names only. Renaming a mesh without its users would otherwise go unnoticed here, as
// most of these have no size check of their own.
TEST(Models, RegistersEveryPartAScenePlacesByName) {
    std::vector<std::string> names = {
        "police_interior", "police_dashboard", "steering_wheel", "sedan_glass", "van_glass", "bus_glass",
        "lamp_head", "lamp_brake", "lamp_reverse", "lamp_signal", "lightbar_red", "lightbar_blue",
        "lightbar_small", "officer_seated", "road_straight", "road_junction", "pavement", "ground",
        "traffic_lamp_red", "traffic_lamp_yellow", "traffic_lamp_green", "street_lamp_glow", "tree_pine",
        "parking_spot", "arrow", "garage_floor", "garage_turntable", "garage_lights", "shop_windows"};
    for (int i = 1; i <= 5; ++i) names.push_back("building_" + std::to_string(i) + "_windows");
    for (const std::string& name : names) EXPECT_NE(models().find(name), eng::kNoMesh) << name;
}

const CarKind kCarKinds[] = {CarKind::Police, CarKind::Taxi, CarKind::Sedan, CarKind::Van, CarKind::Bus};

TEST(Models, CarLayoutsMatchTheirBodies) {
    for (CarKind kind : kCarKinds) {
        const CarLayout& l = game::carLayout(kind);
        SCOPED_TRACE(l.body);
        const MeshData& body = mesh(l.body);
        // The collision box hugs the body; only mirrors and roof fittings may stick out of it.
        const Vec3 lo = l.bodyCenter - l.bodyHalfExtents, hi = l.bodyCenter + l.bodyHalfExtents;
        // Length and underside must match closely. The wider limits for the top and sides leave
        // room for a light bar or mirrors that the box does not cover.
        EXPECT_NEAR(lo.z, body.boundsMin.z, 0.05f);
        EXPECT_NEAR(hi.z, body.boundsMax.z, 0.05f);
        EXPECT_NEAR(lo.y, body.boundsMin.y, 0.05f);
        EXPECT_NEAR(hi.y, body.boundsMax.y, 0.35f);
        EXPECT_NEAR(hi.x, body.boundsMax.x, 0.15f);
        EXPECT_NEAR(lo.x, body.boundsMin.x, 0.15f);
        // The wide tolerances above work in both directions, so this keeps the box from standing
        // out beyond the body at the top and the right; the small term is for rounding.
        EXPECT_LE(hi.y, body.boundsMax.y + 1e-4f);
        EXPECT_LE(hi.x, body.boundsMax.x + 1e-4f);
        // Wheels stand on the ground at the four corners, inside the body's outline.
        const Vec3 half = l.bodyHalfExtents;
        // Each wheel with the signs of its corner: -1 for left, 1 for front. Multiplying by them
        // turns every corner into a positive distance, so one set of limits serves all four.
        const std::tuple<Vec3, float, float> wheels[] = {
            {l.wheelFL, -1, 1}, {l.wheelFR, 1, 1}, {l.wheelRL, -1, -1}, {l.wheelRR, 1, -1}};
        for (const auto& [wheel, side, end] : wheels) {
            // The wheel's centre is one radius up, which puts its lowest point on the ground.
            EXPECT_NEAR(wheel.y, l.wheelRadius, 1e-4f);
            EXPECT_GT(wheel.x * side, 0.6f * half.x);
            EXPECT_LT(wheel.x * side, half.x);
            EXPECT_GT(wheel.z * end, 0.45f * half.z);
            // Adds the radius, so the tyre's edge and not just its centre stays within the car's
            // length.
            EXPECT_LT(wheel.z * end + l.wheelRadius, half.z);
        }
        const MeshData& wheel = mesh(l.wheel);
        EXPECT_NEAR(size(wheel).y, 2 * l.wheelRadius, 0.01f);
        EXPECT_LT(size(wheel).x, 0.4f);  // spins about X
        // Lamps sit on the front and rear faces, left at -X and right at +X.
        const std::tuple<Vec3, Vec3, float> lamps[] = {{l.headLeft, l.headRight, 1},
                                                        {l.brakeLeft, l.brakeRight, -1},
                                                        {l.reverseLeft, l.reverseRight, -1},
                                                        {l.signalLeft, l.signalRight, -1}};
        // The last value picks the face, 1 for front and -1 for rear. Each pair must mirror
        // exactly in x and share its height, while z may be off the face by 0.06.
        for (const auto& [left, right, end] : lamps) {
            EXPECT_LT(left.x, 0);
            EXPECT_FLOAT_EQ(right.x, -left.x);
            EXPECT_FLOAT_EQ(right.y, left.y);
            EXPECT_LT(std::fabs(left.x), half.x);
            EXPECT_NEAR(left.z, end * half.z, 0.06f);
        }
        // These points are only held to the collision box; the checks below set their order, with
        // the wheel ahead of the seat, the camera above the wheel and the mirror ahead of the
        // camera.
        for (Vec3 p : {l.driverSeat, l.steeringWheel, l.interiorCamera, l.mirror}) EXPECT_TRUE(inside(p, lo, hi));
        EXPECT_LT(l.driverSeat.x, 0);  // left-hand drive
        EXPECT_GT(l.steeringWheel.z, l.driverSeat.z);
        EXPECT_GT(l.interiorCamera.y, l.steeringWheel.y);
        EXPECT_GT(l.mirror.z, l.interiorCamera.z);
    }
}

TEST(Models, CarsStayWithinTheTriangleBudget) {
    for (CarKind kind : kCarKinds) {
        const CarLayout& l = game::carLayout(kind);
        // One body, one glass and four copies of the wheel, at three indices to a triangle.
        // Interior, lamps and driver are not counted.
        const std::size_t triangles =
            (mesh(l.body).indices.size() + mesh(l.glass).indices.size() + 4 * mesh(l.wheel).indices.size()) / 3;
        EXPECT_LE(triangles, 3000u) << l.body;
    }
}

// Height of the highest upward-facing surface of a mesh at p's x and z, no higher than p: what
// p stands on.
float surfaceUnder(const MeshData& m, Vec3 p) {
    // Returned as it is when nothing lies under p, so a comparison with any real height fails.
    float top = -1e9f;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                   c = m.vertices[m.indices[i + 2]].position;
        // Skips walls and undersides, judging by the first corner's normal: 0.5 is a slope of 60
        // degrees.
        if (m.vertices[m.indices[i]].normal.y < 0.5f) continue;
        // Barycentric coordinates of p in the triangle's footprint.
        const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
        // The weights of a and b; c gets the rest. Dividing by the signed area cancels the
        // winding, so triangles wound either way work.
        const float u = ((b.z - c.z) * (p.x - c.x) + (c.x - b.x) * (p.z - c.z)) / d;
        const float v = ((c.z - a.z) * (p.x - c.x) + (a.x - c.x) * (p.z - c.z)) / d;
        // A negative weight, or two that add up to more than 1, puts p outside this triangle.
        if (u < 0 || v < 0 || u + v > 1) continue;
        const float y = u * a.y + v * b.y + (1 - u - v) * c.y;
        // The slack lets the surface p rests on count despite rounding: for p at 1.400, one at
        // 1.404 counts and one at 1.410 is taken to be above it.
        if (y <= p.y + 0.005f) top = std::max(top, y);
    }
    return top;
}

TEST(Models, LightBarLampsSitOnTheRoofBar) {
    const CarLayout& car = game::carLayout(CarKind::Police);
    const MeshData& body = mesh(car.body);
    EXPECT_NEAR(surfaceUnder(body, car.lightBar), car.lightBar.y, 0.01f);
    // The plain sedan has no bar, so a match here shows that the mount lies on the roof itself and
    // not on top of the bar.
    EXPECT_NEAR(surfaceUnder(mesh("sedan_body"), car.lightBar), car.lightBar.y, 0.01f);  // the roof
    EXPECT_LT(std::fabs(car.lightBar.z), 0.6f);
    const game::LightBarLayout& bar = game::policeLightBar();
    // Joined in this order because the loop below expects x to grow from lamp to lamp.
    std::vector<Vec3> lamps(bar.red.begin(), bar.red.end());
    lamps.insert(lamps.end(), bar.small.begin(), bar.small.end());
    lamps.insert(lamps.end(), bar.blue.begin(), bar.blue.end());
    ASSERT_EQ(lamps.size(), 8u);
    // The red lamp's height stands for all eight, so the lamp meshes need to be equally tall.
    const float lampHalfHeight = size(mesh("lightbar_red")).y / 2;
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        // Lamp positions are centres; what must touch the bar is the lower face, half a height
        // down.
        const Vec3 bottom = lamps[i] - Vec3(0, lampHalfHeight, 0);
        EXPECT_NEAR(surfaceUnder(body, bottom), bottom.y, 0.01f);
        EXPECT_FLOAT_EQ(lamps[i].z, car.lightBar.z);
        EXPECT_LT(std::fabs(lamps[i].x), 0.6f);
        if (i > 0) {
            EXPECT_GT(lamps[i].x, lamps[i - 1].x + 0.1f);  // red left, small middle, blue right
        }
    }
}

TEST(Models, SeatedOfficerFitsInsideTheCar) {
    const CarLayout& car = game::carLayout(CarKind::Police);
    const MeshData& officer = mesh("officer_seated");
    const MeshData& interior = mesh("police_interior");
    // The officer's mesh is measured from the seat, so the seat's height is added before comparing
    // with the car's meshes.
    EXPECT_LT(car.driverSeat.y + officer.boundsMax.y, interior.boundsMax.y);  // under the headliner
    EXPECT_GT(car.driverSeat.y + officer.boundsMin.y, mesh(car.body).boundsMin.y);  // feet above the sills
    // Together with the next line this keeps the camera at about eye level: at least 0.6 above the
    // seat and below the top of the head.
    EXPECT_GT(car.interiorCamera.y, car.driverSeat.y + 0.6f);
    EXPECT_LT(car.interiorCamera.y, car.driverSeat.y + officer.boundsMax.y);
}

// A variant is only a variant if it looks different.
std::vector<float> fingerprint(const MeshData& m) {
    std::vector<float> out;
    // Four numbers per vertex: position and red. Variants that differ only in green or blue count
    // as the same.
    for (const eng::Vertex& v : m.vertices) out.insert(out.end(), {v.position.x, v.position.y, v.position.z, v.color.r});
    return out;
}

TEST(Models, WheelAndSpoilerVariantsDiffer) {
    std::set<std::vector<float>> wheels;
    // The set drops duplicates, so its size reaches the number of variants only if no two are
    // alike. Wheels are numbered from 0, spoilers below from 1.
    for (int i = 0; i < game::kWheelVariants; ++i) wheels.insert(fingerprint(mesh("wheel_" + std::to_string(i))));
    EXPECT_EQ(wheels.size(), static_cast<std::size_t>(game::kWheelVariants));

    const CarLayout& car = game::carLayout(CarKind::Police);
    std::set<std::vector<float>> spoilers;
    std::set<std::size_t> shapes;  // triangle counts tell the shapes apart, sizes aside
    for (int i = 1; i <= game::kSpoilerVariants; ++i) {
        const MeshData& m = mesh("spoiler_" + std::to_string(i));
        spoilers.insert(fingerprint(m));
        shapes.insert(m.indices.size());
        EXPECT_NEAR(m.boundsMin.y, 0, 0.04f) << i;
        // Not wider than the car's box.
        EXPECT_LE(size(m).x, 2 * car.bodyHalfExtents.x) << i;
        // Added to the mount, the part's rearmost point must fall behind the middle of the car.
        EXPECT_LT(car.spoilerMount.z + m.boundsMin.z, car.bodyCenter.z) << i;
    }
    EXPECT_EQ(spoilers.size(), static_cast<std::size_t>(game::kSpoilerVariants));
    // Some spoilers may share a shape and differ in size, but at least four triangle counts must
    // turn up.
    EXPECT_GE(shapes.size(), 4u);
}

// Tiles are centred on their origin and reach half a tile each way, so neighbours meet without a
// gap or an overlap.
TEST(Models, RoadTilesFillTheirGridSquare) {
    const game::RoadLayout& road = game::roadLayout();
    const float half = road.tileSize / 2;
    for (const char* name : {"road_straight", "road_junction", "pavement"}) {
        SCOPED_TRACE(name);
        const MeshData& m = mesh(name);
        EXPECT_NEAR(m.boundsMin.x, -half, 1e-3f);
        EXPECT_NEAR(m.boundsMax.x, half, 1e-3f);
        EXPECT_NEAR(m.boundsMin.z, -half, 1e-3f);
        EXPECT_NEAR(m.boundsMax.z, half, 1e-3f);
        EXPECT_NEAR(m.boundsMax.y, road.kerbHeight, 0.02f);
    }
    // The half width is stored beside the lanes that make it up, so all three values must change
    // together: two lanes of 3.5 would need 7.
    EXPECT_NEAR(road.laneWidth * static_cast<float>(road.lanesEachWay), road.roadHalfWidth, 1e-4f);
    // The crossing has to begin beyond the carriageway's edge and end before the tile does.
    EXPECT_LT(road.roadHalfWidth, road.zebraNear);
    EXPECT_LT(road.zebraFar, half);
}

TEST(Models, LampsSitInTheirFittings) {
    const game::TrafficLightLayout& light = game::trafficLightLayout();
    const MeshData& pole = mesh("traffic_light");
    EXPECT_GT(light.red.y, light.yellow.y);
    EXPECT_GT(light.yellow.y, light.green.y);
    for (Vec3 lamp : {light.red, light.yellow, light.green}) {
        // Tests the box around the whole post, so it catches a lamp that is far off but not one
        // slightly out of its socket.
        EXPECT_TRUE(inside(lamp, pole.boundsMin, pole.boundsMax));
        EXPECT_GT(lamp.z, 0);  // the lamps face +Z
    }
    const Vec3 glow = game::streetLampLayout().glow;
    const MeshData& lamp = mesh("street_lamp");
    // Only the lower corner is loosened, by 0.05, so the glow may hang just under the lamp but not
    // rise above it.
    EXPECT_TRUE(inside(glow, lamp.boundsMin - Vec3(0.05f), lamp.boundsMax));
    EXPECT_GT(glow.z, 1);  // out on the arm, over the road
}

TEST(Models, WindowsLieOnTheirBuildings) {
    std::vector<std::string> names = {"shop"};
    for (int i = 1; i <= 5; ++i) names.push_back("building_" + std::to_string(i));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const MeshData& building = mesh(name);
        // Windows are a mesh of their own, paired by name and sharing the building's origin, so
        // the vertices compare directly. The slack of 0.2 below lets panes stand a little off the
        // wall.
        const MeshData& windows = mesh(name + "_windows");
        for (const eng::Vertex& v : windows.vertices)
            ASSERT_TRUE(inside(v.position, building.boundsMin - Vec3(0.2f), building.boundsMax + Vec3(0.2f)));
        // A pane is two triangles, six indices, so this asks for at least nine panes.
        EXPECT_GT(windows.indices.size() / 6, 8u);  // a grid, not a single pane
    }
}

TEST(Models, GarageCarStandsOnTheTurntable) {
    const game::GarageLayout& garage = game::garageLayout();
    const MeshData& table = mesh("garage_turntable");
    // The car's height is the top of the table; raising the table means moving the car with it.
    EXPECT_NEAR(table.boundsMax.y, garage.carPosition.y, 0.01f);
    EXPECT_NEAR(size(table).x, 2 * garage.turntableRadius, 0.01f);
    const MeshData& walls = mesh("garage_walls");
    for (Vec3 light : garage.ceilingLights) EXPECT_TRUE(inside(light, walls.boundsMin, walls.boundsMax));
    // Half the car's length against the radius, so neither end hangs over the edge as the table
    // turns.
    EXPECT_LT(game::carLayout(CarKind::Police).bodyHalfExtents.z, garage.turntableRadius);
}

}  // namespace
