#pragma once
// Circles its parent on a widening spiral in the parent's XY plane: the
// radius grows from 0 to `radiusEndValue` in 1 / `growthSpeed` seconds, then
// the object stays 2 s more and hides.
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace eng {
class TypeRegistry;
}

class FinishingParticleMovement : public eng::Behaviour {
 public:
  float rate = 1;  // radians per second
  float radiusEndValue = 1;
  float growthSpeed = 1;  // of the radius factor, per second
  float radius = 0;
  float radiusLerpSpeed = 0;

  void OnEnable() override;

  eng::Sequence StartTheSpiral();
  void DeactivateMe();

  static void Register(eng::TypeRegistry& r);
};
