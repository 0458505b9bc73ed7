// Pedestrians and the police officer, standing and seated at the wheel.
#include <string>

#include "game/content/Models.h"
#include "game/content/ModelsCommon.h"

namespace game::models {
namespace {

using eng::MeshBuilder;
using eng::Vec3;

struct Outfit {
    eng::Color shirt, trousers, skin, hair, shoes;
};

void head(MeshBuilder& b, Vec3 centre, const Outfit& o) {
    b.setColor(o.skin);
    b.cylinder(centre - Vec3(0, 0.17f, 0), {0, 0.08f, 0}, 0.05f, 6);  // neck
    b.box(centre, {0.2f, 0.24f, 0.22f}, 0.05f);
    b.setColor(o.hair);
    b.box(centre + Vec3(0, 0.1f, -0.015f), {0.21f, 0.06f, 0.22f}, 0.02f);
    b.setColor(kBlack);
    for (float x : {-0.045f, 0.045f}) b.box(centre + Vec3(x, 0.02f, 0.11f), {0.03f, 0.025f, 0.005f});
    b.setColor(o.hair);
    for (float x : {-0.045f, 0.045f}) b.box(centre + Vec3(x, 0.05f, 0.11f), {0.045f, 0.012f, 0.006f});  // brows
    b.setColor({o.skin.r * 0.85f, o.skin.g * 0.8f, o.skin.b * 0.8f, 1});
    b.box(centre + Vec3(0, -0.01f, 0.115f), {0.03f, 0.05f, 0.02f});  // nose
    b.setColor(rgb(150, 70, 65));
    b.box(centre + Vec3(0, -0.06f, 0.11f), {0.07f, 0.015f, 0.006f});  // mouth
}

// The walking figure in parts, each with its joint at the origin, so that an animation swings
// the legs at the hips and the arms at the shoulders. Put together at those joints they stand
// as `standing` does.
constexpr float kHipHeight = 0.92f;
constexpr float kShoulderHeight = 1.44f;
constexpr float kShoulderX = 0.27f;

void walkerBody(MeshBuilder& b, const Outfit& o) {
    b.setColor(o.trousers);
    b.box({0, 0.96f, 0}, {0.36f, 0.16f, 0.2f}, 0.03f);
    b.setColor(o.shirt);
    b.taperedBox({0, 1.02f, 0}, {0.36f, 0.2f}, {0.44f, 0.23f}, 0.44f);
    head(b, {0, 1.62f, 0}, o);
}

void walkerLeg(MeshBuilder& b, const Outfit& o) {
    b.setColor(o.shoes);
    b.box({0, 0.04f - kHipHeight, 0.03f}, {0.11f, 0.08f, 0.26f}, 0.02f);
    b.setColor(o.trousers);
    b.taperedBox({0, 0.08f - kHipHeight, 0}, {0.12f, 0.14f}, {0.15f, 0.17f}, 0.84f);
}

void walkerArm(MeshBuilder& b, const Outfit& o) {
    const float drop = 1.08f - kShoulderHeight;
    b.setColor(o.shirt);
    b.beam({0, 0, 0}, {0.016f, drop, 0.01f}, {0.1f, 0.11f});
    b.setColor(o.skin);
    b.beam({0.016f, drop + 0.02f, 0.01f}, {0.022f, 0.8f - kShoulderHeight, 0.03f}, {0.08f, 0.09f});
}

void addWalker(eng::MeshLibrary& library, const std::string& name, const Outfit& o) {
    MeshBuilder body, leg, arm;
    walkerBody(body, o);
    walkerLeg(leg, o);
    walkerArm(arm, o);
    addMesh(library, name + "_body", body);
    addMesh(library, name + "_leg", leg);
    addMesh(library, name + "_arm", arm);
}

// Standing in a relaxed pose, 1.75 m to the top of the hair.
void standing(MeshBuilder& b, const Outfit& o) {
    for (float x : {-0.1f, 0.1f}) {
        b.setColor(o.shoes);
        b.box({x, 0.04f, 0.03f}, {0.11f, 0.08f, 0.26f}, 0.02f);
        b.setColor(o.trousers);
        b.taperedBox({x, 0.08f, 0}, {0.12f, 0.14f}, {0.15f, 0.17f}, 0.84f);
    }
    b.box({0, 0.96f, 0}, {0.36f, 0.16f, 0.2f}, 0.03f);
    b.setColor(o.shirt);
    b.taperedBox({0, 1.02f, 0}, {0.36f, 0.2f}, {0.44f, 0.23f}, 0.44f);
    for (float x : {-0.27f, 0.27f}) {
        b.beam({x, 1.44f, 0}, {x * 1.06f, 1.08f, 0.01f}, {0.1f, 0.11f});
        b.setColor(o.skin);
        b.beam({x * 1.06f, 1.1f, 0.01f}, {x * 1.08f, 0.8f, 0.03f}, {0.08f, 0.09f});
        b.setColor(o.shirt);
    }
    head(b, {0, 1.62f, 0}, o);
}

const Outfit kPedestrians[] = {
    {rgb(200, 55, 50), rgb(60, 80, 120), rgb(235, 195, 160), rgb(90, 60, 35), rgb(40, 35, 30)},
    {rgb(40, 150, 150), rgb(50, 52, 58), rgb(190, 140, 100), rgb(25, 22, 20), rgb(230, 230, 230)},
    {rgb(235, 190, 50), rgb(170, 150, 110), rgb(120, 80, 55), rgb(20, 18, 16), rgb(90, 60, 40)},
    {rgb(120, 70, 160), rgb(25, 25, 28), rgb(240, 205, 175), rgb(200, 170, 100), rgb(40, 40, 45)},
    {rgb(90, 160, 70), rgb(110, 70, 50), rgb(210, 165, 125), rgb(150, 150, 150), rgb(60, 45, 30)},
};

const Outfit kOfficer{rgb(30, 40, 75), rgb(25, 32, 60), rgb(225, 185, 150), rgb(40, 30, 25), kBlack};

// Peaked cap and duty belt on top of the plain figure.
void uniform(MeshBuilder& b, Vec3 headCentre, Vec3 waist) {
    b.setColor(kOfficer.shirt);
    b.cylinder(headCentre + Vec3(0, 0.09f, -0.01f), {0, 0.05f, 0}, 0.125f, 10);
    b.setColor(kBlack);
    b.box(headCentre + Vec3(0, 0.09f, 0.12f), {0.2f, 0.015f, 0.09f});
    b.setColor(rgb(230, 230, 230));
    b.cylinder(headCentre + Vec3(0, 0.09f, -0.01f), {0, 0.015f, 0}, 0.127f, 10);
    b.setColor(kBlack);
    b.box(waist, {0.4f, 0.06f, 0.23f});
    b.setColor(rgb(200, 170, 60));
    b.box(waist + Vec3(0.1f, 0.08f, 0.11f), {0.06f, 0.07f, 0.01f});  // badge
}

void officerStanding(eng::MeshLibrary& library) {
    MeshBuilder b;
    standing(b, kOfficer);
    uniform(b, {0, 1.62f, 0}, {0, 1.02f, 0});
    addMesh(library, "officer", b);
    MeshBuilder body, leg, arm;
    walkerBody(body, kOfficer);
    uniform(body, {0, 1.62f, 0}, {0, 1.02f, 0});
    walkerLeg(leg, kOfficer);
    walkerArm(arm, kOfficer);
    addMesh(library, "officer_body", body);
    addMesh(library, "officer_leg", leg);
    addMesh(library, "officer_arm", arm);
}

// Sitting on the origin (the seat cushion), leaning back like the seat, hands on the wheel.
// Returns the centre of the head, where headgear goes.
Vec3 seated(MeshBuilder& b, const Outfit& o) {
    const CarLayout& car = carLayout(CarKind::Police);
    const Vec3 wheel = car.steeringWheel - car.driverSeat;
    const Vec3 hips(0, 0.1f, -0.09f);
    const Vec3 up = eng::angleAxis(-12, eng::kRight) * eng::kUp;
    for (float x : {-0.1f, 0.1f}) {
        b.setColor(o.trousers);
        b.beam({x, hips.y, hips.z}, {x, 0.12f, 0.4f}, {0.15f, 0.16f});
        // Shins stay short so the feet end inside the car body, not under its sills.
        b.beam({x, 0.12f, 0.4f}, {x, -0.12f, 0.52f}, {0.13f, 0.14f});
        b.setColor(o.shoes);
        b.box({x, -0.15f, 0.58f}, {0.11f, 0.08f, 0.26f}, 0.02f);
    }
    b.setColor(o.shirt);
    b.beam(hips, hips + 0.48f * up, {0.4f, 0.22f});
    const Vec3 shoulders = hips + 0.45f * up;
    for (float x : {-1.f, 1.f}) {
        const Vec3 hand = wheel + Vec3(x * 0.16f, 0.02f, -0.03f);
        const Vec3 elbow = (shoulders + Vec3(x * 0.24f, 0, 0) + hand) / 2.f + Vec3(x * 0.06f, -0.12f, 0);
        b.setColor(o.shirt);
        b.beam(shoulders + Vec3(x * 0.24f, 0, 0), elbow, {0.1f, 0.1f});
        b.beam(elbow, hand, {0.09f, 0.09f});
        b.setColor(o.skin);
        b.box(hand, {0.07f, 0.09f, 0.08f}, 0.02f);
    }
    const Vec3 headCentre = hips + 0.62f * up;
    head(b, headCentre, o);
    return headCentre;
}

void officerSeated(eng::MeshLibrary& library) {
    MeshBuilder b;
    const Vec3 headCentre = seated(b, kOfficer);
    const Vec3 hips(0, 0.1f, -0.09f);
    uniform(b, headCentre, hips + Vec3(0, 0.04f, 0));
    addMesh(library, "officer_seated", b);
}

// The four drivers a player picks from in the garage. Each differs at a glance: colours,
// headgear and hair.
struct Driver {
    Outfit outfit;
    void (*dress)(MeshBuilder&, Vec3 headCentre, Vec3 chest);
};

void patrolDress(MeshBuilder& b, Vec3 headCentre, Vec3 chest) {
    uniform(b, headCentre, chest - Vec3(0, 0.38f, 0));
}

// No cap; hair gathered into a bun at the back.
void sergeantDress(MeshBuilder& b, Vec3 headCentre, Vec3 chest) {
    b.setColor(rgb(70, 40, 25));
    b.box(headCentre + Vec3(0, 0.04f, -0.1f), {0.2f, 0.2f, 0.06f}, 0.02f);
    b.sphere(headCentre + Vec3(0, 0.05f, -0.16f), 0.06f, 8, 5);
    b.setColor(rgb(200, 170, 60));
    b.box(chest + Vec3(-0.1f, 0.02f, 0.11f), {0.07f, 0.05f, 0.01f});  // badge
}

// White peaked cap and a high-visibility vest.
void trafficDress(MeshBuilder& b, Vec3 headCentre, Vec3 chest) {
    b.setColor(rgb(245, 245, 245));
    b.cylinder(headCentre + Vec3(0, 0.09f, -0.01f), {0, 0.06f, 0}, 0.128f, 10);
    b.setColor(kBlack);
    b.box(headCentre + Vec3(0, 0.09f, 0.12f), {0.2f, 0.015f, 0.09f});
    b.setColor(rgb(215, 250, 40));
    b.box(chest + Vec3(0, -0.08f, 0), {0.43f, 0.3f, 0.25f});
    b.setColor(rgb(220, 220, 220));
    b.box(chest + Vec3(0, -0.14f, 0), {0.44f, 0.04f, 0.26f});
}

// Plain-clothes detective: brimmed hat, grey beard, long coat.
void detectiveDress(MeshBuilder& b, Vec3 headCentre, Vec3 chest) {
    b.setColor(rgb(60, 45, 35));
    b.cylinder(headCentre + Vec3(0, 0.1f, 0), {0, 0.012f, 0}, 0.2f, 12);
    b.cylinder(headCentre + Vec3(0, 0.1f, 0), {0, 0.1f, 0}, 0.12f, 10);
    b.setColor(rgb(150, 150, 150));
    b.box(headCentre + Vec3(0, -0.08f, 0.09f), {0.19f, 0.1f, 0.06f}, 0.02f);
    b.setColor(rgb(150, 120, 80));
    b.box(chest + Vec3(0, -0.2f, 0), {0.46f, 0.55f, 0.26f}, 0.02f);
}

const Driver kDrivers[] = {
    {kOfficer, patrolDress},
    {{rgb(120, 170, 215), rgb(25, 32, 60), rgb(175, 125, 90), rgb(70, 40, 25), kBlack}, sergeantDress},
    {{rgb(30, 40, 75), rgb(30, 30, 34), rgb(240, 205, 175), rgb(200, 160, 90), kBlack}, trafficDress},
    {{rgb(235, 235, 225), rgb(70, 60, 50), rgb(215, 170, 135), rgb(150, 150, 150), rgb(80, 50, 30)}, detectiveDress},
};

void drivers(eng::MeshLibrary& library) {
    const Vec3 up = eng::angleAxis(-12, eng::kRight) * eng::kUp;
    int n = 0;
    for (const Driver& d : kDrivers) {
        ++n;
        MeshBuilder standingFigure;
        standing(standingFigure, d.outfit);
        d.dress(standingFigure, {0, 1.62f, 0}, {0, 1.4f, 0});
        addMesh(library, "driver_" + std::to_string(n), standingFigure);
        MeshBuilder seatedFigure;
        const Vec3 headCentre = seated(seatedFigure, d.outfit);
        d.dress(seatedFigure, headCentre, Vec3(0, 0.1f, -0.09f) + 0.42f * up);
        addMesh(library, "driver_seated_" + std::to_string(n), seatedFigure);
    }
}

}  // namespace

void registerPeople(eng::MeshLibrary& library) {
    int n = 0;
    for (const Outfit& o : kPedestrians) {
        MeshBuilder b;
        standing(b, o);
        const std::string name = "pedestrian_" + std::to_string(++n);
        addMesh(library, name, b);
        addWalker(library, name, o);
    }
    officerStanding(library);
    officerSeated(library);
    drivers(library);
}

}  // namespace game::models
