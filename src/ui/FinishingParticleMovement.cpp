/*
 * Runs the spiral anew each time the object is enabled. OnEnable resets the progress and starts
 * the coroutine, which places the object once per frame and at the end schedules DeactivateMe. The
 * fields `radius` and `radiusLerpSpeed` carry the progress from frame to frame.
 */
#include "ui/FinishingParticleMovement.h"

#include <cmath>

#include "game/GameMath.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

void FinishingParticleMovement::OnEnable() {
  // Reset before the coroutine starts: a radius left at its end value would fail the loop
  // condition at once.
  radius = 0;
  radiusLerpSpeed = 0;
  StartCoroutine("StartTheSpiral");
}

eng::Sequence FinishingParticleMovement::StartTheSpiral() {
  while (radius < radiusEndValue) {
    const float t = time().time();
    // The angle follows the running clock, not the time since enabling, so the starting direction
    // varies.
    transform().localPosition({radius * std::cos(rate * t), radius * std::sin(rate * t), 0.0f});
    // Despite its name this is the accumulated growth factor: at a growthSpeed of 0.5 it reaches
    // 0.5 after one second, and an end value of 4 then gives radius 2. The clamp lets the radius
    // land exactly on the end value, which ends the loop.
    radiusLerpSpeed += time().deltaTime() * growthSpeed;
    radius = radiusEndValue * Clip01(radiusLerpSpeed);
    co_await eng::NextFrame{};
  }
  Invoke("DeactivateMe", 2.0f);
}

void FinishingParticleMovement::DeactivateMe() { gameObject()->SetActive(false); }

void FinishingParticleMovement::Register(eng::TypeRegistry& r) {
  r.Component<FinishingParticleMovement>("FinishingParticleMovement")
      .field("rate", &FinishingParticleMovement::rate)
      .field("radiusEndValue", &FinishingParticleMovement::radiusEndValue)
      .field("growthSpeed", &FinishingParticleMovement::growthSpeed)
      .field("radius", &FinishingParticleMovement::radius)
      .field("radiusLerpSpeed", &FinishingParticleMovement::radiusLerpSpeed)
      .method("StartTheSpiral", &FinishingParticleMovement::StartTheSpiral)
      .method("DeactivateMe", &FinishingParticleMovement::DeactivateMe);
}
