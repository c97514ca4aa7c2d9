#pragma once
// A guide tracker: runs ahead of the rider along the line it was launched
// on, and hides 8 units ahead or when the line changes.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class SplineRiderControll;

class GuideShowPathTrail : public eng::Behaviour {
 public:
  eng::Ref<SplineRiderControll> splineRider;
  float distanceTravelled = 0;
  float speedOfTrail = 0.2f;
  int splineNumber = 0;

  void Start() override;
  void Update() override;

  void FireTrackers();
  void SetDistance();
  void InvokedActivate();
  void DestroyOnPathChange();

  static void Register(eng::TypeRegistry& r);

 private:
  void ShowVisual(bool on);
};
