// Buildings, road tiles, street furniture and the markers used by missions.
#include <cmath>
#include <string>
#include <vector>

#include "game/content/Models.h"
#include "game/content/ModelsCommon.h"
#include "game/content/Surfaces.h"

namespace game::models {
namespace {

using eng::MeshBuilder;
using eng::Vec2;
using eng::Vec3;

// ---- Buildings ----

struct BuildingStyle {
    // The shell mesh takes this name, and the panes go into a second mesh with "_windows" added to
    // it.
    const char* name;
    Vec3 size;  // width (x), height without the roof cap, depth (z)
    // Divides size.y into equal storeys, so it must be at least 1: 39.6 m over 12 floors gives 3.3
    // m a storey.
    int floors;
    eng::Color wall, trim;
    surface::Layer surface;
    // Panes start 0.9 m above their floor, so 0.9 plus this height has to stay below the storey
    // height. The tallest here, 2 m in building_3, ends at 2.9 m of a 3.3 m storey.
    Vec2 window;  // width, height
    // Has to exceed window.x + 0.3, the width of the sill strip, and window.x + 0.8 where there
    // are balconies, or neighbours run into each other.
    float bay;    // distance between window centres along a facade
    // The tank heights start from the top of the flat roof's cap, so rooftopTank goes with
    // pitchedRoof off.
    bool balconies, pitchedRoof, rooftopTank;
};

// One face of a building: centre at ground level, outward normal, width along it.
struct Facade {
    Vec3 base, normal;
    float width;
    // For the front, whose normal is +Z, this gives +X. The front's across offsets can therefore
    // be used directly as x coordinates, as the door canopy does.
    Vec3 along() const { return glm::cross(eng::kUp, normal); }  // left to right, seen from outside
};

// The front (+Z) has to stay first, because the building and shop code takes element 0 as the side
// with the door. The X faces are as wide as the building is deep, hence size.z for them.
std::vector<Facade> facades(Vec3 size) {
    return {{{0, 0, size.z / 2}, {0, 0, 1}, size.x},
            {{0, 0, -size.z / 2}, {0, 0, -1}, size.x},
            {{size.x / 2, 0, 0}, {1, 0, 0}, size.z},
            {{-size.x / 2, 0, 0}, {-1, 0, 0}, size.z}};
}

// Rectangle on a facade, centred at (across, height) on it, standing off the wall by lift.
void facadeRect(MeshBuilder& b, const Facade& f, float across, float height, Vec2 size, float lift) {
    // Height is measured from the ground and gives the middle of the rectangle, not its lower
    // edge. The lift keeps the rectangle from lying in the same plane as the wall.
    const Vec3 centre = f.base + f.along() * across + Vec3(0, height, 0) + f.normal * lift;
    const Vec3 x = f.along() * (size.x / 2), y(0, size.y / 2, 0);
    // Corners run counter-clockwise as seen from outside, so the quad faces along the facade's
    // normal.
    b.quad(centre - x - y, centre + x - y, centre + x + y, centre - x + y);
}

// A window pane showing one of the window surface's four windows, picked by where it is, so
// lit and dark windows mix over a facade at night.
void windowPane(MeshBuilder& b, const Facade& f, float across, float height, Vec2 size) {
    const Vec3 centre = f.base + f.along() * across + Vec3(0, height, 0) + f.normal * 0.02f;
    const Vec3 x = f.along() * (size.x / 2), y(0, size.y / 2, 0);
    // The normal is mixed in as well as the position, so the hash also depends on which way the
    // wall faces. Nothing random is involved: a pane gets the same picture each time the mesh is
    // built.
    const Vec3 at = centre * 7.3f + f.normal * 13.1f;
    // The sine's absolute value is scaled to 0..4000 and cut to a whole number, and its remainder
    // by 4 picks the cell. A value of 0.6173 gives 2469 and so cell 1, which covers u from 0.25 to
    // 0.5.
    const int cell = static_cast<int>(std::fabs(std::sin(at.x + at.y * 1.7f + at.z * 2.9f)) * 4000) % 4;
    const float u = static_cast<float>(cell) / 4;
    // v runs from 1 at the sill to 0 at the top, which puts the first row of the picture at the
    // top of the pane.
    b.quad(centre - x - y, centre + x - y, centre + x + y, centre - x + y, {u, 1}, {u + 0.25f, 0});
}

// Leaves 1.5 m of the width out of the count as a margin for the corners, and gives even a narrow
// wall one bay. A 14 m front with 3 m bays has 12.5 / 3, cut to 4.
int baysOn(const Facade& f, float bay) { return std::max(1, static_cast<int>((f.width - 1.5f) / bay)); }

float bayAt(const Facade& f, float bay, int i) {
    return (static_cast<float>(i) - static_cast<float>(baysOn(f, bay) - 1) / 2) * bay;
}

// Sills and panes both skip this bay, and the door is placed at the same index, so the three must
// keep agreeing. With an odd count it is the exact middle; with four bays it is index 2, half a
// bay to the right of it.
bool isEntrance(const Facade& f, float bay, int floor, int i) {
    return floor == 0 && f.normal.z > 0.5f && i == baysOn(f, bay) / 2;
}

// Builds all the opaque parts of a building. The panes are left to buildingWindows, which walks
// the same facades, bays and floors, so a change to the spacing or to the 0.9 m sill height has to
// be made in both.
void buildingShell(MeshBuilder& b, const BuildingStyle& s) {
    const float floorHeight = s.size.y / static_cast<float>(s.floors);
    b.setGroundOcclusion(2.5f);
    b.setSurface(s.surface, {2, 2});
    b.setColor(s.wall);
    b.box({0, s.size.y / 2, 0}, s.size);
    // Bands between floors and a cap on the roof edge.
    b.setColor(s.trim);
    // A plinth from the ground up to 0.6 m, standing 5 cm out from the walls.
    b.box({0, 0.3f, 0}, {s.size.x + 0.1f, 0.6f, s.size.z + 0.1f});
    // Starts at 1 because the plinth already marks the ground line, and stops before the roof,
    // where the cap takes over.
    for (int floor = 1; floor < s.floors; ++floor)
        b.box({0, floorHeight * static_cast<float>(floor), 0}, {s.size.x + 0.12f, 0.18f, s.size.z + 0.12f});
    if (s.pitchedRoof) {
        // Eaves slab that the roof sits on; the roof prism starts at its top, 0.2 m above the
        // walls.
        b.box({0, s.size.y + 0.1f, 0}, {s.size.x + 0.4f, 0.2f, s.size.z + 0.4f});
        b.setColor(rgb(150, 70, 50));
        b.setSurface(surface::kRoofTiles, {2.5f, 2.5f});
        b.setTransform(placed({0, s.size.y + 0.2f, 0}, 90));  // ridge along X
        // The turn by 90 degrees lays the profile's x along the building's depth and the extrusion
        // along its width. That is why the profile is sized from size.z and the length from
        // size.x.
        const float half = s.size.z / 2 + 0.3f;
        // The ridge rises by 0.45 of the depth: 4.5 m for building_4, which is 10 m deep. The roof
        // overhangs the walls by 0.3 m at the eaves and 0.15 m at the gables.
        b.extrude({{-half, 0}, {half, 0}, {0, 0.45f * s.size.z}}, s.size.x + 0.3f);
        // Without this the parts that follow would be turned and lifted onto the roof too.
        b.resetTransform();
        b.setSurface(s.surface, {2, 2});
    } else {
        // The cap spans from the top of the walls to 0.6 m above them, the level the rooftop parts
        // are set on.
        b.box({0, s.size.y + 0.3f, 0}, {s.size.x + 0.3f, 0.6f, s.size.z + 0.3f});
        b.setColor(rgb(90, 92, 96));
        b.setSurface(surface::kRoofGravel, {3, 3});
        b.box({0, s.size.y + 0.55f, 0}, {s.size.x - 0.4f, 0.06f, s.size.z - 0.4f});
        b.setSurface(s.surface, {2, 2});
    }
    if (s.rooftopTank) {
        b.setColor(rgb(150, 150, 155));
        // The bottom of the box is at 0.5 m above the walls, so it sinks 0.1 m into the cap and
        // shows no gap.
        b.box({-s.size.x / 4, s.size.y + 1.6f, -s.size.z / 4}, {3, 2.2f, 3}, 0.1f);
        b.setColor(rgb(200, 200, 205));
        b.cylinder({s.size.x / 4, s.size.y + 0.6f, 0}, {0, 1.6f, 0}, 0.9f, 10);
    }
    for (const Facade& f : facades(s.size)) {
        for (int i = 0; i < baysOn(f, s.bay); ++i) {
            const float across = bayAt(f, s.bay, i);
            b.setColor(s.trim);
            for (int floor = 0; floor < s.floors; ++floor) {
                if (isEntrance(f, s.bay, floor, i)) continue;
                // The same 0.9 m as in buildingWindows, so the strip ends up under the pane.
                const float sill = floorHeight * static_cast<float>(floor) + 0.9f;
                // The strip reaches 1 cm above the sill line and overlaps the pane's lower edge.
                // Its lift of 0.015 is less than the pane's 0.02, so the pane stays in front
                // there.
                facadeRect(b, f, across, sill - 0.05f, {s.window.x + 0.3f, 0.12f}, 0.015f);
                // The boxes below are not turned to match the facade: their depth is along Z,
                // which is right for the front alone.
                if (s.balconies && floor > 0 && f.normal.z > 0.5f) {
                    // Half the slab's 1.2 m depth, so that its back edge meets the wall.
                    const Vec3 at = f.base + f.along() * across + f.normal * 0.6f;
                    b.box(at + Vec3(0, floorHeight * static_cast<float>(floor) + 0.05f, 0),
                          {s.window.x + 0.8f, 0.12f, 1.2f});
                    // The railing sits near the slab's outer edge and spans from 0.1 to 1.1 m
                    // above the floor line.
                    b.box(at + Vec3(0, floorHeight * static_cast<float>(floor) + 0.6f, 0.55f),
                          {s.window.x + 0.8f, 1.0f, 0.08f});
                }
            }
        }
    }
    // Entrance door and its canopy in the middle of the front.
    b.setSurface(surface::kPlain);
    const Facade front = facades(s.size)[0];
    // The same bay that isEntrance leaves free of window and sill.
    const float door = bayAt(front, s.bay, baysOn(front, s.bay) / 2);
    b.setColor(rgb(60, 45, 35));
    facadeRect(b, front, door, 1.15f, {1.6f, 2.3f}, 0.02f);
    b.setColor(s.trim);
    b.box({door, 2.5f, s.size.z / 2 + 0.6f}, {2.4f, 0.15f, 1.2f});
}

// Kept apart from the shell so that a scene can give the panes a material of their own and light
// them.
void buildingWindows(MeshBuilder& b, const BuildingStyle& s) {
    const float floorHeight = s.size.y / static_cast<float>(s.floors);
    b.setColor(kWindow);
    b.setSurface(surface::kWindows);
    for (const Facade& f : facades(s.size)) {
        for (int i = 0; i < baysOn(f, s.bay); ++i) {
            for (int floor = 0; floor < s.floors; ++floor) {
                if (isEntrance(f, s.bay, floor, i)) continue;
                // Half the pane's height is added because windowPane wants the middle: 0.9 + 0.75
                // = 1.65 m on the ground floor of building_1.
                const float middle = floorHeight * static_cast<float>(floor) + 0.9f + s.window.y / 2;
                windowPane(b, f, bayAt(f, s.bay, i), middle, s.window);
            }
        }
    }
}

// The registered makers keep pointers into this table and run later, so it must stay in static
// storage and not move into a function's locals.
const BuildingStyle kBuildings[] = {
    {"building_1", {14, 15, 12}, 5, rgb(222, 205, 170), rgb(150, 110, 80), surface::kPlaster, {1.3f, 1.5f}, 3.0f,
     true, false, false},
    {"building_2", {16, 24, 14}, 8, rgb(232, 232, 228), rgb(190, 95, 70), surface::kPlaster, {1.4f, 1.5f}, 3.2f,
     false, false, true},
    {"building_3", {18, 39.6f, 18}, 12, rgb(150, 155, 162), rgb(95, 100, 108), surface::kPlaster, {2.5f, 2.0f}, 3.0f,
     false, false, true},
    {"building_4", {10, 9, 10}, 3, rgb(175, 85, 65), rgb(240, 235, 225), surface::kBrick, {1.1f, 1.4f}, 2.6f, false,
     true, false},
    {"building_5", {12, 28.8f, 12}, 9, rgb(185, 200, 210), rgb(70, 80, 95), surface::kPlaster, {1.6f, 1.8f}, 2.8f,
     true, false, false},
};

// Registers makers instead of finished meshes, so a building's shell and panes are built
// separately, when first needed.
void buildings(eng::MeshLibrary& library) {
    for (const BuildingStyle& s : kBuildings) {
        // The lambdas copy this pointer, not the loop's reference, and it stays valid after this
        // function has returned.
        const BuildingStyle* style = &s;
        addMeshWhenUsed(library, s.name, [style](MeshBuilder& b) { buildingShell(b, *style); });
        addMeshWhenUsed(library, std::string(s.name) + "_windows", [style](MeshBuilder& b) { buildingWindows(b, *style); });
    }
}

// A corner shop: display window and awning below, two floors of flats above.
void shop(eng::MeshLibrary& library) {
    const Vec3 size(12, 7.5f, 10);
    const Facade front = facades(size)[0];
    MeshBuilder b;
    b.setGroundOcclusion(2.5f);
    b.setSurface(surface::kPlaster, {2, 2});
    b.setColor(rgb(235, 225, 200));
    b.box({0, size.y / 2, 0}, size);
    b.setSurface(surface::kPlain);
    b.setColor(rgb(120, 60, 45));
    b.box({0, size.y + 0.25f, 0}, {size.x + 0.3f, 0.5f, size.z + 0.3f});
    b.box({0, 1.6f, size.z / 2 + 0.05f}, {size.x, 3.2f, 0.1f});  // shop front frame
    b.setColor(rgb(40, 110, 70));
    b.box({0, 3.7f, size.z / 2 + 0.15f}, {size.x - 1, 0.7f, 0.3f});  // sign board
    // The position is the middle of the slope, not its top edge. Half of the 1.8 m depth ahead of
    // the wall, tipped by 20 degrees, puts the back edge about 5 cm off the wall and the front
    // edge some 0.3 m lower than the middle.
    awning(b, {0, 3.15f, size.z / 2 + 0.9f}, 20, 10, {1, 0.06f, 1.8f}, rgb(200, 50, 45));  // over the street
    b.setColor(rgb(60, 45, 35));
    // The door covers x from 3.55 to 4.85, and the display window in the other mesh ends at 3.2,
    // so the frame shows between them.
    facadeRect(b, front, 4.2f, 1.2f, {1.3f, 2.3f}, 0.12f);
    b.setColor(rgb(120, 60, 45));
    for (const Facade& f : facades(size)) {
        for (int i = 0; i < baysOn(f, 3); ++i) facadeRect(b, f, bayAt(f, 3, i), 4.75f, {1.6f, 0.12f}, 0.015f);
    }
    addMesh(library, "shop", b);

    MeshBuilder g;
    g.setColor(kWindow);
    // Drawn before the window surface is set, so the display is plain glass and not one of the
    // pictured flat windows.
    facadeRect(g, front, -1, 1.6f, {8.4f, 2.5f}, 0.13f);
    g.setSurface(surface::kWindows);
    for (const Facade& f : facades(size)) {
        // Panes span 4.8 to 6.4 m, which puts their lower edge on the sill strips around 4.75 m.
        // The bay width of 3 has to match the one used for those strips.
        for (int i = 0; i < baysOn(f, 3); ++i) windowPane(g, f, bayAt(f, 3, i), 5.6f, {1.4f, 1.6f});
    }
    addMesh(library, "shop_windows", g);
}

// ---- Roads: 20 m tiles, asphalt at y = 0, pavements raised by the kerb ----

void marking(MeshBuilder& b, float x, float z, Vec2 size) {
    // Lies 2 cm above the asphalt so the two planes do not flicker against each other.
    b.setColor(kMarking);
    b.setSurface(surface::kAsphalt, {4, 4});  // paint wears with the road under it
    b.plane({x, 0.02f, z}, size);
}

void asphalt(MeshBuilder& b, Vec3 centre, Vec2 size) {
    b.setColor(kAsphalt);
    b.setSurface(surface::kAsphalt, {4, 4});
    b.plane(centre, size);
}

// Raised pavement slab from x0 to x1 and z0 to z1, with slab seams every two metres.
void pavementSlab(MeshBuilder& b, float x0, float x1, float z0, float z1) {
    // x0 must be below x1 and z0 below z1: the sizes are plain differences and the seam loops
    // count upwards.
    const RoadLayout& road = roadLayout();
    b.setColor(kPaving);
    b.setSurface(surface::kPaving, {2, 2});
    b.box({(x0 + x1) / 2, road.kerbHeight / 2, (z0 + z1) / 2}, {x1 - x0, road.kerbHeight, z1 - z0});
    b.setColor(rgb(140, 136, 128));
    const float top = road.kerbHeight + 0.005f;
    // The 0.1 m margin keeps a seam off the far edge: a 20 m slab gets nine, from -8 to 8, and
    // none at 10.
    for (float z = z0 + 2; z < z1 - 0.1f; z += 2) b.plane({(x0 + x1) / 2, top, z}, {x1 - x0, 0.04f});
    for (float x = x0 + 2; x < x1 - 0.1f; x += 2) b.plane({x, top, (z0 + z1) / 2}, {0.04f, z1 - z0});
}

// Kerb stones, a centimetre proud of the pavement so their edge reads from a distance.
void kerb(MeshBuilder& b, float x0, float x1, float z0, float z1) {
    // The seams lie 5 mm above the pavement and the kerb 10 mm, so the stones cover the seams that
    // run under them.
    const float height = roadLayout().kerbHeight + 0.01f;
    b.setColor(kKerb);
    b.setSurface(surface::kKerb, {2, 0.5f});
    b.box({(x0 + x1) / 2, height / 2, (z0 + z1) / 2}, {x1 - x0, height, z1 - z0});
}

// Nothing varies along Z except the dashes and slab seams, and the markings reach both tile ends,
// so straight tiles join without a break.
void roadStraight(eng::MeshLibrary& library) {
    const RoadLayout& road = roadLayout();
    const float half = road.tileSize / 2, edge = road.roadHalfWidth;
    MeshBuilder b;
    asphalt(b, {0, 0, 0}, {2 * edge, road.tileSize});
    for (float side : {-1.f, 1.f}) {
        marking(b, side * (edge - 0.4f), 0, {0.15f, road.tileSize});
        // One strip on either side of the middle makes a double centre line with a 0.14 m gap.
        marking(b, side * 0.12f, 0, {0.1f, road.tileSize});
        // Lane dashes: 3 m painted, 2 m gap, so they line up across tiles.
        for (int lane = 1; lane < road.lanesEachWay; ++lane) {
            // With half at 10 the dashes are centred at -7.5, -2.5, 2.5 and 7.5. The last one ends
            // at 9, and the metre left over joins the next tile's metre to make the 2 m gap. This
            // needs a tile size that is a multiple of 5. With one lane each way no dashes are
            // drawn.
            for (float z = -half + 2.5f; z < half; z += 5) marking(b, side * road.laneWidth * lane, z, {0.12f, 3});
        }
        // The bounds are chosen by side, not multiplied by it, so the smaller x comes first as
        // pavementSlab and kerb require.
        pavementSlab(b, side > 0 ? edge : -half, side > 0 ? half : -edge, -half, half);
        kerb(b, side > 0 ? edge : -edge - 0.2f, side > 0 ? edge + 0.2f : -edge, -half, half);
    }
    addMesh(library, "road_straight", b);
}

void roadJunction(eng::MeshLibrary& library) {
    const RoadLayout& road = roadLayout();
    const float half = road.tileSize / 2, edge = road.roadHalfWidth;
    MeshBuilder b;
    asphalt(b, {0, 0, 0}, {2 * edge, road.tileSize});
    // These fill the gaps left and right of the strip above, so the asphalt forms a cross without
    // overlapping planes and the four corners stay free for pavement.
    for (float side : {-1.f, 1.f}) asphalt(b, {side * (edge + half) / 2, 0, 0}, {half - edge, 2 * edge});
    // Each arm is built as the one towards +Z, with the corner on its right, then turned.
    for (float yaw : {0.f, 90.f, 180.f, 270.f}) {
        b.setTransform(placed({0, 0, 0}, yaw));
        const float depth = road.zebraFar - road.zebraNear;
        // Stripes of 0.5 m placed a metre apart leave gaps of the same width. The first one begins
        // half a metre in from the edge of the road.
        for (float x = -edge + 0.75f; x < edge - 0.5f; x += 1) {
            marking(b, x, (road.zebraNear + road.zebraFar) / 2, {0.5f, depth});
        }
        // Traffic coming in on this arm keeps right, so its lanes are at -X.
        marking(b, -edge / 2, road.zebraFar + 0.3f, {edge, 0.3f});
        // One corner is built per turn, so the four turns fill the four corners once.
        pavementSlab(b, edge, half, edge, half);
        // The corner borders both streets, so it needs a kerb along x = edge and another along z =
        // edge.
        kerb(b, edge, edge + 0.2f, edge, half);
        kerb(b, edge, half, edge, edge + 0.2f);
    }
    b.resetTransform();
    addMesh(library, "road_junction", b);
}

void pavementTile(eng::MeshLibrary& library) {
    const float half = roadLayout().tileSize / 2;
    MeshBuilder b;
    pavementSlab(b, -half, half, -half, half);
    addMesh(library, "pavement", b);
}

void ground(eng::MeshLibrary& library) {
    MeshBuilder b;
    b.setColor(rgb(95, 130, 70));
    b.setSurface(surface::kGrass, {5, 5});
    // Slightly below zero so that the road and pavement tiles cover it. It reaches 1000 m each
    // way, past the skyline's buildings at kSkylineFar.
    b.plane({0, -0.02f, 0}, {2000, 2000});
    addMesh(library, "ground", b);
}

// ---- Street furniture ----

void trafficLight(eng::MeshLibrary& library) {
    const TrafficLightLayout& l = trafficLightLayout();
    const eng::Color paint = rgb(40, 42, 45);
    MeshBuilder b;
    b.setColor(paint);
    b.box({0, 0.1f, 0}, {0.4f, 0.2f, 0.4f}, 0.05f);
    b.cylinder({0, 0, 0}, {0, l.yellow.y, 0}, 0.07f, 10);
    b.box({0, l.yellow.y, 0}, {0.36f, 1.05f, 0.3f}, 0.04f);
    b.setColor(kBlack);
    b.box({0, l.yellow.y, -0.16f}, {0.52f, 1.2f, 0.02f});  // back plate, so the lamps stand out
    b.setColor(paint);
    // The underside of the hood is 0.115 m above the lamp's centre, just clear of the lamp's 0.11
    // m radius.
    for (const Vec3& lamp : {l.red, l.yellow, l.green}) b.box(lamp + Vec3(0, 0.13f, 0.08f), {0.3f, 0.03f, 0.16f});
    addMesh(library, "traffic_light", b);
    const auto lamp = [&](const char* name, eng::Color color) {
        MeshBuilder m;
        m.setColor(color);
        // The disc is centred on the mesh's origin, so a scene can place it straight at the
        // layout's point.
        m.cylinder({0, 0, -0.015f}, {0, 0, 0.03f}, 0.11f, 12);
        addMesh(library, name, m);
    };
    lamp("traffic_lamp_red", rgb(235, 35, 30));
    lamp("traffic_lamp_yellow", rgb(250, 190, 20));
    lamp("traffic_lamp_green", rgb(40, 220, 90));
}

void streetLamp(eng::MeshLibrary& library) {
    // The pole, arm and head are derived from this point, so moving the glow in the layout
    // reshapes the lamp with it.
    const Vec3 glow = streetLampLayout().glow;
    MeshBuilder b;
    b.setColor(rgb(70, 75, 80));
    b.cylinder({0, 0, 0}, {0, 0.6f, 0}, 0.16f, 8);
    b.cylinder({0, 0, 0}, {0, glow.y + 0.12f, 0}, 0.08f, 8);
    b.beam({0, glow.y + 0.05f, 0}, {0, glow.y + 0.1f, glow.z + 0.1f}, {0.06f, 0.06f});
    // The underside of the head is 1 cm above the glow point, and the lens reaches 1.5 cm above
    // it, so the lens sits slightly sunk into the head.
    b.box(glow + Vec3(0, 0.07f, 0), {0.32f, 0.12f, 0.62f}, 0.04f);
    addMesh(library, "street_lamp", b);
    MeshBuilder g;
    g.setColor(rgb(255, 230, 170));
    g.box({0, 0, 0}, {0.24f, 0.03f, 0.5f});
    addMesh(library, "street_lamp_glow", g);
}

void trees(eng::MeshLibrary& library) {
    const eng::Color bark = rgb(100, 70, 45);
    MeshBuilder round;
    round.setColor(bark);
    // The trunk ends at 2.4 m, inside the crown, whose lowest point is at 1.8 m.
    round.cylinder({0, 0, 0}, {0, 2.4f, 0}, 0.16f, 6);
    round.setColor(rgb(70, 130, 55));
    round.sphere({0, 3.3f, 0}, 1.5f, 8, 5);
    round.setColor(rgb(85, 145, 60));
    round.sphere({0.7f, 3.9f, 0.3f}, 1.0f, 7, 4);
    round.sphere({-0.6f, 3.7f, -0.5f}, 1.0f, 7, 4);
    addMesh(library, "tree_round", round);

    MeshBuilder pine;
    pine.setColor(bark);
    pine.cylinder({0, 0, 0}, {0, 1.4f, 0}, 0.18f, 6);
    pine.setColor(rgb(45, 100, 60));
    for (int i = 0; i < 3; ++i) {
        const float fi = static_cast<float>(i);
        // Tiers start at 1.1, 2.4 and 3.7 m with radii of 1.5, 1.15 and 0.8 m. The lowest one
        // hides the top of the 1.4 m trunk.
        pine.cone({0, 1.1f + 1.3f * fi, 0}, {0, 3.3f + 1.2f * fi, 0}, 1.5f - 0.35f * fi, 8);
    }
    addMesh(library, "tree_pine", pine);
}

void bench(eng::MeshLibrary& library) {
    MeshBuilder b;
    b.setColor(rgb(150, 100, 60));
    for (int i = 0; i < 3; ++i) b.box({0, 0.45f, -0.12f + 0.13f * static_cast<float>(i)}, {1.8f, 0.04f, 0.11f});
    // A negative pitch leans the top of the backrest towards -Z, so the bench faces +Z. The beams
    // below follow nearly the same slope.
    b.setTransform(tilted({0, 0.5f, -0.22f}, -15));
    for (int i = 0; i < 2; ++i) b.box({0, 0.15f + 0.15f * static_cast<float>(i), 0}, {1.8f, 0.11f, 0.04f});
    b.resetTransform();
    b.setColor(rgb(50, 52, 55));
    for (float x : {-0.75f, 0.75f}) {
        b.box({x, 0.22f, 0}, {0.06f, 0.44f, 0.45f});
        b.beam({x, 0.45f, -0.2f}, {x, 0.85f, -0.32f}, {0.05f, 0.05f});
    }
    addMesh(library, "bench", b);
}

// ---- Mission markers ----

void parkingSpot(eng::MeshLibrary& library) {
    MeshBuilder b;
    b.setColor(kMarking);
    for (float x : {-1.25f, 1.25f}) b.plane({x, 0.015f, 0}, {0.12f, 5});
    // Centred 0.06 m in from the ends of the side lines so the strips finish flush, and 2.62 m
    // wide to reach their outer edges.
    b.plane({0, 0.015f, -2.44f}, {2.62f, 0.12f});
    addMesh(library, "parking_spot", b);
}

void checkpoints(eng::MeshLibrary& library) {
    MeshBuilder gate;
    gate.setColor(rgb(230, 230, 230));
    for (float x : {-5.f, 5.f}) {
        gate.box({x, 0.15f, 0}, {0.8f, 0.3f, 0.8f}, 0.05f);
        gate.box({x, 2.4f, 0}, {0.3f, 4.8f, 0.3f});
    }
    constexpr float kSquare = 0.4f;
    for (int row = 0; row < 2; ++row) {
        // 25 squares of 0.4 m fill the 10 m between the posts, and two rows fill the 0.8 m height
        // of the board behind them. A change to one of these needs the others changed.
        for (int i = 0; i < 25; ++i) {
            gate.setColor((i + row) % 2 ? kBlack : kWhite);
            const float x = -5 + kSquare * static_cast<float>(i), y = 4.2f + kSquare * static_cast<float>(row);
            gate.quad({x, y, 0.06f}, {x + kSquare, y, 0.06f}, {x + kSquare, y + kSquare, 0.06f}, {x, y + kSquare, 0.06f});
            // The corners run the other way round so that this square faces -Z. Both sides are 1
            // cm clear of the board, whose faces are at 0.05.
            gate.quad({x + kSquare, y, -0.06f}, {x, y, -0.06f}, {x, y + kSquare, -0.06f},
                      {x + kSquare, y + kSquare, -0.06f});
        }
    }
    gate.setColor(kTrim);
    gate.box({0, 4.6f, 0}, {10, 0.8f, 0.1f});
    addMesh(library, "checkpoint_gate", gate);

    // White so each checkpoint's material can colour it.
    MeshBuilder ring;
    // A radius of 3 plus the 0.18 tube leaves the bottom of the ring 2 cm above the ground.
    ring.torus({0, 3.2f, 0}, {0, 0, 1}, 3, 0.18f, 24, 6);
    addMesh(library, "checkpoint_ring", ring);
}

// Target arrow pointing +Z: a round shaft and a broad head, flattened to half their height, so
// its faceted body reads as a solid from any side; white so the material picks its colour.
void arrow(eng::MeshLibrary& library) {
    MeshBuilder b;
    b.setTransform(glm::scale(eng::Mat4(1), eng::Vec3(1, 0.5f, 1)));
    // The second argument is the shaft's length and direction, so it ends at z = 0.15, 5 cm inside
    // the head that begins at 0.1.
    b.cylinder({0, 0, -1}, {0, 0, 1.15f}, 0.26f, 8);
    b.cone({0, 0, 0.1f}, {0, 0, 1}, 0.7f, 8);
    addMesh(library, "arrow", b);
}

// ---- Rain and parking course ----

// Laid over a road tile in the rain: a dark sheen with puddles; white, the material tints it.
void wetRoad(eng::MeshLibrary& library) {
    MeshBuilder b;
    const float tile = roadLayout().tileSize, half = roadLayout().roadHalfWidth;
    b.setColor(kWhite);
    b.plane({0, 0.02f, 0}, {half * 2, tile});
    b.setColor(rgb(150, 160, 175));
    const Vec3 puddles[] = {{-3.1f, 0, -6}, {2.4f, 0, 1.5f}, {-1.2f, 0, 7.2f}, {4.6f, 0, -2.8f}};
    for (const Vec3& p : puddles) {
        b.plane(p + Vec3(0, 0.03f, 0), {1.6f, 2.3f});
        // A millimetre above the first patch because the two overlap; together they give the
        // puddle an uneven outline.
        b.plane(p + Vec3(0.4f, 0.031f, 0.5f), {1.1f, 1.4f});
    }
    addMesh(library, "road_wet", b);
}

// Drops on a pane facing -Z (towards the driver), 1.4 m wide and 0.6 m high, scattered without
// a pattern the eye would catch.
void windscreenDrops(eng::MeshLibrary& library) {
    MeshBuilder b;
    b.setColor(kWhite);
    // The fixed seed gives the same drops on every build. Adding or removing a call to next() in
    // the loop moves the drops that follow.
    Random random{7};
    for (int i = 0; i < 220; ++i) {
        const float x = (random.next() - 0.5f) * 1.4f, y = (random.next() - 0.5f) * 0.6f;
        const float r = 0.012f + 0.02f * random.next();
        // About a quarter of the drops get a tail of 0.04 to 0.09 m, which lengthens the quad
        // downwards only.
        const float tail = random.next() < 0.25f ? 0.04f + 0.05f * random.next() : 0;  // a few run down
        // Going up the left side first makes the quad face -Z.
        b.quad({x - r, y - r - tail, 0}, {x - r, y + r, 0}, {x + r, y + r, 0}, {x + r, y - r - tail, 0});
    }
    addMesh(library, "windscreen_drops", b);
}

void lotTile(eng::MeshLibrary& library) {
    MeshBuilder b;
    b.setColor(kAsphalt);
    // Uses the road tile size so that it fits the same grid.
    b.plane({0, 0.01f, 0}, {roadLayout().tileSize, roadLayout().tileSize});
    addMesh(library, "lot_tile", b);
}

void trafficCone(eng::MeshLibrary& library) {
    MeshBuilder b;
    b.setColor(rgb(240, 90, 20));
    b.box({0, 0.02f, 0}, {0.42f, 0.04f, 0.42f});
    b.cone({0, 0.04f, 0}, {0, 0.72f, 0}, 0.17f, 10);
    b.setColor(kWhite);
    // The cone has narrowed from 0.17 to just under 0.1 m here, so a band of 0.105 m shows all
    // round it.
    b.cylinder({0, 0.34f, 0}, {0, 0.08f, 0}, 0.105f, 10);
    addMesh(library, "traffic_cone", b);
}

// A 2 m long barrier across X: two striped boards on feet.
void barrier(eng::MeshLibrary& library) {
    MeshBuilder b;
    for (int i = 0; i < 8; ++i) {
        b.setColor(i % 2 ? kWhite : kLampRed);
        // Eight boards of 0.25 m, the first centred at -0.875, reach from -1 to 1.
        const float x = -0.875f + 0.25f * static_cast<float>(i);
        b.box({x, 0.75f, 0}, {0.25f, 0.25f, 0.06f});
        b.box({x, 0.4f, 0}, {0.25f, 0.18f, 0.06f});
    }
    b.setColor(kMetal);
    for (float x : {-0.9f, 0.9f}) {
        b.box({x, 0.45f, 0}, {0.06f, 0.9f, 0.06f});
        b.box({x, 0.02f, 0}, {0.08f, 0.04f, 0.6f});
    }
    addMesh(library, "barrier", b);
}

}  // namespace

// The building meshes are only registered as makers here; the others are built during this call.
void registerCity(eng::MeshLibrary& library) {
    buildings(library);
    shop(library);
    roadStraight(library);
    roadJunction(library);
    pavementTile(library);
    ground(library);
    trafficLight(library);
    streetLamp(library);
    trees(library);
    bench(library);
    parkingSpot(library);
    checkpoints(library);
    arrow(library);
    wetRoad(library);
    windscreenDrops(library);
    lotTile(library);
    trafficCone(library);
    barrier(library);
}

}  // namespace game::models
