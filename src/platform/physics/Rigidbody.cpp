/*
 * Lets game code read and drive a body through the Bullet rigid body kept in its state. Enabling
 * the component joins the engine's world; disabling or destroying it leaves that world. Outside a
 * world, velocities are stored as pending values while forces are dropped. Inside one, reads and
 * changes of motion first hand the public fields to ApplySettings, then act on Bullet, and the
 * changes wake the body. MovePosition and MoveRotation touch only the transform, which the world's
 * sync carries over to the body.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {
Engine& EngineOf(const Component& c) {
  Scene* s = c.scene();
  return s ? s->engine() : Engine::Current();
}
}  // namespace

Rigidbody::Rigidbody() : state_(std::make_unique<physics_detail::BodyState>()) {}

Rigidbody::~Rigidbody() {
  // Runs while state_ is still alive, since members are destroyed only after this body; the world
  // needs that state to let go of the body.
  if (state_->world) state_->world->RemoveBody(*this, true);
}

physics_detail::BodyState& Rigidbody::physicsState() const { return *state_; }

void Rigidbody::OnEnable() { PhysicsWorld::For(EngineOf(*this)).AddBody(*this); }

void Rigidbody::OnDisable() {
  if (state_->world) state_->world->RemoveBody(*this, false);
}

bool Rigidbody::inWorld() const { return state_->world != nullptr; }

// Every call below first takes up field changes, so that an impulse right
// after `mass = 5` or `isKinematic = true` sees them.
#define ENG_BODY_OR(fallback)          \
  if (!state_->world) return fallback; \
  state_->world->ApplySettings(*this); \
  btRigidBody& body = *state_->body

vec3 Rigidbody::velocity() const {
  if (!state_->world) return state_->pendingVelocity;
  // Even a read may have to pass on changed fields, hence the cast in a const method.
  state_->world->ApplySettings(const_cast<Rigidbody&>(*this));
  return FromBt(state_->body->getLinearVelocity());
}

void Rigidbody::velocity(const vec3& v) {
  if (!state_->world) {
    state_->pendingVelocity = v;
    return;
  }
  state_->world->ApplySettings(*this);
  // Tested only after ApplySettings, so that a switch of isKinematic made just before this call
  // already counts.
  if (state_->kinematic) return;
  state_->body->setLinearVelocity(ToBt(v));
  // Bullet does not move a sleeping body, so a new velocity alone would have no effect until
  // something woke it.
  state_->body->activate(true);
}

vec3 Rigidbody::angularVelocity() const {
  if (!state_->world) return state_->pendingAngular;
  state_->world->ApplySettings(const_cast<Rigidbody&>(*this));
  return FromBt(state_->body->getAngularVelocity());
}

void Rigidbody::angularVelocity(const vec3& w) {
  if (!state_->world) {
    state_->pendingAngular = w;
    return;
  }
  state_->world->ApplySettings(*this);
  if (state_->kinematic) return;
  state_->body->setAngularVelocity(ToBt(w));
  state_->body->activate(true);
}

void Rigidbody::AddForce(const vec3& force, ForceMode mode) {
  // The empty argument turns the macro's early exit into a plain return. The macro also declares
  // `body`, used below.
  ENG_BODY_OR();
  if (state_->kinematic) return;
  // Bullet works with the inverse mass, and zero there means immovable, so the division is
  // guarded. An inverse mass of 0.2 gives m = 5: an acceleration of 10 becomes a force of 50, and
  // a velocity change of 3 becomes an impulse of 15, which Bullet divides by the mass again.
  const btScalar m = body.getInvMass() > 0 ? 1 / body.getInvMass() : 0;
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(ToBt(force));
      break;
    case ForceMode::Acceleration:
      body.applyCentralForce(ToBt(force) * m);
      break;
    case ForceMode::Impulse:
      body.applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      body.applyCentralImpulse(ToBt(force) * m);
      break;
  }
  body.activate(true);
}

void Rigidbody::AddTorque(const vec3& torque, ForceMode mode) {
  ENG_BODY_OR();
  if (state_->kinematic) return;
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      body.applyTorque(t);
      break;
    case ForceMode::Acceleration:
      // Torque is inertia times angular acceleration, and Bullet offers the inverse tensor in
      // world axes, so it is inverted back. With an inertia of 2 about an axis, an acceleration of
      // 3 needs a torque of 6.
      body.applyTorque(body.getInvInertiaTensorWorld().inverse() * t);
      break;
    case ForceMode::Impulse:
      body.applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      // Added straight to the spin, so the inertia plays no part.
      body.setAngularVelocity(body.getAngularVelocity() + t);
      break;
  }
  body.activate(true);
}

void Rigidbody::AddForceAtPosition(const vec3& force, const vec3& position, ForceMode mode) {
  ENG_BODY_OR();
  if (state_->kinematic) return;
  // Bullet wants the lever arm from the centre of mass, not a world point. A centre at (1,1,0) and
  // a position of (2,1,0) give (1,0,0); a force of (0,3,0) there adds a torque of (0,0,3).
  const btVector3 rel = ToBt(position) - body.getCenterOfMassPosition();
  const btScalar m = body.getInvMass() > 0 ? 1 / body.getInvMass() : 0;
  switch (mode) {
    case ForceMode::Force:
      body.applyForce(ToBt(force), rel);
      break;
    case ForceMode::Acceleration:
      body.applyForce(ToBt(force) * m, rel);
      break;
    case ForceMode::Impulse:
      body.applyImpulse(ToBt(force), rel);
      break;
    case ForceMode::VelocityChange:
      body.applyImpulse(ToBt(force) * m, rel);
      break;
  }
  body.activate(true);
}

void Rigidbody::AddRelativeForce(const vec3& force, ForceMode mode) {
  // The direction is converted once, at the call, so a later turn of the object does not turn the
  // force.
  AddForce(transform().TransformDirection(force), mode);
}

void Rigidbody::AddRelativeTorque(const vec3& torque, ForceMode mode) {
  AddTorque(transform().TransformDirection(torque), mode);
}

// The changed transform version is what SyncMoved looks for; it then places the Bullet body and,
// unless kinematic, wakes it.
void Rigidbody::MovePosition(const vec3& p) { transform().position(p); }
void Rigidbody::MoveRotation(const quat& r) { transform().rotation(r); }

bool Rigidbody::IsSleeping() const {
  return state_->world && state_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  ENG_BODY_OR();
  if (state_->kinematic) return;
  // Both velocities are cleared first, or the body would take up its old motion again on waking.
  body.setLinearVelocity(btVector3(0, 0, 0));
  body.setAngularVelocity(btVector3(0, 0, 0));
  body.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  ENG_BODY_OR();
  // Passing true forces activation even on a kinematic body, which is why there is no kinematic
  // check here.
  body.activate(true);
}

#undef ENG_BODY_OR

void Rigidbody::Register(TypeRegistry& r) {
  r.Component<Rigidbody>("Rigidbody")
      .field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .method("Sleep", &Rigidbody::Sleep)
      .method("WakeUp", &Rigidbody::WakeUp);
}

}  // namespace eng
