/*
 * Looks up the body and the player once in Start, then aims the body at intervals from Update.
 * Despite its name, speedChangeFrequency holds the time of the next aim.
 */
#include "obstacles/EnemyMovementLogic.h"

#include <glm/gtx/norm.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

void EnemyMovementLogic::Start() {
  enemyRb = GetComponent<eng::Rigidbody>();
  player = scene()->FindWithTag("Player");
}

void EnemyMovementLogic::Update() {
  const float now = time().time();
  if (speedChangeFrequency >= now) return;
  // Set before the null checks, so a missing body or player is tried again only after a full
  // interval.
  speedChangeFrequency = now + speedChangeInterval;
  eng::Rigidbody* body = enemyRb.get();
  eng::GameObject* target = player.get();
  if (!body || !target) return;
  const eng::vec3 to = target->transform().position() - transform().position();
  // On top of the player there is no way to aim: the body stops.
  const eng::vec3 aim = glm::length2(to) > 1e-12f ? glm::normalize(to) : eng::vec3(0.0f);
  body->velocity(aim * enemySpeed * time().deltaTime());
}

void EnemyMovementLogic::Register(eng::TypeRegistry& r) {
  r.Component<EnemyMovementLogic>("EnemyMovementLogic")
      .field("enemySpeed", &EnemyMovementLogic::enemySpeed)
      .field("speedChangeInterval", &EnemyMovementLogic::speedChangeInterval);
}
