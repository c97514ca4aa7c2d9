#pragma once
// The physics world of one engine, on Bullet. It is made on first use, owned
// by the engine and freed with it; it steps once per fixed step (after the
// fixed ticks) and then sends the contact callbacks. Each scene load starts
// the simulation afresh, so a level plays the same way every time.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace eng {

class PhysicsWorld final : public EngineSystem {
 public:
  // The world of `engine`, made and handed to it on first use.
  static PhysicsWorld& For(Engine& engine);
  // The world of `engine`, or null when nothing has used physics there yet.
  static PhysicsWorld* Find(const Engine& engine) {
    // Asked before every query, nearly always of the same engine.
    return last_.engine == &engine ? last_.world : FindListed(engine);
  }

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void FixedStep(float dt) override;
  void SceneLoaded() override;

  Engine& engine() const;
  vec3 gravity() const;
  void gravity(const vec3& g);

  // Queries; `hitTriggers` already resolved. See Physics.h.
  bool Raycast(const vec3& origin, const vec3& direction, RaycastHit* hit, float maxDistance,
               uint32_t layerMask, bool hitTriggers);
  std::vector<RaycastHit> RaycastAll(const vec3& origin, const vec3& direction, float maxDistance,
                                     uint32_t layerMask, bool hitTriggers);
  int OverlapSphere(const vec3& center, float radius, uint32_t layerMask, bool includeTriggers,
                    std::vector<Collider*>& out);
  Collider* OverlapPoint(const vec3& point, uint32_t layerMask, bool includeTriggers);
  int OverlapPointAll(const vec3& point, uint32_t layerMask, bool includeTriggers,
                      std::vector<Collider*>& out);
  // Trigger colliders only when `triggers`, else solid ones only; with
  // `movingOnly`, only those PointTestArea counts as moving.
  void OverlapPoints(std::span<const vec3> points, std::vector<uint8_t>& inside, bool triggers,
                     uint32_t layerMask, bool movingOnly = false);
  bool PointTestBounds(bool triggers, uint32_t layerMask, vec3& lo, vec3& hi);
  bool PointTestArea(bool triggers, uint32_t layerMask, Physics::PointArea& area);

  void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;

  void SyncTransforms();

  size_t colliderCount() const;
  size_t bodyCount() const;
  size_t sleepingBodyCount() const;
  size_t contactPairCount() const;  // touching pairs after the last step

  // Membership, called by the components.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c, bool freeing);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b, bool freeing);
  void ApplySettings(Rigidbody& b);

 private:
  static PhysicsWorld* FindListed(const Engine& engine);
  struct Found {
    const Engine* engine;
    PhysicsWorld* world;
  };
  static inline Found last_{nullptr, nullptr};
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
