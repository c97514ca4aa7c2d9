#pragma once
// A burst of star particles for a star award. When the award starts counting
// the burst hangs for a second, then the attractor and the animator pull the
// stars to the star counter.
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"

namespace eng {
class TypeRegistry;
class ParticleSystem;
class Animator;
}  // namespace eng

class EmmitStars : public eng::Behaviour {
 public:
  eng::Ref<eng::ParticleSystem> starsEmmitter;
  eng::Ref<eng::GameObject> starsAttractor;
  eng::Ref<eng::Animator> animator;

  void Start() override;

  void EmmitThisManyStars(int starsNumber);
  void TurnOnAnimator();
  eng::Sequence AnimatorOn();

  static void Register(eng::TypeRegistry& r);
};
