#pragma once
// The follower: copies the rider's position each physics tick (and gives
// `colloringObject` its rotation). The rider's glide to the next line ends
// when the follower arrives. Its trigger is where obstacles ("Enemy"
// colliders) hit the rider; after a hit it ignores further contacts for half
// a second, so one obstacle pass counts once.
#include "platform/core/Component.h"
#include "platform/core/Sequence.h"
#include "platform/core/TypeRegistry.h"

class SplineRiderControll;

class FolowSpline : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> splineToFollow;
  eng::Ref<eng::GameObject> colloringObject;
  eng::Ref<SplineRiderControll> splineRiderControll;
  bool disableTemporary = false;

  void OnDisable() override;
  void FixedUpdate() override;
  void OnTriggerEnter(eng::Collider& other) override;

  eng::Sequence DisableHit();

  static void Register(eng::TypeRegistry& r);
};
