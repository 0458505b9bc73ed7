// citygen: writes the city and its traffic as prefabs from the layout in CityPlan.
//
//   citygen CONTENT_DIR    (writes CONTENT_DIR/prefabs/City.json, BotCars.json, the small prefabs and the
//                           parking and race courses)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/Mesh.h"
#include "game/Tags.h"
#include "game/content/Models.h"
#include "tools/citygen/CityPlan.h"
#include "tools/citygen/Courses.h"

namespace {

using nlohmann::ordered_json;
using citygen::Vec3;

ordered_json number(double v) {
    const double r = std::round(v * 1000) / 1000;
    if (r == std::round(r)) return static_cast<long>(r);  // whole numbers without ".0", and no "-0"
    return r;
}

// Appended rather than "N" + std::to_string(i): GCC 12 at -O3 warns falsely (-Wrestrict) about that.
std::string pointName(std::size_t i) {
    std::string name = "N";
    name += std::to_string(i);
    return name;
}

ordered_json vec(Vec3 v) { return {number(v.x), number(v.y), number(v.z)}; }
ordered_json colour(eng::Color c) { return {number(c.r), number(c.g), number(c.b), number(c.a)}; }
ordered_json yawRotation(float yaw) { return {0, number(yaw), 0}; }

std::string flat(const ordered_json& j) {
    if (!j.is_object() && !j.is_array()) return j.dump();
    std::string s = j.is_object() ? "{" : "[";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        s += first ? "" : ", ";
        if (j.is_object()) s += ordered_json(it.key()).dump() + ": ";
        s += flat(*it);
        first = false;
    }
    return s + (j.is_object() ? "}" : "]");
}

// Short values on one line, longer ones broken up, lists of plain values wrapped, so the files
// read and diff well.
void write(std::ostream& out, const ordered_json& j, int indent) {
    constexpr std::size_t kWidth = 110;
    const std::string line = flat(j);
    if (line.size() + static_cast<std::size_t>(indent) <= kWidth || !(j.is_object() || j.is_array())) {
        out << line;
        return;
    }
    const std::string pad(static_cast<std::size_t>(indent + 1), ' ');
    const bool plainList = j.is_array() && std::none_of(j.begin(), j.end(), [](const ordered_json& v) {
        return v.is_object() || v.is_array();
    });
    out << (j.is_object() ? "{\n" : "[\n") << pad;
    std::size_t column = pad.size();
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (plainList) {
            const std::string item = it->dump();
            if (!first && column + item.size() + 2 > kWidth) {
                out << ",\n" << pad;
                column = pad.size();
            } else if (!first) {
                out << ", ";
                column += 2;
            }
            out << item;
            column += item.size();
        } else {
            if (!first) out << ",\n" << pad;
            if (j.is_object()) out << ordered_json(it.key()).dump() << ": ";
            write(out, *it, indent + 1);
        }
        first = false;
    }
    out << "\n" << std::string(static_cast<std::size_t>(indent), ' ') << (j.is_object() ? "}" : "]");
}

bool save(const std::string& dir, const std::string& name, const ordered_json& j) {
    const std::string path = dir + "/prefabs/" + name + ".json";
    std::ofstream out(path);
    write(out, j, 0);
    out << "\n";
    if (!out) std::cerr << "citygen: cannot write " << path << "\n";
    return static_cast<bool>(out);
}

ordered_json mesh(const std::string& name, const std::string& meshName, Vec3 at = Vec3(0)) {
    ordered_json o{{"name", name}};
    if (at != Vec3(0)) o["position"] = vec(at);
    o["components"] = {{{"type", "MeshRenderer"}, {"mesh", meshName}}};
    return o;
}

ordered_json box(Vec3 centre, Vec3 size, bool trigger = false) {
    ordered_json b{{"type", "BoxCollider"}, {"center", vec(centre)}, {"size", vec(size)}};
    if (trigger) b["isTrigger"] = true;
    return b;
}

