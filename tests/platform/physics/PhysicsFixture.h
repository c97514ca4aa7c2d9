#pragma once
// A real engine driving frames, with helpers to build physics objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/content/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace physics_test {

using eng::vec3;

// Writes down every contact callback its object receives.
class Recorder : public eng::Component {
 public:
  std::vector<std::string> log;
  std::vector<eng::Collision> collisions;
  int fixedSteps = 0;  // physics steps seen, counted at each fixed tick

  void FixedUpdate() override { ++fixedSteps; }
  void OnTriggerEnter(eng::Collider& c) override { log.push_back("enter " + c.name()); }
  void OnTriggerStay(eng::Collider& c) override { log.push_back("stay " + c.name()); }
  void OnTriggerExit(eng::Collider& c) override { log.push_back("exit " + c.name()); }
  void OnCollisionEnter(const eng::Collision& c) override {
    log.push_back("collision " + c.collider->name());
    collisions.push_back(c);
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (auto& l : log)
      if (l.rfind(prefix, 0) == 0) ++n;
    return n;
  }
};

// Moves its object by `step` on every fixed tick, before the physics step.
class Mover : public eng::Component {
 public:
  vec3 step{0.0f};
  void FixedUpdate() override { transform().position(transform().position() + step); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::RegisterPlatformTypes(); }
  void TearDown() override { eng::Physics::queriesHitTriggers = true; }

  eng::GameObject* Make(const std::string& name, const vec3& pos, int layer = 0) {
    eng::GameObject* g = engine.scene().CreateGameObject(name);
    g->transform().position(pos);
    g->layer = layer;
    return g;
  }
  // A static box (floor, wall) of the given size centred at pos.
  eng::BoxCollider* Box(const std::string& name, const vec3& pos, const vec3& size, int layer = 0) {
    auto* b = Make(name, pos, layer)->AddComponent<eng::BoxCollider>();
    b->size = size;
    return b;
  }
  eng::PhysicsWorld& world() { return eng::PhysicsWorld::For(engine); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1 / 60.f);
  }
  // Exactly one fixed step per frame.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(0.02f);
  }

  eng::Engine engine;
};

}  // namespace physics_test
