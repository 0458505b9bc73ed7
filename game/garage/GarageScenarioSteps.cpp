/*
 * Adds four expectations to a scenario runner that compare the live engine with the values written
 * in a step. Each one checks its argument count, looks up the material or object, then compares;
 * the first mismatch leaves by throwing ScenarioFailure. The steps hold the engine by reference,
 * so it must outlive the runner's use of them.
 */
#include "game/garage/GarageScenarioSteps.h"

#include <string>

#include "engine/app/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderComponents.h"
#include "engine/scenario/ScenarioRunner.h"

namespace game {

namespace {

using Args = eng::ScenarioRunner::Args;

std::string show(eng::Color c) {
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " + std::to_string(c.a);
}

// Five arguments are the name plus four channels. Callers run this before they touch args[0], so
// the count check here also covers that access.
eng::Color colorArgs(const Args& args, const char* step) {
    if (args.size() != 5) throw eng::ScenarioFailure(std::string("'expect ") + step + "' needs a name and R G B A");
    using R = eng::ScenarioRunner;
    return {R::number(args[1]), R::number(args[2]), R::number(args[3]), R::number(args[4])};
}

// Stops at the first channel that is off, but the message shows both whole colours. The tolerance
// is 1e-3, so even one step of an 8-bit channel, 1/255 or about 0.0039, counts as different.
void expectColor(const std::string& what, eng::Color expected, eng::Color actual) {
    const float e[4] = {expected.r, expected.g, expected.b, expected.a};
    const float a[4] = {actual.r, actual.g, actual.b, actual.a};
    for (int i = 0; i < 4; ++i)
        if (!eng::ScenarioRunner::near(e[i], a[i], 1e-3)) throw eng::ScenarioFailure(what, show(expected), show(actual));
}

// Having no scene and having no such object end in the same failure, so callers can use the
// reference without a null check.
eng::Object& at(eng::Engine& engine, const std::string& path) {
    eng::Object* o = engine.scene() ? engine.scene()->find(path) : nullptr;
    if (!o) throw eng::ScenarioFailure("no object at '" + path + "'");
    return *o;
}

}  // namespace

void addGarageScenarioSteps(eng::ScenarioRunner& runner, eng::Engine& engine) {
    runner.addExpectation("material", [&engine](const Args& args) {
        const eng::Color want = colorArgs(args, "material");
        const eng::Material* m = engine.assets().material(args[0]);
        if (!m) throw eng::ScenarioFailure("no material '" + args[0] + "'");
        expectColor("colour of material " + args[0], want, m->color);
    });
    runner.addExpectation("light", [&engine](const Args& args) {
        const eng::Color want = colorArgs(args, "light");
        const eng::Object& o = at(engine, args[0]);
        const auto* light = o.get<eng::Light>();
        const auto* flare = o.get<eng::LensFlare>();
        // Both components are required, because the shop colours a light and its flare together
        // and a step must catch one being left behind.
        if (!light || !flare) throw eng::ScenarioFailure("'" + args[0] + "' has no Light and LensFlare");
        expectColor("light of " + args[0], want, light->color);
        expectColor("flare of " + args[0], want, flare->color);
    });
    runner.addExpectation("mesh", [&engine](const Args& args) {
        if (args.size() != 2) throw eng::ScenarioFailure("'expect mesh' needs PATH NAME");
        const auto* r = at(engine, args[0]).get<eng::MeshRenderer>();
        if (!r) throw eng::ScenarioFailure("'" + args[0] + "' has no MeshRenderer");
        if (r->mesh() != args[1]) throw eng::ScenarioFailure("mesh of " + args[0], args[1], r->mesh());
    });
    runner.addExpectation("roll", [&engine](const Args& args) {
        if (args.size() != 2) throw eng::ScenarioFailure("'expect roll' needs PATH DEGREES");
        // The angle is compared as localEulerAngles reports it, with no wrapping here, so a step
        // has to give its degrees in that same range.
        const float roll = at(engine, args[0]).localEulerAngles().z;
        if (!eng::ScenarioRunner::near(eng::ScenarioRunner::number(args[1]), roll, 1e-2))
            throw eng::ScenarioFailure("roll of " + args[0], args[1], std::to_string(roll));
    });
}

}  // namespace game
