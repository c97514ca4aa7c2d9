#pragma once
// The follower: copies the rider's position each physics tick (and gives
// `colloringObject` its rotation). The rider's glide to the next line ends
// when the follower arrives.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class SplineRiderControll;

class FolowSpline : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> splineToFollow;
  eng::Ref<eng::GameObject> colloringObject;
  eng::Ref<SplineRiderControll> splineRiderControll;
  bool disableTemporary = false;

  void FixedUpdate() override;

  static void Register(eng::TypeRegistry& r);
};
