/*
 * Registers a painter for each shop picture, which builds a small scene from named meshes and has
 * the engine's picture renderer draw it. forEachPicture pairs every picture name with its Shot,
 * pictureFrame turns the Shot into a frame, and placeholder stands in when there is no renderer or
 * it returns no pixels.
 */
#include "game/garage/ShopPictures.h"

#include <vector>

#include "engine/app/Engine.h"
#include "engine/render/RenderFrame.h"
#include "game/content/Models.h"

namespace game {

namespace {

constexpr eng::Color kBackdrop{0.22f, 0.26f, 0.36f, 1};

struct Shot {
    std::vector<std::string> meshes;
    eng::Vec3 eye, target;
    float fieldOfView;
};

eng::RenderFrame pictureFrame(const eng::MeshLibrary& meshes, const Shot& shot) {
    eng::RenderFrame frame;
    frame.camera.position = shot.eye;
    // The camera looks along target minus eye; for a sticker that is (0, 0.7, 0) - (9.5, 1.4, 0) =
    // (-9.5, -0.7, 0).
    frame.camera.rotation = eng::lookRotation(shot.target - shot.eye);
    frame.camera.fieldOfView = shot.fieldOfView;
    // The same colour at top and horizon gives an even background, matching the placeholder's.
    frame.environment.skyTop = kBackdrop;
    frame.environment.skyHorizon = kBackdrop;
    frame.environment.ambient = {0.55f, 0.56f, 0.6f, 1};
    for (const std::string& name : shot.meshes) {
        eng::DrawItem item;
        item.mesh = meshes.find(name);
        frame.draws.push_back(item);
    }
    return frame;
}

// One pixel of four bytes. The cast drops the fraction, so the backdrop becomes 56, 66, 91, 255.
eng::TextureData placeholder() {
    eng::TextureData picture{1, 1, {}};
    for (float channel : {kBackdrop.r, kBackdrop.g, kBackdrop.b, kBackdrop.a})
        picture.pixels.push_back(static_cast<std::uint8_t>(channel * 255));
    return picture;
}

template <class Fn>
void forEachPicture(Fn fn) {
    for (int k = 1; k <= kSpoilerVariants; ++k)
        fn(spoilerPicture(k), Shot{{"spoiler_" + std::to_string(k)}, {1.3f, 0.9f, -1.9f}, {0, 0.15f, 0}, 34});
    // Stickers are shown where they go, on the car's side.
    for (int k = 1; k <= kStickerVariants; ++k)
        fn(stickerPicture(k), Shot{{"police_body", "sticker_" + std::to_string(k)}, {9.5f, 1.4f, 0}, {0, 0.7f, 0}, 30});
    // Wheels count from 0 because the default set has a picture too, while spoilers and stickers
    // start at 1.
    for (int k = 0; k < kWheelVariants; ++k)
        fn(wheelPicture(k), Shot{{"wheel_" + std::to_string(k)}, {1.35f, 0.25f, 0.55f}, {0, 0, 0}, 30});
}

}  // namespace

std::string spoilerPicture(int k) { return "shop_spoiler_" + std::to_string(k); }
std::string stickerPicture(int k) { return "shop_sticker_" + std::to_string(k); }
std::string wheelPicture(int k) { return "shop_wheel_" + std::to_string(k); }

void registerShopPictures(eng::Engine& engine) {
    forEachPicture([&engine](const std::string& name, const Shot& shot) {
        // The shot is captured by value, since the one passed in is a temporary that is gone when
        // the painter runs. The engine is captured by reference and must outlive the painter.
        engine.textures().addPainter(name, [&engine, shot] {
            // Checked when painting rather than when registering, so a renderer set in between is
            // still used.
            if (!engine.pictureRenderer()) return placeholder();
            std::vector<std::uint8_t> pixels =
                engine.pictureRenderer()(pictureFrame(engine.meshes(), shot), kShopPictureSize, kShopPictureSize);
            if (pixels.empty()) return placeholder();
            return eng::TextureData{kShopPictureSize, kShopPictureSize, std::move(pixels)};
        });
    });
}

}  // namespace game
