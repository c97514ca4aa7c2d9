#pragma once
// How far the player has painted across all lines of the level; feeds the
// HUD's progress bar.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class SplineRiderControll;

class LevelProgression : public eng::Behaviour {
 public:
  float totalDistance = 0;
  float currentDistanceTraveled = 0;
  float distanceOnCurrentLine = 0;
  int enemyHitNumber = 0;
  eng::Ref<SplineRiderControll> splineRider;

  void Awake() override;

  void GetCurrentSplineRider();
  void SplineChanged();
  void UpdateLevelProgression(float distance, bool reset);

  static void Register(eng::TypeRegistry& r);

 private:
  void Fill();
};
