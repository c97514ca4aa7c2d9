/*
 * Keeps a static list pairing engines with their physics worlds, and passes the work on to Impl,
 * which holds the Bullet objects. Lookups try the last pair found before walking the list. A world
 * lists itself when constructed and strikes itself off when destroyed, so the list and the
 * remembered pair hold no freed world.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"

namespace eng {

using namespace physics_detail;

namespace {

std::vector<std::pair<const Engine*, PhysicsWorld*>>& Registry() {
  static std::vector<std::pair<const Engine*, PhysicsWorld*>> r;
  return r;
}

}  // namespace

// ---- PhysicsWorld ----

PhysicsWorld& PhysicsWorld::For(Engine& engine) {
  if (PhysicsWorld* w = Find(engine)) return *w;
  auto w = std::make_unique<PhysicsWorld>(engine);
  PhysicsWorld* raw = w.get();
  engine.AdoptSystem(std::move(w));
  return *raw;
}

// A miss is not remembered, so a world made later is still found.
PhysicsWorld* PhysicsWorld::FindListed(const Engine& engine) {
  for (auto& [e, w] : Registry())
    if (e == &engine) {
      last_ = {e, w};
      return w;
    }
  return nullptr;
}

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(*this, engine)) {
  Registry().emplace_back(&engine, this);
  last_ = {&engine, this};
}

PhysicsWorld::~PhysicsWorld() {
  std::erase_if(Registry(), [this](auto& p) { return p.second == this; });
  // Otherwise a new engine at the same address would be given the freed world.
  if (last_.world == this) last_ = {nullptr, nullptr};
  // Members still here (a world freed before its scene) just let go.
  for (Rigidbody* rb : std::vector<Rigidbody*>(impl_->bodies)) RemoveBody(*rb, true);
  // Loops over a copy, so that a removal may change the member list meanwhile.
  for (Collider* c : std::vector<Collider*>(impl_->colliders)) RemoveCollider(*c, true);
}

Engine& PhysicsWorld::engine() const { return impl_->engine; }
vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::gravity(const vec3& g) {
  impl_->gravity = g;
  impl_->world->setGravity(ToBt(g));
}

void PhysicsWorld::FixedStep(float dt) {
  // A zero or negative step does nothing at all: no sync, no callbacks, and the step index stays.
  if (dt > 0) impl_->Step(dt);
}

void PhysicsWorld::SceneLoaded() { impl_->Restart(); }

void PhysicsWorld::SyncTransforms() { impl_->SyncTransforms(); }

void PhysicsWorld::AddCollider(Collider& c) { impl_->AddCollider(c); }
void PhysicsWorld::RemoveCollider(Collider& c, bool freeing) { impl_->RemoveCollider(c, freeing); }
void PhysicsWorld::AddBody(Rigidbody& b) { impl_->AddBody(b); }
void PhysicsWorld::RemoveBody(Rigidbody& b, bool freeing) { impl_->RemoveBody(b, freeing); }
void PhysicsWorld::ApplySettings(Rigidbody& b) { impl_->ApplySettings(b); }

size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
size_t PhysicsWorld::contactPairCount() const { return impl_->pairs.size(); }
// Bodies that are merely slowing down towards sleep still count as awake.
size_t PhysicsWorld::sleepingBodyCount() const {
  size_t n = 0;
  for (Rigidbody* rb : impl_->bodies)
    if (rb->physicsState().body->getActivationState() == ISLAND_SLEEPING) ++n;
  return n;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  // Must come before the shifts and array accesses below: shifting a 32-bit value by a negative
  // count or by 32 and more is undefined.
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("IgnoreLayerCollision: layers must be 0 to 31, got " + std::to_string(a) + " and " +
               std::to_string(b));
    return;
  }
  // The rule is kept on both sides, so the order of the arguments does not matter. Layers 3 and 5
  // set bit 5 (32) in ignore[3] and bit 3 (8) in ignore[5].
  const uint32_t ba = 1u << a, bb = 1u << b;
  if (ignore) {
    impl_->ignore[a] |= bb;
    impl_->ignore[b] |= ba;
  } else {
    impl_->ignore[a] &= ~bb;
    impl_->ignore[b] &= ~ba;
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return impl_->Ignored(a, b);
}

}  // namespace eng
