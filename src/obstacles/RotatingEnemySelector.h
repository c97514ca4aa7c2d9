#pragma once
// An EnemiesSelector that draws its pattern at random when it starts and
// vanishes at once when the rider reaches the last line.
#include "obstacles/EnemiesSelector.h"

class RotatingEnemySelector : public EnemiesSelector {
 public:
  void Start() override;

  static void Register(eng::TypeRegistry& r);

 protected:
  // A bar shrinks by speed² × Δt a tick and its tip distance never reaches 0
  // exactly; below a tenth of a unit it turns and grows again, which keeps
  // the pulse for any bar that moves less than 0.2 units a tick.
  float ScalingRegrowDistance() const override { return 0.1f; }
};
