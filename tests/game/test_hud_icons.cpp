// The HUD's icon sheet as painted: each picture whole in its own cell, its edges smoothed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/render/TextureLibrary.h"
#include "game/vehicle/HudIcons.h"

namespace {

using game::HudIcon;

// Holds the library and a pointer to the sheet inside it, so the pointer is good only while the
// Sheet lives. It stays null if the sheet was not registered, which is why the tests assert it
// before calling at().
struct Sheet {
    eng::TextureLibrary textures;
    const eng::TextureData* data = nullptr;
    Sheet() {
        game::registerHudIcons(textures);
        data = textures.find(game::kHudIcons);
    }
    // The pixel under a point of one picture, in that picture's own 0..1 square.
    const std::uint8_t* at(HudIcon icon, eng::Vec2 p) const {
        // The rectangle is in shares of the whole sheet: corner in x and y, size in z and w. A
        // cell starting at 0.25 and 0.25 wide puts p.x = 0.5 at 0.375, column 192 of 512.
        const eng::Vec4 r = game::hudIconRect(icon);
        const int x = int((r.x + p.x * r.z) * float(data->width));
        const int y = int((r.y + p.y * r.w) * float(data->height));
        // Rows lie one after another with four bytes to a pixel.
        return &data->pixels[(std::size_t(y) * std::size_t(data->width) + std::size_t(x)) * 4];
    }
};

std::string rgb(const std::uint8_t* p) {
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
}

// One step of 255 either way is allowed for rounding: 0.95 is 242.25, so 241 to 243 pass. Alpha
// must be exactly 255.
bool near(const std::uint8_t* p, eng::Color c) {
    return std::abs(p[0] - std::lround(c.r * 255)) <= 1 && std::abs(p[1] - std::lround(c.g * 255)) <= 1 &&
           std::abs(p[2] - std::lround(c.b * 255)) <= 1 && p[3] == 255;
}

const eng::Color kPlate{0.95f, 0.96f, 0.98f, 1}, kGreen{0.1f, 0.62f, 0.25f, 1}, kInk{0.1f, 0.14f, 0.27f, 1};

struct Spot {
    const char* what;
    HudIcon icon;
    eng::Vec2 point;
    eng::Color colour;
};

TEST(HudIcons, EachPictureShowsWholeInItsCell) {
    const Sheet sheet;
    ASSERT_NE(sheet.data, nullptr);
    ASSERT_EQ(sheet.data->width, 512);
    ASSERT_EQ(sheet.data->height, 512);
    // The right arrow's points are the left one's with x taken from 1: 0.3 becomes 0.7 and 0.75
    // becomes 0.25.
    const Spot spots[] = {
        {"the plate behind the left arrow", HudIcon::SignalLeft, {0.05f, 0.05f}, kPlate},
        {"the left arrow's head", HudIcon::SignalLeft, {0.3f, 0.5f}, kGreen},
        {"the left arrow's tail", HudIcon::SignalLeft, {0.75f, 0.5f}, kGreen},
        {"the right arrow's head, mirrored", HudIcon::SignalRight, {0.7f, 0.5f}, kGreen},
        {"the right arrow's tail, mirrored", HudIcon::SignalRight, {0.25f, 0.5f}, kGreen},
        {"siren 1's upward flash", HudIcon::Siren1, {0.45f, 0.22f}, {0.12f, 0.36f, 0.9f, 1}},
        {"siren 2's digit", HudIcon::Siren2, {0.79f, 0.68f}, kInk},
        {"between siren 2's flashes", HudIcon::Siren2, {0.37f, 0.2f}, kPlate},
        {"the handbrake's grip", HudIcon::Handbrake, {0.66f, 0.5f}, {0.13f, 0.14f, 0.16f, 1}},
        {"the gas pedal's rim", HudIcon::Gas, {0.05f, 0.5f}, {0.66f, 0.69f, 0.74f, 1}},
    };
    // The message prints the colour found, so a failure shows whether the point hit a neighbouring
    // shape or just a wrong shade.
    for (const Spot& s : spots) EXPECT_TRUE(near(sheet.at(s.icon, s.point), s.colour)) << s.what << ": " << rgb(sheet.at(s.icon, s.point));
}

TEST(HudIcons, SlantedEdgesBlendIntoThePlate) {
    const Sheet sheet;
    ASSERT_NE(sheet.data, nullptr);
    // Across the left arrow's upper slant: plate, then pixels part green, then green.
    int blended = 0;
    // Steps of 1/128 of the picture give about 26 samples along one row.
    for (float x = 0.25f; x < 0.45f; x += 1.f / 128) {
        const std::uint8_t* p = sheet.at(HudIcon::SignalLeft, {x, 0.3f});
        // A pixel that is neither colour is a mix of the two; a hard edge would have none.
        if (!near(p, kPlate) && !near(p, kGreen)) ++blended;
    }
    EXPECT_GE(blended, 1) << "the edge is hard";
}

}  // namespace
