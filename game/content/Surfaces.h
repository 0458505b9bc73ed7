#pragma once
// The surface textures that detail the generated meshes: made in code when first drawn, one
// layer each, all the same size. The models pick a layer with MeshBuilder::setSurface.
#include "engine/render/TextureLibrary.h"

namespace game {

namespace surface {
enum Layer : int {
    kPlain = 0,
    kAsphalt,
    kPaving,
    kKerb,
    kPlaster,
    kBrick,
    kRoofGravel,
    kRoofTiles,
    kGrass,
    kWindows,  // four windows side by side, two lit at night and two dark (the mask in alpha)
};
}  // namespace surface

inline constexpr int kSurfaceSize = 256;

void registerSurfaces(eng::TextureLibrary& textures);

}  // namespace game