struct Bounds {
    Vec3 min, max;
    Vec3 centre() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

Bounds boundsOf(const eng::MeshLibrary& meshes, const std::string& name) {
    const eng::MeshId id = meshes.find(name);
    if (id == eng::kNoMesh) throw std::runtime_error("no mesh '" + name + "'");
    return {meshes.get(id).boundsMin, meshes.get(id).boundsMax};
}

// ---- Traffic cars ----

// Switched on by the night city: headlamps lighting the road ahead, and the lamps' glow.
ordered_json carNightLamps(const game::CarLayout& l) {
    auto glow = [](const char* name, Vec3 at, eng::Color c, float brightness) {
        return ordered_json{{"name", name},
                            {"position", vec(at)},
                            {"components", {{{"type", "LensFlare"}, {"color", colour(c)}, {"brightness", number(brightness)}}}}};
    };
    const Vec3 ahead = (l.headLeft + l.headRight) * 0.5f;
    ordered_json beam{{"name", "Far"},
                      {"position", vec(ahead)},
                      {"rotation", {8, 0, 0}},
                      {"components",
                       {{{"type", "Light"}, {"color", {1, 0.93, 0.8}}, {"intensity", 1.6}, {"range", 22}, {"spot", true},
                         {"spotAngle", 60}}}}};
    return {{"name", "GeceIsik"},
            {"active", false},
            {"children",
             {beam, glow("FarSol", l.headLeft, {1, 0.95, 0.85, 1}, 0.5f), glow("FarSag", l.headRight, {1, 0.95, 0.85, 1}, 0.5f),
              glow("StopSol", l.brakeLeft, {1, 0.1, 0.05, 1}, 0.3f), glow("StopSag", l.brakeRight, {1, 0.1, 0.05, 1}, 0.3f)}}};
}

// A traffic car. The root carries the name the arrest zone knows and a body tagged for it; the
// child "Govde" is the body other cars hold for; the sensor ahead is untagged, so a car that is
// touched by another car's sensor does not stop for it.
ordered_json carPrefab(game::CarKind kind, const std::string& prefabName) {
    const game::CarLayout& l = game::carLayout(kind);
    const Vec3 bodySize = l.bodyHalfExtents * 2.f;
    const float nose = l.bodyCenter.z + l.bodyHalfExtents.z;
    ordered_json car{{"name", prefabName},
                     {"tag", game::tags::kTutuklananCar},
                     {"components",
                      {{{"type", "Waypoints"}, {"DonusHizi", number(citygen::kCarTurnRate)}, {"horn", "./Korna"}},
                       {{"type", "Rigidbody"}, {"mass", 1200}, {"isKinematic", true}, {"useGravity", false}},
                       box(l.bodyCenter, bodySize)}}};
    ordered_json govde{{"name", "Govde"},
                       {"tag", game::tags::kBotCar},
                       {"components",
                        {{{"type", "MeshRenderer"}, {"mesh", l.body}}, box(l.bodyCenter, bodySize - Vec3(0.1f))}}};
    ordered_json glass = mesh("Cam", l.glass);
    glass["components"][0]["color"] = colour({0.35f, 0.45f, 0.55f, 0.6f});
    const float sensorHeight = 1.2f;
    ordered_json sensor{{"name", "Sensor"},
                        {"components",
                         {box({0, sensorHeight / 2 + 0.2f, nose + citygen::kSensorLength / 2},
                              {bodySize.x + 0.4f, sensorHeight, citygen::kSensorLength}, true)}}};
    car["children"] = {govde,
                       glass,
                       mesh("TekerOnSol", l.wheel, l.wheelFL),
                       mesh("TekerOnSag", l.wheel, l.wheelFR),
                       mesh("TekerArkaSol", l.wheel, l.wheelRL),
                       mesh("TekerArkaSag", l.wheel, l.wheelRR),
                       sensor,
                       {{"name", "Korna"}, {"components", {{{"type", "SoundSource"}, {"clip", "horn"}}}}},
                       carNightLamps(l)};
    return car;
}

ordered_json botCars(const std::vector<citygen::Route>& routes, const std::vector<citygen::CarPlan>& cars) {
    ordered_json groups = ordered_json::array();
    for (const citygen::CarPlan& c : cars) {
        const citygen::Route* route = nullptr;
        for (const auto& r : routes)
            if (r.name == c.route) route = &r;
        // Listed from the point ahead, so the car sets off forwards.
        ordered_json points = ordered_json::array();
        const std::size_t n = route->points.size();
        for (std::size_t i = 0; i < n; ++i)
            points.push_back("../../Rotalar/" + c.route + "/" + pointName((static_cast<std::size_t>(c.startIndex) + i) % n));
        ordered_json instance{{"prefab", c.kind},
                              {"name", c.name},
                              {"position", vec(c.position)},
                              {"rotation", yawRotation(c.yaw)},
                              {"components", {{{"type", "Waypoints"}, {"maxSpeed", number(c.maxSpeed)}, {"waypoints", points}}}}};
        if (c.kind == "BotSedan")
            instance["override"] = {{"Govde", {{"components", {{{"type", "MeshRenderer"}, {"color", colour(c.paint)}}}}}}};
        groups.push_back({{"name", c.group}, {"children", {instance}}});
    }
    ordered_json rotalar = ordered_json::array();
    for (const auto& r : routes) {
        ordered_json points = ordered_json::array();
        for (std::size_t i = 0; i < r.points.size(); ++i)
            points.push_back({{"name", pointName(i)}, {"position", vec(r.points[i])}});
        rotalar.push_back({{"name", r.name}, {"children", points}});
    }
    groups.push_back({{"name", "Rotalar"}, {"children", rotalar}});
    return {{"name", "BotCars"}, {"children", groups}};
}

// ---- Street furniture ----

ordered_json streetLampPrefab() {
    // A tall thin body standing on its foot, so a knock tips it over.
    return {{"name", "SokakLambasi"},
            {"components",
             {{{"type", "MeshRenderer"}, {"mesh", "street_lamp"}},
              {{"type", "Rigidbody"}, {"mass", 80}},
              box({0, 3.5f, 0}, {0.35f, 7, 0.35f}),
              {{"type", "SokakLambasi"}}}},
            {"children",
             {mesh("Isik", "street_lamp_glow", game::streetLampLayout().glow),
              {{"name", "GeceIsik"},
               {"active", false},
               {"position", vec(game::streetLampLayout().glow - Vec3(0, 0.3f, 0))},
               {"components",
                {{{"type", "Light"}, {"color", {1, 0.85, 0.6}}, {"intensity", 1.8}, {"range", 16}},
                 {{"type", "LensFlare"}, {"color", {1, 0.85, 0.6}}, {"brightness", 0.8}}}}}}}};
}

// The pole with its three lamps, all off; each light of the city switches one of them on.
ordered_json lightPolePrefab() {
    const game::TrafficLightLayout& l = game::trafficLightLayout();
    ordered_json lamps = ordered_json::array();
    const std::pair<const char*, Vec3> colours[] = {{"Kirmizi", l.red}, {"Sari", l.yellow}, {"Yesil", l.green}};
    for (const auto& [name, at] : colours) {
        ordered_json lamp = mesh(name, std::string("traffic_lamp_") +
                                           (at == l.red ? "red" : at == l.yellow ? "yellow" : "green"), at);
        lamp["active"] = false;
        lamps.push_back(lamp);
    }
    return {{"name", "IsikDirek"},
            {"components", {{{"type", "MeshRenderer"}, {"mesh", "traffic_light"}}, box({0, 2.1f, 0}, {0.4f, 4.2f, 0.4f})}},
            {"children", lamps}};
}

// A walker in parts that the walk cycle swings: legs at the hips, arms at the shoulders. Every
// walker wears the same meshes; the material picks the clothes.
ordered_json walkerPart(const std::string& mesh) {
    return {{{"type", "MeshRenderer"}, {"mesh", mesh}, {"material", "pedestrian_outfit_1"}}};
}

ordered_json walkerPrefab() {
    ordered_json arms = ordered_json::array();
    for (const auto& [name, x] : {std::pair{"ArmL", -0.27}, std::pair{"ArmR", 0.27}})
        arms.push_back({{"name", name}, {"position", {x, 1.44, 0}}, {"components", walkerPart("pedestrian_arm")}});
    ordered_json children =
        ordered_json::array({{{"name", "Body"}, {"components", walkerPart("pedestrian_body")}, {"children", arms}}});
    for (const auto& [name, x] : {std::pair{"LegL", -0.1}, std::pair{"LegR", 0.1}})
        children.push_back({{"name", name}, {"position", {x, 0.92, 0}}, {"components", walkerPart("pedestrian_leg")}});
    return {{"name", "Yaya"},
            {"tag", game::tags::kHuman},
            {"components",
             {{{"type", "HumanWaypoint"}},
              {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
              {{"type", "CapsuleCollider"}, {"center", {0, 0.9, 0}}, {"radius", 0.3}, {"height", 1.8}},
              {{"type", "Animator"}, {"states", {"Idle", "Walk"}}, {"clips", {"Idle", "Walk"}}, {"defaultState", "Idle"}},
              {{"type", "WalkAnimation"}}}},
            {"children", children}};
}

// The clothes of one walker: the material of every part.
ordered_json outfitOverride(const std::string& outfit) {
    const ordered_json part = {{"components", {{{"type", "MeshRenderer"}, {"material", outfit}}}}};
    return {{"Body", part}, {"Body/ArmL", part}, {"Body/ArmR", part}, {"LegL", part}, {"LegR", part}};
}

// ---- The city ----

const char* armName(Vec3 arriving) {
    if (arriving.z > 0.5f) return "S";  // comes up from -Z
    if (arriving.z < -0.5f) return "N";
    return arriving.x > 0.5f ? "W" : "E";
}

float yawOf(Vec3 d) { return std::atan2(d.x, d.z) * 180 / 3.14159265f; }

ordered_json pole(const std::string& name, Vec3 at, Vec3 facing, const char* lit) {
    return {{"prefab", "IsikDirek"},
            {"name", name},
            {"position", vec(at)},
            {"rotation", yawRotation(yawOf(facing))},
            {"override", {{lit, {{"active", true}}}}}};
}

// One arm's light: a near-side pole before the junction, a far-side pole beyond it, and the
// light object itself standing across the arriving lane, its local +Z pointing out to the kerb,
// with the stop zone that slides between the lane and the pavement.
ordered_json armLights(const citygen::Junction& j, const citygen::Arm& arm) {
    using namespace citygen;
    const Vec3 d = arm.arriving, r = rightOf(d);
    const std::string a = armName(d);
    const bool red = j.startsRed(arm);
    const char* lit = red ? "Kirmizi" : "Yesil";
    const Vec3 lightAt = j.centre - d * (kZoneNear + kZoneLength / 2) + r * (kLaneOffset - kZoneInLane);
    const std::string near = "Direk" + a + "1", far = "Direk" + a + "2";
    ordered_json light{{"type", red ? "TrafikIsik" : "TrafikIsik2"}};
    for (const auto& [field, lamp] : {std::pair{"red", "Kirmizi"}, {"yellow", "Sari"}, {"green", "Yesil"}}) {
        light[field] = "../" + near + "/" + lamp;
        light[std::string(field) + "2"] = "../" + far + "/" + lamp;
    }
    light["TrafikDur"] = "./TrafikDur";
    ordered_json zone{{"name", "TrafikDur"},
                      {"tag", game::tags::kTrafikDur},
                      {"position", {0, 0.75, red ? kZoneInLane : kZoneOutOfLane}},
                      {"components", {box(Vec3(0), {kZoneLength, 1.5f, kZoneWidth}, true)}}};
    return ordered_json::array(
        {pole(near, j.centre - d * 10.6f + r * 7.6f, -d, lit), pole(far, j.centre + d * 10.6f + r * 7.6f, -d, lit),
         {{"name", "Isik" + a},
          {"position", vec(lightAt)},
          {"rotation", yawRotation(yawOf(r))},
          {"components", {light}},
          {"children", {zone}}}});
}

// A road between two neighbouring junctions: road `road` of either axis, from its junction `from`
// to the next.
struct Segment {
    int road, from;
    bool town;
};

// The old town's first, in the order they always had, then the rest.
std::vector<Segment> segments() {
    using namespace citygen;
    std::vector<Segment> list;
    for (bool town : {true, false})
        for (int a = 0; a < kRoads; ++a)
            for (int b = 0; b + 1 < kRoads; ++b)
                if ((inTown(a) && inTown(b) && inTown(b + 1)) == town) list.push_back({a, b, town});
    return list;
}

// Where along its road the tiles of a segment lie: 1 to 3 tiles past its first junction.
float alongSegment(const Segment& s, int tile) {
    return citygen::roadPosition(s.from) + game::roadLayout().tileSize * static_cast<float>(tile);
}

struct Block {
    int i, j;  // between roads i and i + 1 along X, j and j + 1 along Z
};

// The old town's blocks first, in the order they always had, then the rest.
std::vector<Block> blocks() {
    using namespace citygen;
    std::vector<Block> list;
    for (bool town : {true, false})
        for (int j = 0; j + 1 < kRoads; ++j)
            for (int i = 0; i + 1 < kRoads; ++i)
                if (blockInTown(i, j) == town) list.push_back({i, j});
    return list;
}

std::string blockName(const Block& b) { return citygen::label(b.i) + citygen::label(b.j); }

// Outside the old town some blocks are parks, and in some a car park takes one building's place.
enum class BlockKind { Buildings, Park, CarPark };

BlockKind kindOf(const Block& b) {
    if (citygen::blockInTown(b.i, b.j)) return BlockKind::Buildings;
    const int h = (b.i * 5 + b.j * 3) % 7;
    return h == 0 ? BlockKind::Park : h == 4 ? BlockKind::CarPark : BlockKind::Buildings;
}

int carParkQuarter(const Block& b) { return (b.i + 2 * b.j) % 4; }

ordered_json roads(const std::vector<citygen::Junction>& junctions) {
    using namespace citygen;
    ordered_json tiles = ordered_json::array();
    for (const Junction& j : junctions) tiles.push_back(mesh("Kavsak" + j.name, "road_junction", j.centre));
    const float tile = game::roadLayout().tileSize;
    int n = 0;
    for (const Segment& s : segments())
        for (int k = 1; k < kRoadSpacing / tile; ++k) {
            const float along = alongSegment(s, k);
            ordered_json z = mesh("Yol" + std::to_string(++n), "road_straight", {roadPosition(s.road), 0, along});
            ordered_json x = mesh("Yol" + std::to_string(++n), "road_straight", {along, 0, roadPosition(s.road)});
            x["rotation"] = yawRotation(90);
            tiles.push_back(z);
            tiles.push_back(x);
        }
    // The ground, and raised pavement under every block and along the outside of the ring road.
    ordered_json ground{{"name", "Zemin"},
                        {"components",
                         {{{"type", "MeshRenderer"}, {"mesh", "ground"}}, box({0, -1, 0}, {2000, 2, 2000})}}};
    ordered_json pavements = ordered_json::array();
    const float edge = game::roadLayout().roadHalfWidth, top = game::roadLayout().kerbHeight;
    auto slab = [&](const std::string& name, float x0, float x1, float z0, float z1) {
        pavements.push_back({{"name", name},
                             {"position", vec({(x0 + x1) / 2, 0, (z0 + z1) / 2})},
                             {"components", {box({0, (top - 1) / 2, 0}, {x1 - x0, top + 1, z1 - z0})}}});
    };
    const float first = roadPosition(0), last = roadPosition(kRoads - 1);
    const float lo = first - tile / 2, hi = last + tile / 2;
    for (const Block& b : blocks()) {
        const float x0 = roadPosition(b.i) + edge, x1 = roadPosition(b.i + 1) - edge;
        const float z0 = roadPosition(b.j) + edge, z1 = roadPosition(b.j + 1) - edge;
        slab("Ada" + blockName(b), x0, x1, z0, z1);
        // The outer pavement strips of the ring road.
        if (b.j == 0) {
            slab("KenarG" + label(b.i), x0, x1, lo, first - edge);
            slab("KenarK" + label(b.i), x0, x1, last + edge, hi);
        }
        if (b.i == 0) {
            slab("KenarB" + label(b.j), lo, first - edge, z0, z1);
            slab("KenarD" + label(b.j), last + edge, hi, z0, z1);
        }
    }
    ordered_json paving = ordered_json::array();
    for (const Block& b : blocks())
        for (int a = 1; a <= 3; ++a)
            for (int c = 1; c <= 3; ++c)
                paving.push_back(mesh("Kaldirim" + blockName(b) + std::to_string(a) + std::to_string(c), "pavement",
                                      {roadPosition(b.i) + tile * static_cast<float>(a), 0,
                                       roadPosition(b.j) + tile * static_cast<float>(c)}));
    return ordered_json::array({ground,
                                {{"name", "Yollar"}, {"children", tiles}},
                                {{"name", "Kaldirimlar"}, {"children", paving}},
                                {{"name", "KaldirimZemin"}, {"children", pavements}}});
}

struct Windows {
    ordered_json day = ordered_json::array(), night = ordered_json::array();
};

// Lit windows by night: most buildings warm, some cool, so the blocks do not look painted on.
const char* litWindows(int n) { return n % 3 == 2 ? "WindowLitCool" : "WindowLit"; }

ordered_json buildings(const eng::MeshLibrary& meshes, Windows& windows) {
    using namespace citygen;
    constexpr float kBuildingSetBack = 12;  // of a front from the road's centre line
    const char* styles[] = {"building_1", "building_2", "shop", "building_4", "building_3", "building_5"};
    ordered_json list = ordered_json::array();
    int n = 0, placed = 0;
    for (const Block& block : blocks()) {
        const BlockKind kind = kindOf(block);
        if (kind == BlockKind::Park) continue;
        for (int q = 0; q < 4; ++q) {
            // The style follows every quarter, built or not, so the old town's stay as they were.
            const int count = static_cast<int>(std::size(styles));
            const int pick = placed++ * 5 + (block.i - kTownFirstRoad) + 2 * (block.j - kTownFirstRoad) + 3 * count;
            const std::string style = styles[pick % count];
            if (kind == BlockKind::CarPark && q == carParkQuarter(block)) continue;
            const Bounds shell = boundsOf(meshes, style);
            // A quarter of the block each, the front to the road on its side of the block and
            // standing back from the pavement the people walk on.
            const int qx = q % 2, qz = q / 2;
            const float x = roadPosition(block.i) + kRoadSpacing * (qx ? 0.75f : 0.25f);
            const float z = qz ? roadPosition(block.j + 1) - kBuildingSetBack - shell.max.z
                               : roadPosition(block.j) + kBuildingSetBack + shell.max.z;
            ordered_json b{{"name", "Bina" + std::to_string(++n)},
                           {"tag", game::tags::kBina},
                           {"position", vec({x, kPavementTop, z})},
                           {"rotation", yawRotation(qz ? 0.f : 180.f)},
                           {"components",
                            {{{"type", "MeshRenderer"}, {"mesh", style}}, box(shell.centre(), shell.size())}}};
            list.push_back(b);
            ordered_json pane = mesh("Pencereler" + std::to_string(n), style + "_windows");
            pane["position"] = b["position"];
            pane["rotation"] = b["rotation"];
            windows.day.push_back(pane);
            pane["components"][0]["material"] = litWindows(n);
            windows.night.push_back(pane);
        }
    }
    return list;
}

constexpr float kKerbLine = 7.6f;  // lamps, trees and signs stand this far from a road's centre

ordered_json streetLamps() {
    using namespace citygen;
    ordered_json lamps = ordered_json::array();
    const float tile = game::roadLayout().tileSize;
    int n = 0;
    for (const Segment& s : segments())
        for (int k = 1; k < kRoadSpacing / tile; ++k) {
            // Outside the old town one in three: each lamp is a body of the physics world.
            if (!s.town && k != 2) continue;
            const float along = alongSegment(s, k);
            const float side = (k + s.road + s.from) % 2 ? 1.f : -1.f;
            const float road = roadPosition(s.road);
            // On the pavement by the kerb, its arm reaching out over the road.
            lamps.push_back({{"prefab", "SokakLambasi"},
                             {"name", "Lamba" + std::to_string(++n)},
                             {"position", vec({road + side * kKerbLine, kPavementTop, along})},
                             {"rotation", yawRotation(side > 0 ? -90.f : 90.f)}});
            lamps.push_back({{"prefab", "SokakLambasi"},
                             {"name", "Lamba" + std::to_string(++n)},
                             {"position", vec({along, kPavementTop, road - side * kKerbLine})},
                             {"rotation", yawRotation(side > 0 ? 0.f : 180.f)}});
        }
    return lamps;
}

// ---- What makes blocks differ ----

// Street furniture, one group per kind, so that each kind's repeated meshes sit together.
struct Furniture {
    ordered_json trees = ordered_json::array(), stops = ordered_json::array(), kiosks = ordered_json::array(),
                 benches = ordered_json::array(), signs = ordered_json::array(), cars = ordered_json::array(),
                 parks = ordered_json::array();
    int n = 0;

    ordered_json thing(const char* stem, const std::string& meshName, Vec3 at, float yaw) {
        std::string name = stem;
        name += std::to_string(++n);
        ordered_json o = mesh(name, meshName, at);
        if (yaw != 0) o["rotation"] = yawRotation(yaw);
        return o;
    }
    void tree(Vec3 at, int variant) {
        trees.push_back(thing("Agac", variant % 3 ? "tree_round" : "tree_pine", at, static_cast<float>(variant * 47 % 360)));
    }
    // A sedan standing parked off the road, in one of the traffic's paints. Only drawn: a body
    // for each would cost the physics world more than all the traffic.
    void parkedCar(Vec3 at, float yaw, int paint) {
        const game::CarLayout& l = game::carLayout(game::CarKind::Sedan);
        const eng::Color paints[] = {{0.7f, 0.1f, 0.1f, 1},  {0.15f, 0.3f, 0.7f, 1}, {0.85f, 0.85f, 0.8f, 1},
                                     {0.2f, 0.2f, 0.22f, 1}, {0.55f, 0.58f, 0.6f, 1}, {0.1f, 0.4f, 0.25f, 1}};
        ordered_json car = thing("ParkAraba", l.body, at, yaw);
        car["components"][0]["color"] = colour(paints[paint % std::size(paints)]);
        ordered_json glass = mesh("Cam", l.glass);
        glass["components"][0]["color"] = colour({0.35f, 0.45f, 0.55f, 0.6f});
        car["children"] = {glass, mesh("Tekerler", "parked_car_wheels")};
        cars.push_back(car);
    }
};

// The middle of one side of a block, where the buildings leave a gap: `inward` points from the
// road into the block, `along` along the road.
struct Gap {
    Vec3 road, inward, along;
    Vec3 at(float in, float across) const { return road + inward * in + along * across + Vec3(0, citygen::kPavementTop, 0); }
    float facingRoad() const { return yawOf(-inward); }
    float facingIn() const { return yawOf(inward); }
};

std::vector<Gap> gapsOf(const Block& b) {
    using namespace citygen;
    const float x0 = roadPosition(b.i), x1 = roadPosition(b.i + 1), z0 = roadPosition(b.j), z1 = roadPosition(b.j + 1);
    const float mx = (x0 + x1) / 2, mz = (z0 + z1) / 2;
    return {{{mx, 0, z0}, {0, 0, 1}, {1, 0, 0}},
            {{mx, 0, z1}, {0, 0, -1}, {-1, 0, 0}},
            {{x0, 0, mz}, {1, 0, 0}, {0, 0, -1}},
            {{x1, 0, mz}, {-1, 0, 0}, {0, 0, 1}}};
}

// Each gap gets one of a few set pieces, picked by where it is.
void furnishGap(Furniture& f, const Gap& g, int pick) {
    switch (pick % 6) {
    case 0:  // a bus stop on the pavement, the people walking past in front of it
        f.stops.push_back(f.thing("Durak", "bus_stop", g.at(10.8f, 0), g.facingRoad()));
        break;
    case 1:
    case 4:  // three cars parked nose in, with their sign
        for (int c = -1; c <= 1; ++c) f.parkedCar(g.at(16, 2.8f * static_cast<float>(c)), g.facingIn(), pick + c + 1);
        f.signs.push_back(f.thing("Tabela", "sign_parking", g.at(11.5f, 5), g.facingRoad()));
        break;
    case 2:  // a kiosk with a bench beside it
        f.kiosks.push_back(f.thing("Bufe", "kiosk", g.at(14, 0), g.facingRoad()));
        f.benches.push_back(f.thing("Bank", "bench", g.at(11.3f, 4), g.facingRoad()));
        break;
    case 3:  // two benches under trees
        for (float side : {-1.f, 1.f}) {
            f.benches.push_back(f.thing("Bank", "bench", g.at(11.3f, side * 3), g.facingRoad()));
            f.tree(g.at(15, side * 6), pick + static_cast<int>(side));
        }
        break;
    default:
        break;
    }
}

// A park: the lawn with its paths and fountain, trees round the lawn and benches by the paths.
void furnishPark(Furniture& f, const Block& b) {
    using namespace citygen;
    const Vec3 middle((roadPosition(b.i) + roadPosition(b.i + 1)) / 2, kPavementTop, (roadPosition(b.j) + roadPosition(b.j + 1)) / 2);
    f.parks.push_back(f.thing("Park", "park", middle, 0));
    int variant = b.i + b.j;
    for (float x : {-19.f, -10.f, 10.f, 19.f})
        for (float z : {-19.f, -10.f, 10.f, 19.f})
            if (std::fabs(x) > 15 || std::fabs(z) > 15) f.tree(middle + Vec3(x, 0.1f, z), ++variant);
    for (const auto& [at, yaw] : {std::pair{Vec3(3.2f, 0.1f, 8), -90.f}, {Vec3(-3.2f, 0.1f, -8), 90.f},
                                  {Vec3(8, 0.1f, -3.2f), 0.f}, {Vec3(-8, 0.1f, 3.2f), 180.f}})
        f.benches.push_back(f.thing("Bank", "bench", middle + at, yaw));
}

// A car park in one quarter of a block: two rows of bays off the road, some of them taken.
void furnishCarPark(Furniture& f, const Block& b) {
    using namespace citygen;
    const int q = carParkQuarter(b);
    const float x = roadPosition(b.i) + kRoadSpacing * (q % 2 ? 0.75f : 0.25f);
    const bool north = q / 2;
    const float front = north ? roadPosition(b.j + 1) - 12 : roadPosition(b.j) + 12;
    const float inward = north ? -1.f : 1.f;
    f.parks.push_back(f.thing("Otopark", "lot_tile", {x, kPavementTop + 0.01f, front + inward * 9}, 0));
    int paint = b.i * 3 + b.j;
    for (int row = 0; row < 2; ++row)
        for (int bay = -2; bay <= 2; ++bay) {
            if ((bay + row + b.i) % 3 == 0) continue;  // a free bay or two
            const float depth = row == 0 ? 4.5f : 13.5f;
            f.parkedCar({x + 3.2f * static_cast<float>(bay), kPavementTop, front + inward * depth},
                        row == 0 ? (north ? 0.f : 180.f) : (north ? 180.f : 0.f), ++paint);
        }
    f.signs.push_back(f.thing("Tabela", "sign_parking", {x - 9, kPavementTop, front - inward * 1.2f}, north ? 0.f : 180.f));
}

Furniture streetFurniture() {
    using namespace citygen;
    Furniture f;
    // Trees along every road between the lamps, both sides.
    int variant = 0;
    for (const Segment& s : segments())
        for (float along : {30.f, 50.f})
            for (float side : {-1.f, 1.f}) {
                const float road = roadPosition(s.road), at = roadPosition(s.from) + along;
                f.tree({road + side * kKerbLine, kPavementTop, at}, ++variant);
                f.tree({at, kPavementTop, road + side * kKerbLine}, ++variant);
            }
    for (const Block& b : blocks()) {
        if (kindOf(b) == BlockKind::Park) {
            furnishPark(f, b);
            continue;
        }
        if (kindOf(b) == BlockKind::CarPark) furnishCarPark(f, b);
        int side = 0;
        for (const Gap& g : gapsOf(b)) furnishGap(f, g, b.i * 7 + b.j * 11 + 5 * side++);
    }
    // Speed limits on the ring road's outer kerb, facing the traffic of its outer lane.
    const float first = roadPosition(0), last = roadPosition(kRoads - 1);
    for (int b = 0; b + 1 < kRoads; ++b) {
        const float from = roadPosition(b), to = roadPosition(b + 1);
        f.signs.push_back(f.thing("Tabela", "sign_speed", {from + 16, 0, first - kKerbLine - 0.6f}, -90));
        f.signs.push_back(f.thing("Tabela", "sign_speed", {to - 16, 0, last + kKerbLine + 0.6f}, 90));
        f.signs.push_back(f.thing("Tabela", "sign_speed", {first - kKerbLine - 0.6f, 0, to - 16}, 180));
        f.signs.push_back(f.thing("Tabela", "sign_speed", {last + kKerbLine + 0.6f, 0, from + 16}, 0));
    }
    return f;
}

// The far city and the hills round the whole city, in eighths; the lit windows go to the night.
ordered_json skyline(ordered_json& nightWindows) {
    using namespace citygen;
    const float middle = (roadPosition(0) + roadPosition(kRoads - 1)) / 2;
    ordered_json parts = ordered_json::array();
    for (int k = 0; k < 8; ++k) {
        const ordered_json at = vec({middle, 0, middle});
        const ordered_json yaw = yawRotation(45.f * static_cast<float>(k));
        parts.push_back({{"name", "UzakSehir" + std::to_string(k + 1)}, {"position", at}, {"rotation", yaw},
                         {"components", {{{"type", "MeshRenderer"}, {"mesh", "skyline"}}}}});
        nightWindows.push_back({{"name", "UzakPencereler" + std::to_string(k + 1)}, {"position", at}, {"rotation", yaw},
                                {"components", {{{"type", "MeshRenderer"}, {"mesh", "skyline_windows"}, {"material", "WindowLit"}}}}});
    }
    return parts;
}

ordered_json walkers(const std::vector<citygen::Route>& routes, const std::vector<citygen::WalkerPlan>& plans) {
    ordered_json list = ordered_json::array();
    for (const auto& w : plans) {
        std::size_t n = 0;
        for (const auto& r : routes)
            if (r.name == w.route) n = r.points.size();
        ordered_json points = ordered_json::array();
        for (std::size_t i = 0; i < n; ++i)
            points.push_back("../../YayaYollari/" + w.route + "/N" + std::to_string((static_cast<std::size_t>(w.startIndex) + i) % n));
        list.push_back({{"prefab", "Yaya"},
                        {"name", w.name},
                        {"position", vec(w.position)},
                        {"rotation", yawRotation(w.yaw)},
                        {"components", {{{"type", "HumanWaypoint"}, {"maxSpeed", number(w.maxSpeed)}, {"waypoints", points}}}},
                        {"override", outfitOverride(w.outfit)}});
    }
    ordered_json paths = ordered_json::array();
    for (const auto& r : routes) {
        ordered_json points = ordered_json::array();
        for (std::size_t i = 0; i < r.points.size(); ++i)
            points.push_back({{"name", pointName(i)}, {"position", vec(r.points[i])}});
        paths.push_back({{"name", r.name}, {"children", points}});
    }
    return ordered_json::array({{{"name", "Yayalar"}, {"children", list}}, {{"name", "YayaYollari"}, {"children", paths}}});
}

// The road tiles' places, junctions first, with their yaw.
std::vector<std::pair<Vec3, float>> roadTiles(const std::vector<citygen::Junction>& junctions) {
    using namespace citygen;
    std::vector<std::pair<Vec3, float>> tiles;
    for (const Junction& j : junctions) tiles.push_back({j.centre, 0.f});
    const float tile = game::roadLayout().tileSize;
    for (const Segment& s : segments())
        for (int k = 1; k < kRoadSpacing / tile; ++k) {
            const float along = alongSegment(s, k);
            tiles.push_back({{roadPosition(s.road), 0, along}, 0.f});
            tiles.push_back({{along, 0, roadPosition(s.road)}, 90.f});
        }
    return tiles;
}

// The rain's wet sheen over every road tile.
ordered_json wetRoads() {
    ordered_json list = ordered_json::array();
    int n = 0;
    for (const auto& [at, yaw] : roadTiles(citygen::junctions())) {
        ordered_json o{{"name", "Islak" + std::to_string(++n)}, {"position", vec(at)}};
        if (yaw != 0) o["rotation"] = yawRotation(yaw);
        o["components"] = {{{"type", "MeshRenderer"}, {"mesh", "road_wet"}, {"material", "WetRoad"}}};
        list.push_back(o);
    }
    return {{"name", "CityWet"}, {"children", list}};
}

ordered_json city(const eng::MeshLibrary& meshes, Windows& windows) {
    const auto junctions = citygen::junctions();
    ordered_json lights = ordered_json::array();
    for (const auto& j : junctions) {
        if (!j.hasLights()) continue;
        ordered_json arms = ordered_json::array();
        for (const auto& arm : j.arms)
            for (auto& o : armLights(j, arm)) arms.push_back(o);
        lights.push_back({{"name", "Kavsak" + j.name}, {"children", arms}});
    }
    ordered_json children = roads(junctions);
    children.push_back({{"name", "Binalar"}, {"children", buildings(meshes, windows)}});
    children.push_back({{"name", "Isiklar"}, {"children", lights}});
    children.push_back({{"name", "Lambalar"}, {"children", streetLamps()}});
    const Furniture f = streetFurniture();
    for (const auto& [name, list] : {std::pair{"Agaclar", &f.trees}, {"Duraklar", &f.stops}, {"Bufeler", &f.kiosks},
                                     {"Banklar", &f.benches}, {"Tabelalar", &f.signs}, {"ParkArabalar", &f.cars},
                                     {"Parklar", &f.parks}})
        children.push_back({{"name", name}, {"children", *list}});
    children.push_back({{"name", "Ufuk"}, {"children", skyline(windows.night)}});
    const auto walkRoutes = citygen::walkRoutes();
    for (auto& group : walkers(walkRoutes, citygen::walkerPlans(walkRoutes))) children.push_back(group);
    return {{"name", "City"}, {"children", children}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: citygen CONTENT_DIR\n";
        return 2;
    }
    const std::string dir = argv[1];
    try {
        eng::MeshLibrary meshes;
        game::registerModels(meshes);
        const auto routes = citygen::carRoutes();
        Windows windows;
        const ordered_json town = city(meshes, windows);
        const bool ok = save(dir, "BotSedan", carPrefab(game::CarKind::Sedan, "BotSedan")) &&
                        save(dir, "BotTaxi", carPrefab(game::CarKind::Taxi, "BotTaxi")) &&
                        save(dir, "BotVan", carPrefab(game::CarKind::Van, "BotVan")) &&
                        save(dir, "BotCars", botCars(routes, citygen::carPlans(routes))) &&
                        save(dir, "SokakLambasi", streetLampPrefab()) && save(dir, "IsikDirek", lightPolePrefab()) &&
                        save(dir, "Yaya", walkerPrefab()) && save(dir, "City", town) &&
                        save(dir, "CityDay", {{"name", "CityDay"}, {"children", windows.day}}) &&
                        save(dir, "CityNight",
                             {{"name", "CityNight"}, {"components", {{{"type", "GeceIsiklari"}}}}, {"children", windows.night}}) &&
                        save(dir, "CityWet", wetRoads()) && save(dir, "ParkingCourses", citygen::parkingCourses()) &&
                        save(dir, "ParkingList", citygen::parkingList()) &&
                        save(dir, "CheckpointTracks", citygen::raceTracks());
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "citygen: " << e.what() << "\n";
        return 1;
    }
}
