#pragma once
// Swings its object along the world x axis between -1 and +1, wherever it
// was placed.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class SinMovement : public eng::Behaviour {
 public:
  float Rate = 1;   // radians per second
  float Decay = 0;  // kept for content; nothing reads it

  void Update() override;

  static void Register(eng::TypeRegistry& r);
};
