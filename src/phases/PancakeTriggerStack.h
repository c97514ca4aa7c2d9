#pragma once
// On each pancake dropped onto the stack: the first contact, with the pan or
// with the pancake below, squashes it once and pins it where it landed.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class PancakeTriggerStack : public eng::Behaviour {
 public:
  bool usedUp = false;

  void OnCollisionEnter(const eng::Collision& collision) override;

  static void Register(eng::TypeRegistry& r);
};
