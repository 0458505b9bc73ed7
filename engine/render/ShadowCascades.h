#pragma once
// Where the sun's two shadow maps lie: the near one covers the first metres in front of the
// camera sharply, the far one the street beyond more coarsely. Kept free of GL: the renderer draws
// them, and what is posed only where seen asks what they hold.
#include <array>

#include "engine/render/RenderFrame.h"

namespace eng {

inline constexpr float kShadowNearSplit = 22;  // metres from the eye where the far cascade takes over
inline constexpr float kShadowFarSplit = 110;  // and where shadows end
inline constexpr int kShadowMapSize = 1024;    // texels along each cascade's edge
inline constexpr float kShadowingSun = 0.25f;  // below this the sun is too faint for shadows (night)

// How dark the sun's shadows are drawn, 0 (none drawn) to 1.
float sunShadowStrength(float sunIntensity);

struct ShadowCascade {
    Mat4 viewProjection;  // world to the cascade's clip space (GL conventions)
    Mat4 lookup;          // world to texture coordinates 0..1 and depth 0..1
    float texel = 0;      // metres of the world across one texel
};

// Each cascade's square holds the bounding sphere of its slice of the view, moved in whole texels
// so the shadows do not shimmer as the camera moves. sunDirection is the way the light travels.
std::array<ShadowCascade, 2> shadowCascades(const CameraView& camera, float aspect, Vec3 sunDirection);

}  // namespace eng
