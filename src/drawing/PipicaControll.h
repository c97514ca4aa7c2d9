#pragma once
// The batter dispenser on the rider: lowered onto the pan while the finger is
// down, lifted with a nod and a colour flash on release, flashed at each new
// line, and sent to its basket beside the pan after painting, where it drops.
#include "game/ISetStartReferences.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class SplineRiderControll;

class PipicaControll : public eng::Behaviour, public ISetStartReferences {
 public:
  // Level data.
  eng::vec3 pipicaUpPosition{0, 0.6f, 0};
  eng::vec3 pipicaDownPosition{0, 0, 0};
  float speedUp = 10;
  float speedDown = 14;
  eng::Ref<eng::GameObject> pipicaColor;
  float speedColorChange = 6;
  eng::quat startROtation{1, 0, 0, 0};
  float rotateBackSpeed = 5;
  eng::vec3 finalRotation{0.0f};
  // Run-time state.
  eng::Ref<eng::Animator> animator;
  bool ableToTrigger = false;
  eng::Ref<SplineRiderControll> splineRider;
  bool finalStarted = false;
  eng::Transform* finalPlace = nullptr;
  bool rotationDOne = false;
  float lerpBackTimer = 0;
  bool arrived = false;
  bool doneArrived = false;

  void Update() override;

  void SetStartReferences() override;
  eng::Sequence PipicaBlip();
  void TriggerPipicaBlipOnSplineChange();
  void GoToTheBasket();
  void RotateMe();
  void RotateBack();

  static void Register(eng::TypeRegistry& r);

 private:
  eng::Transform* FinalPlace() const;
  eng::Ref<eng::GameObject> finalPlaceObject_;
};
