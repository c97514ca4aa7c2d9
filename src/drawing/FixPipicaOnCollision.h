#pragma once
// On the dispenser model that drops beside the pan: each landing turns it to
// its resting pose and freezes it two seconds later.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class FixPipicaOnCollision : public eng::Behaviour {
 public:
  void OnCollisionEnter(const eng::Collision& collision) override;
  void InvokedRigidBody();

  static void Register(eng::TypeRegistry& r);
};
