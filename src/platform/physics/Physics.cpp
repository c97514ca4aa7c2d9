/*
 * Static front for game code: each query finds the current engine's PhysicsWorld, settles the
 * trigger setting and passes the call on. Queries look the world up with Find and give an empty
 * answer when there is no engine or no world, so they can be called early. The setters for gravity
 * and layer pairs use For instead, which yields a reference, and so they need a current engine.
 * The component types are also registered here.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/MeshShatter.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

bool Physics::queriesHitTriggers = true;

namespace {
PhysicsWorld* CurrentWorld() {
  // HasCurrent is asked first, so Current is reached only when an engine exists.
  return Engine::HasCurrent() ? PhysicsWorld::Find(Engine::Current()) : nullptr;
}
bool Resolve(QueryTriggers q) {
  // Only UseGlobal reads the flag, at the time of the call: with queriesHitTriggers false it skips
  // triggers, while Collide still finds them.
  return q == QueryTriggers::UseGlobal ? Physics::queriesHitTriggers : q == QueryTriggers::Collide;
}
}  // namespace

Transform* RaycastHit::transform() const { return gameObject ? &gameObject->transform() : nullptr; }
Transform* Collision::transform() const { return gameObject ? &gameObject->transform() : nullptr; }

vec3 Physics::gravity() {
  PhysicsWorld* w = CurrentWorld();
  // Without a world this reports the fallback of 9.81 downwards.
  return w ? w->gravity() : vec3(0, -9.81f, 0);
}

void Physics::gravity(const vec3& g) { PhysicsWorld::For(Engine::Current()).gravity(g); }

bool Physics::Raycast(const vec3& origin, const vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggers triggers) {
  PhysicsWorld* w = CurrentWorld();
  // Without a world the result is false and `hit` keeps what the caller had in it.
  return w && w->Raycast(origin, direction, &hit, maxDistance, layerMask, Resolve(triggers));
}

bool Physics::Raycast(const vec3& origin, const vec3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
  PhysicsWorld* w = CurrentWorld();
  // The null hit pointer asks for a yes or no only.
  return w && w->Raycast(origin, direction, nullptr, maxDistance, layerMask, Resolve(triggers));
}

std::vector<RaycastHit> Physics::RaycastAll(const vec3& origin, const vec3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggers triggers) {
  PhysicsWorld* w = CurrentWorld();
  if (!w) return {};
  return w->RaycastAll(origin, direction, maxDistance, layerMask, Resolve(triggers));
}

std::vector<Collider*> Physics::OverlapSphere(const vec3& center, float radius, uint32_t layerMask,
                                              bool includeTriggers) {
  std::vector<Collider*> out;
  OverlapSphereNonAlloc(center, radius, out, layerMask, includeTriggers);
  return out;
}

int Physics::OverlapSphereNonAlloc(const vec3& center, float radius, std::vector<Collider*>& out,
                                   uint32_t layerMask, bool includeTriggers) {
  // Clearing before the lookup keeps results of an earlier call from surviving when there is no
  // world.
  out.clear();
  PhysicsWorld* w = CurrentWorld();
  return w ? w->OverlapSphere(center, radius, layerMask, includeTriggers, out) : 0;
}

Collider* Physics::OverlapPoint(const vec3& point, uint32_t layerMask, bool includeTriggers) {
  PhysicsWorld* w = CurrentWorld();
  return w ? w->OverlapPoint(point, layerMask, includeTriggers) : nullptr;
}

int Physics::OverlapPointAll(const vec3& point, std::vector<Collider*>& out, uint32_t layerMask,
                             bool includeTriggers) {
  out.clear();
  PhysicsWorld* w = CurrentWorld();
  return w ? w->OverlapPointAll(point, layerMask, includeTriggers, out) : 0;
}

void Physics::OverlapPoints(std::span<const vec3> points, std::vector<uint8_t>& inside, PointTest kind,
                            uint32_t layerMask) {
  PhysicsWorld* w = CurrentWorld();
  if (!w) {
    // The caller may index `inside` by point either way, so it is sized and zeroed even without a
    // world.
    inside.assign(points.size(), 0);
    return;
  }
  // The kind becomes two flags: Solids sets neither, Triggers the first and MovingSolids the
  // second.
  w->OverlapPoints(points, inside, kind == PointTest::Triggers, layerMask, kind == PointTest::MovingSolids);
}

bool Physics::PointTestBounds(PointTest kind, uint32_t layerMask, vec3& lo, vec3& hi) {
  PhysicsWorld* w = CurrentWorld();
  // Only Triggers is told apart here, so Solids and MovingSolids ask for the same box. Without a
  // world, `lo` and `hi` are left as they were.
  return w && w->PointTestBounds(kind == PointTest::Triggers, layerMask, lo, hi);
}

bool Physics::PointTestArea(PointTest kind, uint32_t layerMask, PointArea& area) {
  PhysicsWorld* w = CurrentWorld();
  // As with the bounds, MovingSolids is passed on as solids; `area` itself separates the moving
  // colliders from the still ones.
  return w && w->PointTestArea(kind == PointTest::Triggers, layerMask, area);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  PhysicsWorld::For(Engine::Current()).IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  PhysicsWorld* w = CurrentWorld();
  // With no world, no pair counts as ignored.
  return w && w->GetIgnoreLayerCollision(layer1, layer2);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = CurrentWorld()) w->SyncTransforms();
}

void RegisterPhysicsTypes() {
  TypeRegistry& r = TypeRegistry::Get();
  // Collider goes in ahead of the four shapes that name it as their base.
  Collider::Register(r);
  BoxCollider::Register(r);
  SphereCollider::Register(r);
  CapsuleCollider::Register(r);
  MeshCollider::Register(r);
  MeshShatter::Register(r);
  Rigidbody::Register(r);
}

}  // namespace eng
