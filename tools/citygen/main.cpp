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

ordered_json meshPart(const std::string& mesh) { return {{{"type", "MeshRenderer"}, {"mesh", mesh}}}; }

// A walker in parts that the walk cycle swings: legs at the hips, arms at the shoulders.
ordered_json walkerPrefab() {
    const std::string outfit = "pedestrian_1";
    ordered_json arms = ordered_json::array();
    for (const auto& [name, x] : {std::pair{"ArmL", -0.27}, std::pair{"ArmR", 0.27}})
        arms.push_back({{"name", name}, {"position", {x, 1.44, 0}}, {"components", meshPart(outfit + "_arm")}});
    ordered_json children = ordered_json::array({{{"name", "Body"}, {"components", meshPart(outfit + "_body")}, {"children", arms}}});
    for (const auto& [name, x] : {std::pair{"LegL", -0.1}, std::pair{"LegR", 0.1}})
        children.push_back({{"name", name}, {"position", {x, 0.92, 0}}, {"components", meshPart(outfit + "_leg")}});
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

// The clothes of one walker: each part's mesh of that outfit.
ordered_json outfitOverride(const std::string& outfit) {
    return {{"Body", {{"components", meshPart(outfit + "_body")}}},
            {"Body/ArmL", {{"components", meshPart(outfit + "_arm")}}},
            {"Body/ArmR", {{"components", meshPart(outfit + "_arm")}}},
            {"LegL", {{"components", meshPart(outfit + "_leg")}}},
            {"LegR", {{"components", meshPart(outfit + "_leg")}}}};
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

ordered_json roads(const std::vector<citygen::Junction>& junctions) {
    using namespace citygen;
    ordered_json tiles = ordered_json::array();
    for (const Junction& j : junctions)
        tiles.push_back(mesh("Kavsak" + std::to_string(j.ix) + std::to_string(j.iz), "road_junction", j.centre));
    const float tile = game::roadLayout().tileSize;
    int n = 0;
    for (int a = 0; a < kRoads; ++a)
        for (int b = 0; b + 1 < kRoads; ++b)
            for (int k = 1; k < kRoadSpacing / tile; ++k) {
                const float along = roadPosition(b) + tile * static_cast<float>(k);
                ordered_json z = mesh("Yol" + std::to_string(++n), "road_straight", {roadPosition(a), 0, along});
                ordered_json x = mesh("Yol" + std::to_string(++n), "road_straight", {along, 0, roadPosition(a)});
                x["rotation"] = yawRotation(90);
                tiles.push_back(z);
                tiles.push_back(x);
            }
    // The ground, and raised pavement under every block and along the outside of the ring road.
    ordered_json ground{{"name", "Zemin"},
                        {"components",
                         {{{"type", "MeshRenderer"}, {"mesh", "ground"}}, box({0, -1, 0}, {1000, 2, 1000})}}};
    ordered_json pavements = ordered_json::array();
    const float edge = game::roadLayout().roadHalfWidth, top = game::roadLayout().kerbHeight;
    auto slab = [&](const std::string& name, float x0, float x1, float z0, float z1) {
        pavements.push_back({{"name", name},
                             {"position", vec({(x0 + x1) / 2, 0, (z0 + z1) / 2})},
                             {"components", {box({0, (top - 1) / 2, 0}, {x1 - x0, top + 1, z1 - z0})}}});
    };
    for (int i = 0; i + 1 < kRoads; ++i)
        for (int j = 0; j + 1 < kRoads; ++j) {
            slab("Ada" + std::to_string(i) + std::to_string(j), roadPosition(i) + edge, roadPosition(i + 1) - edge,
                 roadPosition(j) + edge, roadPosition(j + 1) - edge);
            // The outer pavement strips of the ring road.
            const float lo = roadPosition(0) - tile / 2, hi = roadPosition(kRoads - 1) + tile / 2;
            if (j == 0) {
                const float x0 = roadPosition(i) + edge, x1 = roadPosition(i + 1) - edge;
                slab("KenarG" + std::to_string(i), x0, x1, lo, roadPosition(0) - edge);
                slab("KenarK" + std::to_string(i), x0, x1, roadPosition(kRoads - 1) + edge, hi);
                slab("KenarB" + std::to_string(i), lo, roadPosition(0) - edge, x0, x1);
                slab("KenarD" + std::to_string(i), roadPosition(kRoads - 1) + edge, hi, x0, x1);
            }
        }
    ordered_json paving = ordered_json::array();
    for (int i = 0; i + 1 < kRoads; ++i)
        for (int j = 0; j + 1 < kRoads; ++j)
            for (int a = 1; a <= 3; ++a)
                for (int b = 1; b <= 3; ++b)
                    paving.push_back(mesh("Kaldirim" + std::to_string(i) + std::to_string(j) + std::to_string(a) +
                                              std::to_string(b),
                                          "pavement",
                                          {roadPosition(i) + tile * static_cast<float>(a), 0,
                                           roadPosition(j) + tile * static_cast<float>(b)}));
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
    int n = 0;
    for (int j = 0; j + 1 < kRoads; ++j)
        for (int i = 0; i + 1 < kRoads; ++i)
            for (int q = 0; q < 4; ++q) {
                const std::string style = styles[(n * 5 + i + 2 * j) % std::size(styles)];
                const Bounds shell = boundsOf(meshes, style);
                // A quarter of the block each, the front to the road on its side of the block and
                // standing back from the pavement the people walk on.
                const int qx = q % 2, qz = q / 2;
                const float x = roadPosition(i) + kRoadSpacing * (qx ? 0.75f : 0.25f);
                const float z = qz ? roadPosition(j + 1) - kBuildingSetBack - shell.max.z
                                   : roadPosition(j) + kBuildingSetBack + shell.max.z;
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
    return list;
}

ordered_json streetLamps() {
    using namespace citygen;
    ordered_json lamps = ordered_json::array();
    const float tile = game::roadLayout().tileSize;
    int n = 0;
    for (int a = 0; a < kRoads; ++a)
        for (int b = 0; b + 1 < kRoads; ++b)
            for (int k = 1; k < kRoadSpacing / tile; ++k) {
                const float along = roadPosition(b) + tile * static_cast<float>(k);
                const float side = (k + a + b) % 2 ? 1.f : -1.f;
                // On the pavement by the kerb, its arm reaching out over the road.
                lamps.push_back({{"prefab", "SokakLambasi"},
                                 {"name", "Lamba" + std::to_string(++n)},
                                 {"position", vec({roadPosition(a) + side * 7.6f, kPavementTop, along})},
                                 {"rotation", yawRotation(side > 0 ? -90.f : 90.f)}});
                lamps.push_back({{"prefab", "SokakLambasi"},
                                 {"name", "Lamba" + std::to_string(++n)},
                                 {"position", vec({along, kPavementTop, roadPosition(a) - side * 7.6f})},
                                 {"rotation", yawRotation(side > 0 ? 0.f : 180.f)}});
            }
    return lamps;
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
                        {"override", outfitOverride(w.mesh)}});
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
    for (int a = 0; a < kRoads; ++a)
        for (int b = 0; b + 1 < kRoads; ++b)
            for (int k = 1; k < kRoadSpacing / tile; ++k) {
                const float along = roadPosition(b) + tile * static_cast<float>(k);
                tiles.push_back({{roadPosition(a), 0, along}, 0.f});
                tiles.push_back({{along, 0, roadPosition(a)}, 90.f});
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
        lights.push_back({{"name", "Kavsak" + std::to_string(j.ix) + std::to_string(j.iz)}, {"children", arms}});
    }
    ordered_json children = roads(junctions);
    children.push_back({{"name", "Binalar"}, {"children", buildings(meshes, windows)}});
    children.push_back({{"name", "Isiklar"}, {"children", lights}});
    children.push_back({{"name", "Lambalar"}, {"children", streetLamps()}});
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
