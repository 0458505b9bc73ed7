// The mission map's terrain: one grid over the whole plain, flat where the plan keeps it flat.
#include "game/content/MissionMap.h"
#include "game/content/ModelsCommon.h"
#include "game/content/Surfaces.h"

namespace game::models {

namespace {

// Coarse on purpose: the hills are long swells, and the whole plain is one draw.
constexpr float kCell = 50;

void terrain(eng::MeshBuilder& b) {
    const MissionMapPlan& plan = missionMapPlan();
    const int across = static_cast<int>(plan.size.x / kCell), down = static_cast<int>(plan.size.y / kCell);
    auto at = [&](int i, int k) {
        const eng::Vec2 p(static_cast<float>(i) * kCell, static_cast<float>(k) * kCell);
        // A little under the roads, as the city's ground is.
        return eng::Vec3(p.x, missionHillHeight(plan, p) - 0.02f, p.y);
    };
    b.setColor(rgb(95, 130, 70));
    b.setSurface(surface::kGrass, {5, 5});
    for (int i = 0; i < across; ++i)
        for (int k = 0; k < down; ++k) b.quad(at(i, k + 1), at(i + 1, k + 1), at(i + 1, k), at(i, k));
}

}  // namespace

void registerMissionMap(eng::MeshLibrary& library) { addMeshWhenUsed(library, "mission_terrain", terrain); }

}  // namespace game::models
