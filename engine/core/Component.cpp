#include "engine/core/Component.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Scene.h"

namespace eng {

Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }
Services& Component::services() const { return object_->scene().services(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && object_->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_->activeInHierarchy() || destroyed_) return;
    if (enabled)
        scene().componentEnabled(*this);
    else
        scene().componentDisabled(*this);
}

RoutineId Component::startRoutine(Routine routine) {
    if (!isActiveAndEnabled()) return 0;  // an inactive object runs no routines
    return scene().scheduler().start(this, std::move(routine), subsystem<Time>());
}

void Component::stopRoutine(RoutineId id) { scene().scheduler().stop(id); }
void Component::stopAllRoutines() { scene().scheduler().stopAll(this); }

}  // namespace eng
