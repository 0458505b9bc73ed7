// The garage showroom the menu shows the car in.
#include <cmath>

#include "game/content/Models.h"
#include "game/content/ModelsCommon.h"

namespace game::models {
namespace {

using eng::MeshBuilder;
using eng::Vec2;
using eng::Vec3;

// Distance from the middle of the room to a wall, so the floor is 24 m square.
constexpr float kRoomHalf = 12;
constexpr float kRoomHeight = 6;

// Rectangle on the inside of a wall, facing into the room along normal.
void wallRect(MeshBuilder& b, Vec3 centre, Vec3 normal, Vec2 size) {
    // The corner order below makes the quad face along normal, into the room. Passing an outward
    // normal would turn it away from the viewer.
    const Vec3 along = glm::cross(eng::kUp, normal) * (size.x / 2), up(0, size.y / 2, 0);
    b.quad(centre - along - up, centre + along - up, centre + along + up, centre - along + up);
}

void garageFloor(eng::MeshLibrary& library) {
    MeshBuilder b;
    b.setColor(rgb(58, 60, 66));
    b.plane({0, 0, 0}, {2 * kRoomHalf, 2 * kRoomHalf});
    b.setColor(rgb(80, 83, 90));
    // Starts 2 m in from the wall, so the seams run from -10 to 10 and none lies against a wall.
    // They are 3 mm above the floor to stay visible.
    for (float at = -kRoomHalf + 2; at < kRoomHalf; at += 2) {
        b.plane({at, 0.003f, 0}, {0.03f, 2 * kRoomHalf});
        b.plane({0, 0.003f, at}, {2 * kRoomHalf, 0.03f});
    }
    addMesh(library, "garage_floor", b);
}

void walls(eng::MeshLibrary& library) {
    const Vec3 normals[] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}};
    MeshBuilder b;
    for (const Vec3& n : normals) {
        // A wall stands opposite to the way it faces: the one with normal +Z is at z = -12.
        const Vec3 wall = -n * kRoomHalf;
        b.setColor(rgb(200, 202, 205));
        wallRect(b, wall + Vec3(0, kRoomHeight / 2, 0), n, {2 * kRoomHalf, kRoomHeight});
        b.setColor(rgb(70, 74, 82));
        wallRect(b, wall + Vec3(0, 0.6f, 0) + n * 0.01f, n, {2 * kRoomHalf, 1.2f});
        b.setColor(kPoliceBlue);
        // Spans 1.25 to 1.45 m, clear of the dark band that ends at 1.2 m, so both can stand 1 cm
        // off the wall.
        wallRect(b, wall + Vec3(0, 1.35f, 0) + n * 0.01f, n, {2 * kRoomHalf, 0.2f});
    }
    // Roller door behind the car and tool cabinets along the side walls.
    b.setColor(rgb(150, 155, 160));
    // Set 2 cm off the wall, in front of the painted bands at 1 cm, with the ribs at 3 cm in front
    // of the door.
    wallRect(b, {0, 2.3f, -kRoomHalf + 0.02f}, {0, 0, 1}, {6, 4.6f});
    b.setColor(rgb(120, 125, 130));
    for (float y = 0.3f; y < 4.6f; y += 0.3f) wallRect(b, {0, y, -kRoomHalf + 0.03f}, {0, 0, 1}, {6, 0.03f});
    for (float side : {-1.f, 1.f}) {
        for (int i = 0; i < 4; ++i) {
            // Cabinets 2 m long at a spacing of 2.2 m leave 0.2 m between them. Their centres run
            // from -6 to 0.6.
            const float z = -6 + 2.2f * static_cast<float>(i);
            b.setColor(rgb(180, 40, 40));
            b.box({side * (kRoomHalf - 0.35f), 0.5f, z}, {0.7f, 1, 2});
            b.setColor(kTrim);
            b.box({side * (kRoomHalf - 0.35f), 1.02f, z}, {0.72f, 0.04f, 2.02f});
        }
    }
    b.setColor(rgb(225, 226, 228));
    // This corner order makes the ceiling face down into the room.
    b.quad({-kRoomHalf, kRoomHeight, -kRoomHalf}, {kRoomHalf, kRoomHeight, -kRoomHalf},
           {kRoomHalf, kRoomHeight, kRoomHalf}, {-kRoomHalf, kRoomHeight, kRoomHalf});
    addMesh(library, "garage_walls", b);
}

void turntable(eng::MeshLibrary& library) {
    const GarageLayout& g = garageLayout();
    // The height comes from the car's position, so the car stands on the plate whatever the layout
    // says.
    const float top = g.carPosition.y;
    MeshBuilder b;
    b.setColor(rgb(150, 153, 158));
    b.cylinder({0, 0, 0}, {0, top, 0}, g.turntableRadius, 32);
    b.setColor(rgb(90, 93, 98));
    // Rises 2 mm above the plate and is 3 percent smaller, which leaves a lighter rim showing.
    b.cylinder({0, 0, 0}, {0, top + 0.002f, 0}, g.turntableRadius * 0.97f, 32);
    b.setColor(rgb(120, 123, 128));
    for (int i = 0; i < 8; ++i) {
        const float a = glm::radians(45.f * static_cast<float>(i));
        const Vec3 out(std::sin(a), 0, std::cos(a));
        // The spokes begin 0.4 m out so they do not pile up in the middle, and stop short of the
        // rim.
        b.beam(Vec3(0, top + 0.004f, 0) + out * 0.4f, Vec3(0, top + 0.004f, 0) + out * (g.turntableRadius * 0.95f),
               {0.05f, 0.004f});
    }
    addMesh(library, "garage_turntable", b);
}

void lights(eng::MeshLibrary& library) {
    MeshBuilder b;
    b.setColor(rgb(255, 250, 240));
    // Takes x and z from the layout but the height from the room, so the panels stay 2 cm below
    // the ceiling wherever the point lights hang.
    for (const Vec3& at : garageLayout().ceilingLights) b.box({at.x, kRoomHeight - 0.05f, at.z}, {1.2f, 0.06f, 2.4f});
    addMesh(library, "garage_lights", b);
}

}  // namespace

void registerGarage(eng::MeshLibrary& library) {
    garageFloor(library);
    walls(library);
    turntable(library);
    lights(library);
}

}  // namespace game::models
