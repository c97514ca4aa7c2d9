#include "platform/content/PlatformTypes.h"

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/content/Content.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/spline/SplineTypes.h"
#include "platform/ui/Ui.h"

namespace eng {

void RegisterPlatformTypes() {
  RegisterContentTypes();
  RegisterRenderTypes();
  RegisterPhysicsTypes();
  RegisterUiTypes();
  RegisterAnimTypes();
  RegisterSplineTypes();
  // Particles meet colliders through physics.
  ParticleSystem::colliderContains = [](const vec3& p, uint32_t mask) {
    return Physics::OverlapPoint(p, mask, false) != nullptr;
  };
  ParticleSystem::triggerContains = [](const vec3& p, uint32_t mask) {
    std::vector<Collider*> hits;
    Physics::OverlapPointAll(p, hits, mask, true);
    for (Collider* c : hits)
      if (c->isTrigger) return true;
    return false;
  };
}

}  // namespace eng
