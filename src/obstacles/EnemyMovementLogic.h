#pragma once
// A chaser: every `speedChangeInterval` seconds its physics body is aimed
// anew at the object tagged "Player"; in between it keeps its velocity.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Rigidbody.h"

class EnemyMovementLogic : public eng::Behaviour {
 public:
  float enemySpeed = 0;
  float speedChangeInterval = 0;
  eng::Ref<eng::Rigidbody> enemyRb;
  eng::Ref<eng::GameObject> player;
  float speedChangeFrequency = 0;

  void Start() override;
  void Update() override;

  static void Register(eng::TypeRegistry& r);
};
