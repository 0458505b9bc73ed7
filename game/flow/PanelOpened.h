#pragma once
// A panel's own moment for the scene to react to: its event fires each time the panel shows,
// whoever shows it (the advertising uses it for the end of a run).
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace game {

class PanelOpened : public eng::Component {
public:
    static void bind(eng::Binder<PanelOpened>& b) { DEVRIYE_FIELD(b, onOpened); }

    eng::Event onOpened;

    void onEnable() override { onOpened.invoke(); }
};

}  // namespace game
