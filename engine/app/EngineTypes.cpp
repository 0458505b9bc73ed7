/*
 * Adds the engine's built-in component types to a registry, each under a name given as a string.
 */
#include "engine/app/EngineTypes.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/anim/Animation.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Widgets.h"

namespace eng {

// The names are separate from the C++ class names, so renaming a class leaves its registered name
// unchanged. A new built-in component needs its own line here, and its header included above, to
// be registered along with the others.
void registerEngineTypes(TypeRegistry& t) {
    t.add<Widget>("Widget");
    t.add<Image>("Image");
    t.add<Label>("Label");
    t.add<Button>("Button");
    t.add<EventTrigger>("EventTrigger");
    t.add<FocusGroup>("FocusGroup");
    t.add<Slider>("Slider");
    t.add<InputField>("InputField");
    t.add<SoundSource>("SoundSource");
    t.add<MeshRenderer>("MeshRenderer");
    t.add<Camera>("Camera");
    t.add<Light>("Light");
    t.add<LensFlare>("LensFlare");
    t.add<ParticleSystem>("ParticleSystem");
    t.add<Animation>("Animation");
    t.add<Animator>("Animator");
    t.add<Rigidbody>("Rigidbody");
    t.add<BoxCollider>("BoxCollider");
    t.add<SphereCollider>("SphereCollider");
    t.add<CapsuleCollider>("CapsuleCollider");
    t.add<MeshCollider>("MeshCollider");
}

}  // namespace eng
