#pragma once
// A stand-alone rider that keeps itself over a middle collider by a ray cast
// downwards and drives forwards; a held finger pushes it to one side.
#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/TypeRegistry.h"

class RaycastRider : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> car;
  eng::LayerMask raycastMiddleColiderLayer;
  float leftRightPosition = 0;
  float trackChangeSpeed = 1;
  float speedOfMovement = 10;

  void Update() override;
  void ChangeSides(float minusLeftPlusRight);

  static void Register(eng::TypeRegistry& r);
};
