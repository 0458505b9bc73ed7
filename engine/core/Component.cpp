/*
 * Implements what components share: their memory, the way to the scene and its services, switching
 * on and off, and routines. The scene, its services and the activity test are reached through the
 * owning object, so that pointer must be set before they are used. Exceptions caught around
 * component code are turned into log messages here.
 */
#include "engine/core/Component.h"

#include <exception>

#include "engine/core/BlockPool.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace eng {

void* Component::operator new(std::size_t size) {
    if (BlockPool* pool = smallBlockPool(size)) return pool->take();
    return ::operator new(size);
}

// The size picks the pool, so it must equal the one given to operator new; the virtual destructor
// makes the compiler pass the size of the real type, even through a base pointer.
void Component::operator delete(void* p, std::size_t size) noexcept {
    if (BlockPool* pool = smallBlockPool(size))
        pool->give(p);
    else
        ::operator delete(p);
}

Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }
Services& Component::services() const { return object_->scene().services(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && object_->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Done before the scene is told, so the flag the frame calls look at is already right by then.
    // On an inactive object or a destroyed component the scene hears nothing.
    refreshRuns();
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

void reportEscaped(const Component& c, const char* what) {
    Log::diagnostic(c.type().name + " on '" + c.object().path() + "': " + what + " threw: " + escapedMessage() +
                    "; the game goes on");
}

std::string escapedMessage() {
    try {
        // Rethrows the exception being handled just to sort it by type. With none being handled,
        // this would end the program.
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

}  // namespace eng
