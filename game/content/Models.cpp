/*
 * Registers the game's meshes and holds the measurements that go with them: where wheels, lamps,
 * seats and cameras sit on each car, and the layouts of the road, traffic light, street lamp and
 * garage. The layout functions build their tables on the first call and return references that
 * stay valid until the program ends. Positions are typed by hand, so a changed model shape needs
 * its numbers changed here too.
 */
#include "game/content/Models.h"

#include <stdexcept>

#include "game/content/ModelsCommon.h"

namespace game {

void registerModels(eng::MeshLibrary& library) {
    models::registerVehicles(library);
    models::registerWheelsAndSpoilers(library);
    models::registerStickers(library);
    models::registerCity(library);
    models::registerStreet(library);
    models::registerPeople(library);
    models::registerGarage(library);
    models::registerMissionMap(library);
}

namespace {

// The police car, taxi and sedan share one body shape, so they share the positions too.
CarLayout sedanLayout(const char* body, const char* glass, eng::Vec3 lightBar) {
    CarLayout l{};
    l.body = body;
    l.glass = glass;
    l.wheel = "wheel_0";
    l.wheelRadius = 0.33f;
    // A wheel's centre is as high as its radius, so the tyre just touches y = 0; change both
    // together.
    l.wheelFL = {-0.78f, 0.33f, 1.35f};
    l.wheelFR = {0.78f, 0.33f, 1.35f};
    l.wheelRL = {-0.78f, 0.33f, -1.35f};
    l.wheelRR = {0.78f, 0.33f, -1.35f};
    l.lightBar = lightBar;
    // Rear lamps run from the outside in: signals at 0.8, brakes at 0.6, reversing lamps at 0.4
    // from the middle.
    l.signalLeft = {-0.8f, 0.78f, -2.31f};
    l.signalRight = {0.8f, 0.78f, -2.31f};
    l.brakeLeft = {-0.6f, 0.78f, -2.31f};
    l.brakeRight = {0.6f, 0.78f, -2.31f};
    l.reverseLeft = {-0.4f, 0.78f, -2.31f};
    l.reverseRight = {0.4f, 0.78f, -2.31f};
    l.headLeft = {-0.6f, 0.7f, 2.3f};
    l.headRight = {0.6f, 0.7f, 2.3f};
    l.driverSeat = {-0.38f, 0.52f, -0.38f};
    l.steeringWheel = {-0.38f, 1.1f, 0.15f};
    l.steeringTilt = 25;
    l.interiorCamera = {-0.38f, 1.24f, -0.47f};
    l.mirror = {0, 1.32f, 0.14f};
    l.spoilerMount = {0, 0.91f, -2.1f};
    l.bodyCenter = {0, 0.87f, 0};
    // Half sizes, measured from bodyCenter: the box runs from 0.87 - 0.58 = 0.29 up to 1.45, the
    // height of the police light bar, and 2.33 to front and rear, just beyond the lamps.
    l.bodyHalfExtents = {0.9f, 0.58f, 2.33f};
    return l;
}

CarLayout vanLayout() {
    // The braces give every field a starting value, which matters for lightBar, as it is not set
    // below.
    CarLayout l{};
    l.body = "van_body";
    l.glass = "van_glass";
    l.wheel = "van_wheel";
    l.wheelRadius = 0.42f;
    l.wheelFL = {-0.86f, 0.42f, 2.1f};
    l.wheelFR = {0.86f, 0.42f, 2.1f};
    l.wheelRL = {-0.86f, 0.42f, -1.8f};
    l.wheelRR = {0.86f, 0.42f, -1.8f};
    // The lamps stand 2 cm outside the rear of the body box, which ends at z = -3.0.
    l.signalLeft = {-0.95f, 0.62f, -3.02f};
    l.signalRight = {0.95f, 0.62f, -3.02f};
    l.brakeLeft = {-0.75f, 0.62f, -3.02f};
    l.brakeRight = {0.75f, 0.62f, -3.02f};
    l.reverseLeft = {-0.52f, 0.62f, -3.02f};
    l.reverseRight = {0.52f, 0.62f, -3.02f};
    l.headLeft = {-0.75f, 0.85f, 3.0f};
    l.headRight = {0.75f, 0.85f, 3.0f};
    l.driverSeat = {-0.5f, 1.1f, 1.95f};
    l.steeringWheel = {-0.5f, 1.6f, 2.45f};
    l.steeringTilt = 40;
    l.interiorCamera = {-0.5f, 1.85f, 1.95f};
    l.mirror = {0, 2.1f, 2.62f};
    // On the roof's rear edge: the body box tops out at 1.58 + 1.17 = 2.75 and ends at -3.0.
    l.spoilerMount = {0, 2.75f, -3.0f};
    l.bodyCenter = {0, 1.58f, 0};
    l.bodyHalfExtents = {1.05f, 1.17f, 3.0f};
    return l;
}

CarLayout busLayout() {
    CarLayout l{};
    l.body = "bus_body";
    l.glass = "bus_glass";
    l.wheel = "bus_wheel";
    l.wheelRadius = 0.5f;
    l.wheelFL = {-1.02f, 0.5f, 3.4f};
    l.wheelFR = {1.02f, 0.5f, 3.4f};
    l.wheelRL = {-1.02f, 0.5f, -2.6f};
    l.wheelRR = {1.02f, 0.5f, -2.6f};
    l.signalLeft = {-1.12f, 0.9f, -5.52f};
    l.signalRight = {1.12f, 0.9f, -5.52f};
    l.brakeLeft = {-0.92f, 0.9f, -5.52f};
    l.brakeRight = {0.92f, 0.9f, -5.52f};
    l.reverseLeft = {-0.7f, 0.9f, -5.52f};
    l.reverseRight = {0.7f, 0.9f, -5.52f};
    l.headLeft = {-0.85f, 0.75f, 5.52f};
    l.headRight = {0.85f, 0.75f, 5.52f};
    l.driverSeat = {-0.75f, 1.1f, 4.55f};
    l.steeringWheel = {-0.75f, 1.55f, 4.95f};
    l.steeringTilt = 60;
    l.interiorCamera = {-0.75f, 2.0f, 4.5f};
    l.mirror = {0, 2.6f, 5.2f};
    l.spoilerMount = {0, 3.1f, -5.5f};
    l.bodyCenter = {0, 1.75f, 0};
    // The box spans 0.4 to 3.1 in height and 5.5 to front and rear, so the lamps at 5.52 stand
    // just outside it.
    l.bodyHalfExtents = {1.25f, 1.35f, 5.5f};
    return l;
}

}  // namespace

const CarLayout& carLayout(CarKind kind) {
    static const CarLayout police = sedanLayout("police_body", "sedan_glass", {0, 1.45f, -0.3f});
    // Taxi and sedan carry no light bar and pass zeros, so their lightBar is not a place to mount
    // one.
    static const CarLayout taxi = sedanLayout("taxi_body", "sedan_glass", {0, 0, 0});
    static const CarLayout sedan = sedanLayout("sedan_body", "sedan_glass", {0, 0, 0});
    static const CarLayout van = vanLayout();
    static const CarLayout bus = busLayout();
    switch (kind) {
        case CarKind::Police: return police;
        case CarKind::Taxi: return taxi;
        case CarKind::Sedan: return sedan;
        case CarKind::Van: return van;
        case CarKind::Bus: return bus;
    }
    // Reached only by a value outside the five kinds, such as one cast from a wrong number.
    throw std::invalid_argument("unknown car kind");
}

const LightBarLayout& policeLightBar() {
    // Eight lamps in a row across the bar, 14 cm apart, on top of its 6 cm base.
    static const LightBarLayout bar = [] {
        // Starts from the police car's own mount, so moving the bar there moves the lamps too:
        // 1.45 + 0.11 puts them at 1.56.
        const eng::Vec3 base = carLayout(CarKind::Police).lightBar + eng::Vec3(0, 0.11f, 0);
        const auto lamp = [&](int i) { return base + eng::Vec3(-0.49f + 0.14f * static_cast<float>(i), 0, 0); };
        // Lamps 0 to 2 are the left group, x from -0.49 to -0.21, and 5 to 7 mirror them on the
        // right. The middle pair, at -0.07 and 0.07, comes last, as the field order asks.
        return LightBarLayout{{lamp(0), lamp(1), lamp(2)}, {lamp(5), lamp(6), lamp(7)}, {lamp(3), lamp(4)}};
    }();
    return bar;
}

const RoadLayout& roadLayout() {
    // Values are given by position, so reordering the fields of RoadLayout would silently change
    // their meaning.
    static const RoadLayout road{20, 3.5f, 2, 7, 0.15f, 7.4f, 9.4f};
    return road;
}

const TrafficLightLayout& trafficLightLayout() {
    // Three points one above another, 0.33 apart, all 0.16 in front of the origin.
    static const TrafficLightLayout light{{0, 3.88f, 0.16f}, {0, 3.55f, 0.16f}, {0, 3.22f, 0.16f}};
    return light;
}

const StreetLampLayout& streetLampLayout() {
    static const StreetLampLayout lamp{{0, 6.88f, 1.6f}};
    return lamp;
}

const GarageLayout& garageLayout() {
    // The last four points form a square, 4 to each side of the middle at height 5.9.
    static const GarageLayout garage{{0, 0.12f, 0}, 3.2f, {{{-4, 5.9f, -4}, {4, 5.9f, -4}, {-4, 5.9f, 4}, {4, 5.9f, 4}}}};
    return garage;
}

}  // namespace game
