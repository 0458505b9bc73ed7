#pragma once
// The pictures of the driving HUD, painted in code when first drawn: one sheet holding the equipment panel's
// buttons and the pedals, so that the whole panel draws in one batch.
#include <string>

#include "engine/core/Math.h"
#include "engine/render/TextureLibrary.h"

namespace game {

inline const std::string kHudIcons = "hud_icons";

// Where each picture sits on the sheet, as the Image field "imageRect" takes it (x, y, w, h, 0..1).
enum class HudIcon { SignalLeft, Hazard, SignalRight, Siren1, Siren2, Horn, Lamp1, Lamp2, Radio, Gas, Brake, Handbrake, Camera };
eng::Vec4 hudIconRect(HudIcon icon);

void registerHudIcons(eng::TextureLibrary& textures);

}  // namespace game
