#pragma once
// A pancake that a swipe tosses: the swipe's length and direction give an
// impulse and a spin. Swipes count only after a short start and while the
// pancake is low.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Rigidbody.h"

class FlipThePancake : public eng::Behaviour {
 public:
  eng::Ref<eng::Rigidbody> pancakeRigid;
  float force = 0;
  bool pancake = false;
  float timeToStart = 0;
  eng::vec2 firstPosition{0.0f};
  eng::vec2 lastPosition{0.0f};

  void OnEnable() override;
  void Update() override;
  void OnCollisionEnter(const eng::Collision& collision) override;

  // The toss for a swipe from screen point b to screen point a.
  void FlipPancake(const eng::vec3& a, const eng::vec3& b);

  static void Register(eng::TypeRegistry& r);

 private:
  bool started_ = false;
};
