/*
 * Each Update sets the position from the cosine of running time, so y and z become 0 and x starts
 * from 1.
 */
#include "obstacles/SinMovement.h"

#include <cmath>

#include "platform/core/Engine.h"

void SinMovement::Update() { transform().position(eng::vec3(std::cos(Rate * time().time()), 0, 0)); }

void SinMovement::Register(eng::TypeRegistry& r) {
  r.Component<SinMovement>("SinMovement")
      .field("Rate", &SinMovement::Rate)
      .field("Decay", &SinMovement::Decay);
}
