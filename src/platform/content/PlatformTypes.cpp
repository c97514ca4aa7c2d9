/*
 * Runs each engine module's type registration, content first, and then fills the particle system's
 * two sets of collider hooks. The hooks pass particle queries on to physics: one set tests solid
 * colliders, the other triggers. They hold no state, so running this again installs the same
 * hooks.
 */
#include "platform/content/PlatformTypes.h"

#include <span>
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
  // Particles meet colliders through physics, a batch of points at a time.
  ParticleSystem::colliderContains = {
      [](std::span<const vec3> p, uint32_t mask, auto& inside) {
        Physics::OverlapPoints(p, inside, Physics::PointTest::Solids, mask);
      },
      [](uint32_t mask, vec3& lo, vec3& hi) {
        return Physics::PointTestBounds(Physics::PointTest::Solids, mask, lo, hi);
      },
      [](uint32_t mask, ParticleSystem::PointsArea& area) {
        Physics::PointArea a;
        // The fields below are copied whatever this result is; the caller learns from the returned
        // value whether the area holds anything.
        const bool any = Physics::PointTestArea(Physics::PointTest::Solids, mask, a);
        // Field by field: the particle system hands a fresh area.
        area.lo = a.lo;
        area.hi = a.hi;
        area.anyMoving = a.anyMoving;
        area.movingLo = a.movingLo;
        area.movingHi = a.movingHi;
        area.stillKey = a.stillKey;
        area.movingKey = a.movingKey;
        // Stays at -1 unless physics reports a count of zero or more, so a count of 0 is passed on
        // as distinct from -1.
        area.turnedCount = -1;
        // The loop below writes as many entries as physics counted, so both arrays need the same
        // limit.
        static_assert(ParticleSystem::kMaxTurned == Physics::kMaxTurned);
        if (a.turnedCount >= 0) {
          area.turnedCount = a.turnedCount;
          for (int i = 0; i < a.turnedCount; ++i)
            area.turned[i] = {a.turned[i].center, a.turned[i].axes, a.turned[i].half};
        }
        return any;
      },
      [](std::span<const vec3> p, uint32_t mask, auto& inside) {
        Physics::OverlapPoints(p, inside, Physics::PointTest::MovingSolids, mask);
      }};
  // Triggers get only the point test and the bounds; the area and moving-solids hooks stay null,
  // so their users must check before calling.
  ParticleSystem::triggerContains = {[](std::span<const vec3> p, uint32_t mask, auto& inside) {
                                       Physics::OverlapPoints(p, inside, Physics::PointTest::Triggers, mask);
                                     },
                                     [](uint32_t mask, vec3& lo, vec3& hi) {
                                       return Physics::PointTestBounds(Physics::PointTest::Triggers, mask, lo,
                                                                       hi);
                                     },
                                     nullptr, nullptr};
}

}  // namespace eng
