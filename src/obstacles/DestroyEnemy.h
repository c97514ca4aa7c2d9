#pragma once
// Wraps an obstacle (its first child) and breaks it up at the last line: the
// obstacle leaves the wrapper, loses its collider, shrinks with a bounce and
// is destroyed; the wrapper switches itself off.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class DestroyEnemy : public eng::Behaviour {
 public:
  void OnEnable() override;

  void Disable();

  static void Register(eng::TypeRegistry& r);
};
