/*
 * Ties collider components to the physics world. Enabling one hands it to the PhysicsWorld of its
 * engine, and disabling or destroying it takes it out again. The Bullet-side data (shape, body,
 * placement, owning world) lives in a ColliderState that each collider owns, and the queries read
 * that rather than the public fields. Queries sync transforms before using the placement, so an
 * object moved since the last step is seen where it now stands.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Mesh.h"

namespace eng {

namespace {
Engine& EngineOf(const Component& c) {
  // A component outside any scene falls back to the current engine.
  Scene* s = c.scene();
  return s ? s->engine() : Engine::Current();
}
}  // namespace

Collider::Collider() : state_(std::make_unique<physics_detail::ColliderState>()) { ++made_; }

Collider::~Collider() {
  // This body runs before state_ is freed, so the world can still read the state while it lets go
  // of the collider.
  if (state_->world) state_->world->RemoveCollider(*this, true);
}

physics_detail::ColliderState& Collider::physicsState() const { return *state_; }

void Collider::OnEnable() { PhysicsWorld::For(EngineOf(*this)).AddCollider(*this); }

void Collider::OnDisable() {
  if (state_->world) state_->world->RemoveCollider(*this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (state_->world) state_->world->SyncTransforms();
  return state_->body;
}

bool Collider::inWorld() const {
  if (!state_->world) return false;
  state_->world->SyncTransforms();
  // Being registered with a world is not enough: a collider without a shape counts as absent.
  return state_->shape != nullptr;
}

vec3 Collider::boundsMin() const {
  if (!state_->world || !state_->shape) return vec3(0.0f);
  state_->world->SyncTransforms();
  btVector3 mn, mx;
  // The box is aligned to the world axes, so it grows as the collider turns: a unit cube turned 45
  // degrees about y spans about 1.41 in x and z.
  state_->shape->getAabb(btTransform(physics_detail::ToBt(state_->rot), physics_detail::ToBt(state_->pos)),
                         mn, mx);
  return physics_detail::FromBt(mn);
}

vec3 Collider::boundsMax() const {
  if (!state_->world || !state_->shape) return vec3(0.0f);
  state_->world->SyncTransforms();
  btVector3 mn, mx;
  state_->shape->getAabb(btTransform(physics_detail::ToBt(state_->rot), physics_detail::ToBt(state_->pos)),
                         mn, mx);
  return physics_detail::FromBt(mx);
}

bool Collider::ContainsPoint(const vec3& p) const {
  // A point is tested as a sphere of radius 0, so both tests share one path.
  return physics_detail::ColliderTouchesSphere(*this, p, 0);
}

bool Collider::OverlapsSphere(const vec3& center, float radius) const {
  return physics_detail::ColliderTouchesSphere(*this, center, radius);
}

void Collider::Register(TypeRegistry& r) {
  r.Component<Collider>("Collider").field("isTrigger", &Collider::isTrigger);
}

void BoxCollider::Register(TypeRegistry& r) {
  r.Component<BoxCollider>("BoxCollider")
      .base<Collider>()
      .field("center", &BoxCollider::center)
      .field("size", &BoxCollider::size);
}

void SphereCollider::Register(TypeRegistry& r) {
  r.Component<SphereCollider>("SphereCollider")
      .base<Collider>()
      .field("center", &SphereCollider::center)
      .field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Register(TypeRegistry& r) {
  r.Component<CapsuleCollider>("CapsuleCollider")
      .base<Collider>()
      .field("center", &CapsuleCollider::center)
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}

void MeshCollider::Register(TypeRegistry& r) {
  r.Component<MeshCollider>("MeshCollider")
      .base<Collider>()
      .field("mesh", &MeshCollider::mesh)
      .field("convex", &MeshCollider::convex);
}

}  // namespace eng
