#include "platform/physics/PhysicsWorld.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace eng {

using namespace physics_detail;

namespace {

// Broadphase groups. Static and kinematic things never pair with each other:
// nothing would move. Triggers pair with everything.
constexpr int kGroupStatic = 1;
constexpr int kGroupDynamic = 2;
constexpr int kGroupKinematic = 4;
constexpr int kGroupTrigger = 8;
constexpr int kMaskStatic = kGroupDynamic | kGroupTrigger;
constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger;
constexpr int kMaskAll = kGroupStatic | kGroupDynamic | kGroupKinematic | kGroupTrigger;

constexpr float kFriction = 0.6f;
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
constexpr float kHullMargin = 0.01f;
constexpr float kMinExtent = 1e-4f;
// Solid pairs touch while Bullet keeps any contact point for them (it keeps
// points up to its small breaking distance): the step that first has one is
// the step of the impact, whose solver already slows the bodies down.

std::vector<std::pair<const Engine*, PhysicsWorld*>>& Registry() {
  static std::vector<std::pair<const Engine*, PhysicsWorld*>> r;
  return r;
}

int LayerOf(const GameObject* g) {
  const int l = g ? g->layer : 0;
  return l >= 0 && l < 32 ? l : 0;
}

vec3 CenterOf(const Collider& c) {
  switch (c.kind()) {
    case Collider::Kind::Box:
      return static_cast<const BoxCollider&>(c).center;
    case Collider::Kind::Sphere:
      return static_cast<const SphereCollider&>(c).center;
    case Collider::Kind::Capsule:
      return static_cast<const CapsuleCollider&>(c).center;
    case Collider::Kind::Mesh:
      break;
  }
  return vec3(0.0f);
}

btTransform PlacementOf(const ColliderState& s) { return btTransform(ToBt(s.rot), ToBt(s.pos)); }

Collider* ColliderOf(const btCollisionObject* o, int index) {
  if (o->getUserIndex() == kColliderTag) return static_cast<Collider*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyTag) return nullptr;
  auto& parts = static_cast<Rigidbody*>(o->getUserPointer())->physicsState().colliders;
  if (parts.empty()) return nullptr;
  if (parts.size() == 1) return parts[0];
  return index >= 0 && static_cast<size_t>(index) < parts.size() ? parts[static_cast<size_t>(index)]
                                                                 : parts[0];
}

const void* OwnerKey(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyTag) return o->getUserPointer();
  auto* c = static_cast<const Collider*>(o->getUserPointer());
  const ColliderState& s = c->physicsState();
  return s.body ? static_cast<const void*>(s.body) : static_cast<const void*>(c->gameObject());
}

int LayerOfObject(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyTag)
    return LayerOf(static_cast<const Rigidbody*>(o->getUserPointer())->gameObject());
  return LayerOf(static_cast<const Collider*>(o->getUserPointer())->gameObject());
}

vec3 ClosestOnSegment(const vec3& p, const vec3& a, const vec3& b) {
  const vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return a + ab * t;
}

// Closest point on triangle abc to p.
vec3 ClosestOnTriangle(const vec3& p, const vec3& a, const vec3& b, const vec3& c) {
  const vec3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

struct TriangleNear : btTriangleCallback {
  vec3 p;
  float r2;
  bool found = false;
  void processTriangle(btVector3* t, int, int) override {
    if (found) return;
    const vec3 q = ClosestOnTriangle(p, FromBt(t[0]), FromBt(t[1]), FromBt(t[2]));
    const vec3 d = p - q;
    if (glm::dot(d, d) <= r2) found = true;
  }
};

// Does the sphere (p, r) touch the collider as placed in `s`?
bool TouchesSphere(const Collider& c, const ColliderState& s, const vec3& p, float r) {
  switch (c.kind()) {
    case Collider::Kind::Box: {
      const vec3 l = glm::transpose(s.basis) * (p - s.pos);
      const vec3 d = l - glm::clamp(l, -s.half, s.half);
      return glm::dot(d, d) <= r * r;
    }
    case Collider::Kind::Sphere: {
      const vec3 d = p - s.pos;
      const float rr = r + s.radius;
      return glm::dot(d, d) <= rr * rr;
    }
    case Collider::Kind::Capsule: {
      const vec3 axis = s.basis[s.axis] * s.halfSegment;
      const vec3 d = p - ClosestOnSegment(p, s.pos - axis, s.pos + axis);
      const float rr = r + s.radius;
      return glm::dot(d, d) <= rr * rr;
    }
    case Collider::Kind::Mesh: {
      const vec3 l = glm::transpose(s.basis) * (p - s.pos);
      if (!s.planes.empty()) {
        for (const Plane& pl : s.planes)
          if (glm::dot(pl.n, l) - pl.d > r) return false;
        return true;
      }
      if (!s.shape || s.shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return false;
      TriangleNear near;
      near.p = l;
      const float reach = std::max(r, kMinExtent);
      near.r2 = reach * reach;
      const btVector3 e(reach, reach, reach);
      static_cast<btBvhTriangleMeshShape*>(s.shape.get())
          ->processAllTriangles(&near, ToBt(l) - e, ToBt(l) + e);
      return near.found;
    }
  }
  return false;
}

struct RayFilter {
  uint32_t mask;
  bool triggers;
  bool Accept(const Collider& c) const {
    if (!triggers && c.isTrigger) return false;  // the field: a switch counts before the next step
    return (mask >> LayerOf(c.gameObject())) & 1u;
  }
};

vec3 WorldNormal(const btCollisionWorld::LocalRayResult& r, bool inWorld) {
  btVector3 n =
      inWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  const btScalar len = n.length();
  return len > 0 ? FromBt(n / len) : vec3(0, 1, 0);
}

int PartIndex(const btCollisionWorld::LocalRayResult& r) {
  return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
}

// Skips the colliders the query does not want before Bullet tests them.
struct FilteredRay : btCollisionWorld::RayResultCallback {
  RayFilter filter;
  explicit FilteredRay(RayFilter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (o->getUserIndex() == kColliderTag)
      return filter.Accept(*static_cast<const Collider*>(o->getUserPointer()));
    return o->getUserIndex() == kBodyTag;
  }
};

struct ClosestRay : FilteredRay {
  Collider* collider = nullptr;
  vec3 normal{0.0f};
  using FilteredRay::FilteredRay;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    Collider* c = ColliderOf(r.m_collisionObject, PartIndex(r));
    if (!c || !filter.Accept(*c)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    normal = WorldNormal(r, normalInWorldSpace);
    return r.m_hitFraction;
  }
};

struct AllRays : FilteredRay {
  struct Hit {
    Collider* collider;
    float fraction;
    vec3 normal;
  };
  std::vector<Hit> hits;
  using FilteredRay::FilteredRay;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    Collider* c = ColliderOf(r.m_collisionObject, PartIndex(r));
    if (c && filter.Accept(*c)) {
      m_collisionObject = r.m_collisionObject;
      hits.push_back({c, r.m_hitFraction, WorldNormal(r, normalInWorldSpace)});
    }
    return m_closestHitFraction;
  }
};

template <class F>
struct AabbVisit : btBroadphaseAabbCallback {
  F f;
  explicit AabbVisit(F fn) : f(std::move(fn)) {}
  bool process(const btBroadphaseProxy* p) override {
    auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    if (o->getUserIndex() == kColliderTag) {
      f(*static_cast<Collider*>(o->getUserPointer()));
    } else if (o->getUserIndex() == kBodyTag) {
      for (Collider* c : static_cast<Rigidbody*>(o->getUserPointer())->physicsState().colliders) f(*c);
    }
    return true;
  }
};

bool SerialLess(const Collider* a, const Collider* b) {
  return a->physicsState().serial < b->physicsState().serial;
}

// Unity-style drag (v *= 1 / (1 + drag dt) each step) as Bullet damping.
float DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
}

// Sends a contact callback to every component of the collider's object, and
// of its body's object when that is another one. Disabled components too.
template <class F>
void SendTo(Collider& c, F&& f) {
  GameObject* targets[2] = {c.gameObject(), nullptr};
  if (Rigidbody* rb = c.physicsState().body)
    if (rb->gameObject() != targets[0]) targets[1] = rb->gameObject();
  for (GameObject* g : targets) {
    if (!g || g->IsDestroyed() || !g->activeInHierarchy()) continue;
    std::vector<Ref<Component>> comps;
    comps.reserve(g->components().size());
    for (auto& comp : g->components()) comps.emplace_back(comp.get());
    for (auto& r : comps)
      if (Component* comp = r.get(); comp && !comp->IsDestroyed() && comp->awoken()) f(*comp);
  }
}

}  // namespace

// ---- The world ----

struct PhysicsWorld::Impl : btOverlapFilterCallback {
  struct Pair {
    uint64_t ka, kb;
    Ref<Collider> a, b;
    bool trigger;
  };
  struct Point {
    uint64_t ka, kb;
    Collider* a;
    Collider* b;
    vec3 onA, onB, normal;  // normal from b towards a
    float dist;
  };
  enum class EventKind { TriggerExit, TriggerEnter, TriggerStay, CollisionEnter };
  struct Event {
    EventKind kind;
    Ref<Collider> a, b;
    size_t first = 0, count = 0;  // points, for collisions
  };

  PhysicsWorld& self;
  Engine& engine;
  btDefaultCollisionConfiguration config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  vec3 gravity{0.0f, -9.81f, 0.0f};
  uint32_t ignore[32] = {};
  uint64_t nextSerial = 1;
  std::vector<Collider*> colliders;  // by serial
  std::vector<Collider*> pending;    // joined, not built yet
  // Transforms to watch and the versions last seen, packed for the quick
  // check that every query starts with; rebuilt after joins and leaves.
  struct Watch {
    const Transform* t;
    const uint64_t* seen;
  };
  std::vector<Watch> watch;
  bool watchDirty = true;
  std::vector<Rigidbody*> bodies;  // by serial
  std::vector<Pair> pairs;         // touching after the last step, by key
  std::vector<Point> points;
  std::vector<Pair> nextPairs;

  Impl(PhysicsWorld& s, Engine& e) : self(s), engine(e) { CreateWorld(); }
  ~Impl() override { DestroyWorld(); }

  bool Ignored(int la, int lb) const { return (ignore[la] >> lb) & 1u; }

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (OwnerKey(o0) == OwnerKey(o1)) return false;
    return !Ignored(LayerOfObject(o0), LayerOfObject(o1));
  }

  void CreateWorld() {
    dispatcher = std::make_unique<btCollisionDispatcher>(&config);
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world =
        std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), &config);
    world->setGravity(ToBt(gravity));
    // Static things get their bounds refreshed when they move, not every step.
    world->setForceUpdateAllAabbs(false);
    world->getPairCache()->setOverlapFilterCallback(this);
  }

  void DestroyWorld() {
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
  }

  float FixedDt() const {
    const float dt = engine.time().fixedDeltaTime();
    return dt > 0 ? dt : 0.02f;
  }

  // ---- Shapes ----

  ShapeKey KeyOf(const Collider& c, const ColliderState& s, const vec3& scale) const {
    ShapeKey k;
    k.scale = scale;
    k.center = CenterOf(c);
    switch (c.kind()) {
      case Collider::Kind::Box:
        k.size = static_cast<const BoxCollider&>(c).size;
        break;
      case Collider::Kind::Sphere:
        k.radius = static_cast<const SphereCollider&>(c).radius;
        break;
      case Collider::Kind::Capsule: {
        auto& cc = static_cast<const CapsuleCollider&>(c);
        k.radius = cc.radius;
        k.height = cc.height;
        k.direction = cc.direction;
        break;
      }
      case Collider::Kind::Mesh: {
        auto& mc = static_cast<const MeshCollider&>(c);
        const Mesh* m = mc.mesh ? mc.mesh.get() : s.mesh.get();
        k.mesh = m;
        k.meshVersion = m ? m->version() : 0;
        k.convex = mc.convex;
        break;
      }
    }
    return k;
  }

  bool BuildMeshShape(Collider& c, ColliderState& s, const vec3& scale) {
    auto& mc = static_cast<MeshCollider&>(c);
    std::shared_ptr<Mesh> mesh = mc.mesh;
    if (!mesh && s.mesh) mesh = s.mesh;
    if (!mesh)
      if (auto* mf = c.gameObject()->GetComponent<MeshFilter>()) mesh = mf->mesh;
    if (!mesh || mesh->positions.empty()) {
      Log::Warning("MeshCollider on '" + c.name() + "' has no mesh; it takes no part in physics");
      return false;
    }
    s.mesh = mesh;
    if (mc.convex) {
      std::vector<float> pts;
      pts.reserve(mesh->positions.size() * 3);
      for (const vec3& p : mesh->positions) {
        const vec3 q = p * scale;
        pts.insert(pts.end(), {q.x, q.y, q.z});
      }
      btConvexHullComputer hull;
      // Shrink by the margin that Bullet adds back around the hull.
      btScalar shrunk = hull.compute(pts.data(), 3 * sizeof(float), static_cast<int>(mesh->positions.size()),
                                     kHullMargin, 0.25f);
      if (shrunk < 0)
        shrunk = hull.compute(pts.data(), 3 * sizeof(float), static_cast<int>(mesh->positions.size()), 0, 0);
      if (hull.vertices.size() == 0) {
        Log::Warning("MeshCollider on '" + c.name() +
                     "': the mesh has no volume; it takes no part in physics");
        return false;
      }
      const float margin = shrunk > 0 ? static_cast<float>(shrunk) : 0.001f;
      auto shape = std::make_unique<btConvexHullShape>();
      vec3 centroid(0.0f);
      for (int i = 0; i < hull.vertices.size(); ++i) {
        shape->addPoint(hull.vertices[i], false);
        centroid += FromBt(hull.vertices[i]);
      }
      centroid /= static_cast<float>(hull.vertices.size());
      shape->recalcLocalAabb();
      shape->setMargin(margin);
      for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* e0 = &hull.edges[hull.faces[f]];
        const btConvexHullComputer::Edge* e1 = e0->getNextEdgeOfFace();
        const btConvexHullComputer::Edge* e2 = e1->getNextEdgeOfFace();
        const vec3 a = FromBt(hull.vertices[e0->getSourceVertex()]);
        const vec3 b = FromBt(hull.vertices[e1->getSourceVertex()]);
        const vec3 d = FromBt(hull.vertices[e2->getSourceVertex()]);
        vec3 n = glm::cross(b - a, d - a);
        const float len = glm::length(n);
        if (len < 1e-12f) continue;
        n /= len;
        float dist = glm::dot(n, a);
        if (glm::dot(n, centroid) - dist > 0) {
          n = -n;
          dist = -dist;
        }
        s.planes.push_back({n, dist + margin});
      }
      s.shape = std::move(shape);
      return true;
    }
    auto tris = std::make_unique<btTriangleMesh>(true, false);
    const size_t count = mesh->positions.size();
    for (const auto& sub : mesh->submeshes)
      for (size_t i = 0; i + 2 < sub.size(); i += 3) {
        if (sub[i] >= count || sub[i + 1] >= count || sub[i + 2] >= count) continue;
        tris->addTriangle(ToBt(mesh->positions[sub[i]] * scale), ToBt(mesh->positions[sub[i + 1]] * scale),
                          ToBt(mesh->positions[sub[i + 2]] * scale));
      }
    if (tris->getNumTriangles() == 0) {
      Log::Warning("MeshCollider on '" + c.name() +
                   "': the mesh has no triangles; it takes no part in physics");
      return false;
    }
    s.shape = std::make_unique<btBvhTriangleMeshShape>(tris.get(), true, true);
    s.triangles = std::move(tris);
    return true;
  }

  // Builds the collider's shape from its fields and its transform's scale.
  // The old shape must no longer be in use.
  bool BuildShape(Collider& c, ColliderState& s) {
    watchDirty = true;
    const Transform& t = c.transform();
    const vec3 scale = t.lossyScale();
    const vec3 as = glm::abs(scale);
    s.shape.reset();
    s.triangles.reset();
    s.planes.clear();
    switch (c.kind()) {
      case Collider::Kind::Box: {
        auto& b = static_cast<BoxCollider&>(c);
        s.half = glm::max(glm::abs(b.size) * as * 0.5f, vec3(kMinExtent));
        auto box = std::make_unique<btBoxShape>(ToBt(s.half));
        box->setMargin(std::min(0.04f, 0.5f * std::min({s.half.x, s.half.y, s.half.z})));
        s.shape = std::move(box);
        break;
      }
      case Collider::Kind::Sphere: {
        auto& sp = static_cast<SphereCollider&>(c);
        s.radius = std::max(std::abs(sp.radius) * std::max({as.x, as.y, as.z}), kMinExtent);
        s.shape = std::make_unique<btSphereShape>(s.radius);
        break;
      }
      case Collider::Kind::Capsule: {
        auto& cc = static_cast<CapsuleCollider&>(c);
        s.axis = std::clamp(cc.direction, 0, 2);
        const float across = std::max(as[(s.axis + 1) % 3], as[(s.axis + 2) % 3]);
        s.radius = std::max(std::abs(cc.radius) * across, kMinExtent);
        s.halfSegment = std::max(0.0f, std::abs(cc.height) * as[s.axis] * 0.5f - s.radius);
        const float cyl = 2 * s.halfSegment;
        if (s.axis == 0)
          s.shape = std::make_unique<btCapsuleShapeX>(s.radius, cyl);
        else if (s.axis == 2)
          s.shape = std::make_unique<btCapsuleShapeZ>(s.radius, cyl);
        else
          s.shape = std::make_unique<btCapsuleShape>(s.radius, cyl);
        break;
      }
      case Collider::Kind::Mesh:
        if (!BuildMeshShape(c, s, scale)) {
          s.key = KeyOf(c, s, scale);
          s.shape.reset();
          return false;
        }
        break;
    }
    s.key = KeyOf(c, s, scale);
    return true;
  }

  void RefreshPlacement(Collider& c, ColliderState& s) {
    const Transform& t = c.transform();
    t.localToWorldMatrix();  // leaves the chain clean, so later moves bump the version
    s.pos = t.TransformPoint(CenterOf(c));
    s.rot = t.rotation();
    s.basis = glm::mat3_cast(s.rot);
    s.seenVersion = t.version();
  }

  // ---- Colliders ----

  Rigidbody* FindOwner(const Collider& c) const {
    for (const GameObject* g = c.gameObject(); g; g = g->parent())
      for (auto& comp : g->components())
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()))
          if (rb->physicsState().world == &self) return rb;
    return nullptr;
  }

  void AddStandalone(Collider& c, ColliderState& s) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(s.shape.get());
    o->setWorldTransform(PlacementOf(s));
    o->setFriction(kFriction);
    o->setRestitution(0);
    o->setUserIndex(kColliderTag);
    o->setUserPointer(&c);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (s.trigger) {
      flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      // Always awake, so that sleeping bodies inside are still seen.
      o->setActivationState(DISABLE_DEACTIVATION);
    }
    o->setCollisionFlags(flags);
    world->addCollisionObject(o.get(), s.trigger ? kGroupTrigger : kGroupStatic,
                              s.trigger ? kMaskAll : kMaskStatic);
    if (!s.trigger) WakeAround(o.get());
    s.object = std::move(o);
  }

  void RemoveStandalone(ColliderState& s) {
    if (!s.object) return;
    if (!s.trigger) WakeAround(s.object.get());
    world->removeCollisionObject(s.object.get());
    s.object.reset();
  }

  static void InsertBySerial(std::vector<Collider*>& v, Collider* c) {
    v.insert(std::upper_bound(v.begin(), v.end(), c, SerialLess), c);
  }

  // Puts a joined, detached collider where it belongs: into its body, or on its own.
  void Place(Collider& c, ColliderState& s) {
    s.body = FindOwner(c);
    if (s.body) {
      BodyState& b = s.body->physicsState();
      if (s.trigger) {
        InsertBySerial(b.triggers, &c);
        AddStandalone(c, s);
      } else {
        s.inCompound = true;
        InsertBySerial(b.colliders, &c);
        RebuildBody(*s.body);
      }
    } else {
      AddStandalone(c, s);
    }
  }

  // Takes a collider out of its body or out of the Bullet world; it stays joined.
  void Detach(Collider& c, ColliderState& s) {
    if (s.body) {
      BodyState& b = s.body->physicsState();
      std::erase(b.triggers, &c);
      if (s.inCompound) {
        std::erase(b.colliders, &c);
        s.inCompound = false;
        Rigidbody* rb = s.body;
        s.body = nullptr;
        RebuildBody(*rb);
      }
    }
    s.body = nullptr;
    RemoveStandalone(s);
  }

  void DropPairs(uint64_t serial) {
    std::erase_if(pairs, [serial](const Pair& p) { return p.ka == serial || p.kb == serial; });
  }

  // A new collider is built at the next step or query, so that fields set
  // right after AddComponent count. One that cannot be built (a mesh collider
  // without a mesh) stays joined without a shape until its fields change.
  void AddCollider(Collider& c) {
    ColliderState& s = c.physicsState();
    if (s.world) return;
    s.world = &self;
    s.serial = nextSerial++;
    s.pending = true;
    colliders.push_back(&c);
    pending.push_back(&c);
    watchDirty = true;
  }

  void BuildPending() {
    while (!pending.empty()) {
      std::vector<Collider*> batch;
      batch.swap(pending);
      for (Collider* c : batch) {
        ColliderState& s = c->physicsState();
        s.pending = false;
        s.trigger = c->isTrigger;
        if (!BuildShape(*c, s)) continue;
        RefreshPlacement(*c, s);
        Place(*c, s);
      }
    }
  }

  void RemoveCollider(Collider& c, bool /*freeing*/) {
    ColliderState& s = c.physicsState();
    if (s.world != &self) return;
    if (s.pending) std::erase(pending, &c);
    s.pending = false;
    Detach(c, s);
    DropPairs(s.serial);
    std::erase(colliders, &c);
    watchDirty = true;
    s.world = nullptr;
    s.shape.reset();
    s.triangles.reset();
    s.planes.clear();
    s.seenVersion = ~0ull;
  }

  void RebuildShape(Collider& c) {
    ColliderState& s = c.physicsState();
    Rigidbody* rb = s.inCompound ? s.body : nullptr;
    if (rb) {
      // Out of the body first: its shape points at ours.
      std::erase(rb->physicsState().colliders, &c);
      s.inCompound = false;
      s.body = nullptr;
      RebuildBody(*rb);
    } else {
      Detach(c, s);
    }
    if (!BuildShape(c, s)) return;
    RefreshPlacement(c, s);
    Place(c, s);
  }

  // ---- Bodies ----

  void AddToWorld(Rigidbody& rb, BodyState& b) {
    if (b.added) return;
    const bool none = b.colliders.empty();
    if (b.kinematic)
      world->addRigidBody(b.body.get(), kGroupKinematic, none ? 0 : kMaskKinematic);
    else
      world->addRigidBody(b.body.get(), kGroupDynamic, none ? 0 : kMaskAll);
    b.added = true;
    (void)rb;
  }

  void RemoveFromWorld(BodyState& b) {
    if (!b.added) return;
    WakeAround(b.body.get());
    world->removeRigidBody(b.body.get());
    b.added = false;
  }

  // Mass, kinematic switch, gravity and drag from the fields; the body is out of the world.
  void ApplyMass(Rigidbody& rb, BodyState& b) {
    btRigidBody& body = *b.body;
    b.mass = rb.mass;
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    b.useGravity = rb.useGravity;
    const bool wasKinematic = b.kinematic;
    b.kinematic = rb.isKinematic;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
      body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      body.setMassProps(0, btVector3(0, 0, 0));
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.clearForces();
      body.setInterpolationWorldTransform(body.getWorldTransform());
      body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
      body.setCollisionFlags(flags);
      const float m = std::max(rb.mass, 1e-4f);
      btVector3 inertia(0, 0, 0);
      btCollisionShape* shape = body.getCollisionShape();
      if (!b.colliders.empty() && shape && !shape->isConcave()) shape->calculateLocalInertia(m, inertia);
      if (!(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0)) {
        // No volume to go by (no colliders, or a concave mesh): a box around it.
        btVector3 mn(-0.5f, -0.5f, -0.5f), mx(0.5f, 0.5f, 0.5f);
        if (!b.colliders.empty() && shape) shape->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 e = (mx - mn).absolute() + btVector3(kMinExtent, kMinExtent, kMinExtent);
        inertia = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(),
                            e.x() * e.x() + e.y() * e.y()) *
                  (m / 12.0f);
      }
      body.setMassProps(m, inertia);
      body.updateInertiaTensor();
      if (wasKinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationWorldTransform(body.getWorldTransform());
      }
      if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
      body.activate(true);
      const float dt = FixedDt();
      body.setDamping(DampingFor(rb.drag, dt), DampingFor(rb.angularDrag, dt));
      // Fast small bodies (tossed food, fruit) must not pass through thin floors.
      if (!b.colliders.empty() && shape) {
        btVector3 mn, mx;
        shape->getAabb(btTransform::getIdentity(), mn, mx);
        const btVector3 e = (mx - mn) * 0.5f;
        const float smallest = std::max(std::min({e.x(), e.y(), e.z()}), kMinExtent);
        body.setCcdMotionThreshold(smallest * 0.5f);
        body.setCcdSweptSphereRadius(smallest * 0.4f);
      }
    }
    if (b.useGravity) {
      body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(b.kinematic ? btVector3(0, 0, 0) : ToBt(gravity));
    } else {
      body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(btVector3(0, 0, 0));
    }
  }

  // Gives the body the shape of its current colliders; keeps its placement and velocity.
  void RebuildBody(Rigidbody& rb) {
    BodyState& b = rb.physicsState();
    if (!b.body) return;
    RemoveFromWorld(b);
    const btTransform place = b.body->getWorldTransform();
    btCollisionShape* shape = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    if (b.colliders.empty()) {
      if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
      shape = b.empty.get();
    } else {
      const btTransform inv = place.inverse();
      bool single = false;
      if (b.colliders.size() == 1) {
        const btTransform local = inv * PlacementOf(b.colliders[0]->physicsState());
        single = local.getOrigin().length2() < 1e-10f && std::abs(local.getRotation().getW()) > 1 - 1e-6f;
      }
      if (single) {
        shape = b.colliders[0]->physicsState().shape.get();
      } else {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders.size()));
        for (Collider* c : b.colliders) {
          ColliderState& s = c->physicsState();
          compound->addChildShape(inv * PlacementOf(s), s.shape.get());
        }
        shape = compound.get();
      }
    }
    b.body->setCollisionShape(shape);
    b.compound = std::move(compound);
    ApplyMass(rb, b);
    AddToWorld(rb, b);
  }

  void AddBody(Rigidbody& rb) {
    BodyState& b = rb.physicsState();
    if (b.world) return;
    b.world = &self;
    b.serial = nextSerial++;
    bodies.push_back(&rb);
    watchDirty = true;
    const Transform& t = rb.transform();
    t.localToWorldMatrix();
    const btTransform place(ToBt(t.rotation()), ToBt(t.position()));
    b.seenVersion = t.version();
    if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.empty.get());
    info.m_friction = kFriction;
    info.m_restitution = 0;
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    info.m_startWorldTransform = place;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(kBodyTag);
    b.body->setUserPointer(&rb);
    b.body->setInterpolationWorldTransform(place);
    b.kinematic = rb.isKinematic;
    // Colliders at and below it that now belong to it.
    for (Collider* c : rb.gameObject()->GetComponentsInChildren<Collider>()) {
      ColliderState& s = c->physicsState();
      if (s.world != &self || !s.shape || FindOwner(*c) != &rb) continue;
      if (s.trigger) {
        if (s.body) std::erase(s.body->physicsState().triggers, c);
        s.body = &rb;
        b.triggers.push_back(c);
      } else {
        Detach(*c, s);
        s.body = &rb;
        s.inCompound = true;
        b.colliders.push_back(c);
      }
    }
    std::sort(b.colliders.begin(), b.colliders.end(), SerialLess);
    std::sort(b.triggers.begin(), b.triggers.end(), SerialLess);
    RebuildBody(rb);
    if (!b.kinematic) {
      b.body->setLinearVelocity(ToBt(b.pendingVelocity));
      b.body->setAngularVelocity(ToBt(b.pendingAngular));
    }
    b.pendingVelocity = b.pendingAngular = vec3(0.0f);
  }

  void RemoveBody(Rigidbody& rb, bool freeing) {
    BodyState& b = rb.physicsState();
    if (b.world != &self) return;
    RemoveFromWorld(b);
    std::erase(bodies, &rb);
    watchDirty = true;
    b.world = nullptr;
    b.seenVersion = ~0ull;
    std::vector<Collider*> solids = std::move(b.colliders);
    std::vector<Collider*> trigs = std::move(b.triggers);
    b.colliders.clear();
    b.triggers.clear();
    b.body.reset();
    b.compound.reset();
    for (Collider* c : trigs) {
      ColliderState& s = c->physicsState();
      s.body = freeing ? nullptr : FindOwner(*c);
      if (s.body) InsertBySerial(s.body->physicsState().triggers, c);
    }
    for (Collider* c : solids) {
      ColliderState& s = c->physicsState();
      s.inCompound = false;
      s.body = nullptr;
      if (freeing || !c->isActiveAndEnabled())
        RemoveCollider(*c, freeing);
      else
        Place(*c, s);
    }
  }

  void ApplySettings(Rigidbody& rb) {
    BodyState& b = rb.physicsState();
    if (b.world != &self) return;
    if (b.mass == rb.mass && b.drag == rb.drag && b.angularDrag == rb.angularDrag &&
        b.useGravity == rb.useGravity && b.kinematic == rb.isKinematic)
      return;
    RemoveFromWorld(b);
    ApplyMass(rb, b);
    AddToWorld(rb, b);
  }

  // ---- Keeping up with the scene ----

  // Wakes the moving bodies around a static collider that game code moved.
  void WakeAround(btCollisionObject* o) {
    btVector3 mn, mx;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
    struct Waker : btBroadphaseAabbCallback {
      bool process(const btBroadphaseProxy* p) override {
        auto* obj = static_cast<btCollisionObject*>(p->m_clientObject);
        if (obj->getUserIndex() == kBodyTag && !obj->isStaticOrKinematicObject()) obj->activate(true);
        return true;
      }
    } waker;
    broadphase->aabbTest(mn, mx, waker);
  }

  bool AnyMoved() {
    if (watchDirty) {
      watch.clear();
      for (Rigidbody* rb : bodies) watch.push_back({&rb->transform(), &rb->physicsState().seenVersion});
      for (Collider* c : colliders)
        if (c->physicsState().shape) watch.push_back({&c->transform(), &c->physicsState().seenVersion});
      watchDirty = false;
    }
    for (const Watch& w : watch)
      if (w.t->version() != *w.seen) return true;
    return false;
  }

  void SyncTransforms() {
    if (!pending.empty()) BuildPending();
    if (!AnyMoved()) return;
    for (Rigidbody* rb : bodies) {
      BodyState& b = rb->physicsState();
      const Transform& t = rb->transform();
      if (t.version() == b.seenVersion) continue;
      t.localToWorldMatrix();
      b.seenVersion = t.version();
      const btTransform place(ToBt(t.rotation()), ToBt(t.position()));
      b.body->setWorldTransform(place);
      if (!b.kinematic) {
        b.body->setInterpolationWorldTransform(place);
        b.body->activate(true);
      }
      if (b.added) world->updateSingleAabb(b.body.get());
    }
    std::vector<Ref<Collider>> rescaled;
    for (Collider* c : colliders) {
      ColliderState& s = c->physicsState();
      const Transform& t = c->transform();
      if (t.version() == s.seenVersion || !s.shape) continue;
      if (t.lossyScale() != s.key.scale) {
        rescaled.emplace_back(c);
        continue;
      }
      RefreshPlacement(*c, s);
      if (s.object) {
        s.object->setWorldTransform(PlacementOf(s));
        world->updateSingleAabb(s.object.get());
        if (!s.trigger) WakeAround(s.object.get());
      } else if (s.inCompound && s.body) {
        BodyState& b = s.body->physicsState();
        const btTransform local = b.body->getWorldTransform().inverse() * PlacementOf(s);
        if (b.compound) {
          auto it = std::find(b.colliders.begin(), b.colliders.end(), c);
          b.compound->updateChildTransform(static_cast<int>(it - b.colliders.begin()), local, true);
          if (b.added) world->updateSingleAabb(b.body.get());
        } else if (local.getOrigin().length2() > 1e-10f || std::abs(local.getRotation().getW()) < 1 - 1e-6f) {
          RebuildBody(*s.body);
        }
      }
    }
    for (auto& r : rescaled)
      if (Collider* c = r.get(); c && c->physicsState().world == &self) RebuildShape(*c);
  }

  // Field changes: body settings, collider shapes, trigger switches.
  void SyncFields() {
    for (size_t i = 0; i < bodies.size(); ++i) ApplySettings(*bodies[i]);
    std::vector<Ref<Collider>> rejoin, rebuild;
    for (Collider* c : colliders) {
      ColliderState& s = c->physicsState();
      if (c->isTrigger != s.trigger)
        rejoin.emplace_back(c);
      else if (!(KeyOf(*c, s, s.key.scale) == s.key))
        rebuild.emplace_back(c);
    }
    for (auto& r : rejoin)
      if (Collider* c = r.get()) {
        RemoveCollider(*c, false);
        AddCollider(*c);
      }
    for (auto& r : rebuild)
      if (Collider* c = r.get(); c && c->physicsState().world == &self) RebuildShape(*c);
  }

  void WriteBack() {
    for (Rigidbody* rb : bodies) {
      BodyState& b = rb->physicsState();
      if (b.kinematic || !b.added || !b.body->isActive()) continue;
      const btTransform& w = b.body->getWorldTransform();
      Transform& t = rb->transform();
      t.SetPositionAndRotation(FromBt(w.getOrigin()), FromBt(w.getRotation()));
      t.localToWorldMatrix();
      b.seenVersion = t.version();
      for (Collider* c : b.colliders) RefreshPlacement(*c, c->physicsState());
      for (Collider* c : b.triggers) {
        ColliderState& s = c->physicsState();
        RefreshPlacement(*c, s);
        if (s.object) {
          s.object->setWorldTransform(PlacementOf(s));
          world->updateSingleAabb(s.object.get());
        }
      }
    }
  }

  // ---- Contacts ----

  void CollectPoints() {
    points.clear();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      const int np = m->getNumContacts();
      if (np == 0) continue;
      const btCollisionObject* o0 = m->getBody0();
      const btCollisionObject* o1 = m->getBody1();
      for (int j = 0; j < np; ++j) {
        const btManifoldPoint& p = m->getContactPoint(j);
        Collider* a = ColliderOf(o0, p.m_index0);
        Collider* b = ColliderOf(o1, p.m_index1);
        if (!a || !b || a == b) continue;
        Point pt{a->physicsState().serial,
                 b->physicsState().serial,
                 a,
                 b,
                 FromBt(p.getPositionWorldOnA()),
                 FromBt(p.getPositionWorldOnB()),
                 FromBt(p.m_normalWorldOnB),
                 p.getDistance()};
        if (pt.ka > pt.kb) {
          std::swap(pt.ka, pt.kb);
          std::swap(pt.a, pt.b);
          std::swap(pt.onA, pt.onB);
          pt.normal = -pt.normal;
        }
        points.push_back(pt);
      }
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const Point& x, const Point& y) { return x.ka != y.ka ? x.ka < y.ka : x.kb < y.kb; });
  }

  static vec3 VelocityOf(const Collider& c) {
    const Rigidbody* rb = c.physicsState().body;
    return rb ? rb->physicsState().preVelocity : vec3(0.0f);
  }

  void SendCollision(Collider& self, Collider& other, const Point* pts, size_t count, bool selfIsA) {
    Collision col;
    col.collider = &other;
    col.gameObject = other.gameObject();
    col.rigidbody = other.physicsState().body;
    col.thisCollider = &self;
    col.relativeVelocity = VelocityOf(other) - VelocityOf(self);
    size_t deepest = 0;
    for (size_t i = 0; i < count; ++i) {
      const Point& p = pts[i];
      ContactPoint cp;
      cp.point = (p.onA + p.onB) * 0.5f;
      cp.normal = selfIsA ? p.normal : -p.normal;
      cp.separation = p.dist;
      cp.thisCollider = &self;
      cp.otherCollider = &other;
      col.contacts.push_back(cp);
      if (p.dist < pts[deepest].dist) deepest = i;
    }
    col.point = col.contacts[deepest].point;
    col.normal = col.contacts[deepest].normal;
    SendTo(self, [&col](Component& comp) { comp.OnCollisionEnter(col); });
  }

  void Dispatch() {
    CollectPoints();
    nextPairs.clear();
    std::vector<Event> events;
    std::vector<Event> exits;
    size_t prev = 0;
    auto exitPrev = [&](const Pair& p) {
      if (p.trigger) exits.push_back({EventKind::TriggerExit, p.a, p.b});
    };
    for (size_t i = 0; i < points.size();) {
      size_t j = i;
      float minDist = points[i].dist;
      while (j < points.size() && points[j].ka == points[i].ka && points[j].kb == points[i].kb) {
        minDist = std::min(minDist, points[j].dist);
        ++j;
      }
      const Point& p = points[i];
      while (prev < pairs.size() &&
             (pairs[prev].ka < p.ka || (pairs[prev].ka == p.ka && pairs[prev].kb < p.kb)))
        exitPrev(pairs[prev++]);
      const bool was = prev < pairs.size() && pairs[prev].ka == p.ka && pairs[prev].kb == p.kb;
      if (was) ++prev;
      const bool trigger = p.a->physicsState().trigger || p.b->physicsState().trigger;
      const bool ignored = Ignored(LayerOf(p.a->gameObject()), LayerOf(p.b->gameObject()));
      const bool touching = !ignored && (!trigger || minDist <= 0);
      if (!touching) {
        if (was) exitPrev(pairs[prev - 1]);
      } else {
        nextPairs.push_back({p.ka, p.kb, Ref<Collider>(p.a), Ref<Collider>(p.b), trigger});
        if (trigger) {
          if (!was) events.push_back({EventKind::TriggerEnter, p.a, p.b});
          events.push_back({EventKind::TriggerStay, p.a, p.b});
        } else if (!was) {
          events.push_back({EventKind::CollisionEnter, p.a, p.b, i, j - i});
        }
      }
      i = j;
    }
    while (prev < pairs.size()) exitPrev(pairs[prev++]);
    pairs.swap(nextPairs);
    if (exits.empty() && events.empty()) return;
    // Callbacks may add, remove or move colliders: work from copies.
    const std::vector<Point> pts = points;
    exits.insert(exits.end(), events.begin(), events.end());
    for (const Event& e : exits) {
      Collider* a = e.a.get();
      Collider* b = e.b.get();
      if (!a || !b) continue;
      switch (e.kind) {
        case EventKind::TriggerExit:
          SendTo(*a, [b](Component& comp) { comp.OnTriggerExit(*b); });
          if ((a = e.a.get()) && (b = e.b.get()))
            SendTo(*b, [a](Component& comp) { comp.OnTriggerExit(*a); });
          break;
        case EventKind::TriggerEnter:
          SendTo(*a, [b](Component& comp) { comp.OnTriggerEnter(*b); });
          if ((a = e.a.get()) && (b = e.b.get()))
            SendTo(*b, [a](Component& comp) { comp.OnTriggerEnter(*a); });
          break;
        case EventKind::TriggerStay:
          SendTo(*a, [b](Component& comp) { comp.OnTriggerStay(*b); });
          if ((a = e.a.get()) && (b = e.b.get()))
            SendTo(*b, [a](Component& comp) { comp.OnTriggerStay(*a); });
          break;
        case EventKind::CollisionEnter:
          SendCollision(*a, *b, &pts[e.first], e.count, true);
          if ((a = e.a.get()) && (b = e.b.get())) SendCollision(*b, *a, &pts[e.first], e.count, false);
          break;
      }
    }
  }

  // ---- Stepping ----

  void Step(float dt) {
    BuildPending();
    SyncFields();
    SyncTransforms();
    for (Rigidbody* rb : bodies) {
      BodyState& b = rb->physicsState();
      b.preVelocity = FromBt(b.body->getLinearVelocity());
    }
    // Trigger overlaps are judged on this step's points alone: kept points
    // can outlive the overlap when a collider slides out along their normal.
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
      if (!m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse()) m->clearManifold();
    }
    world->stepSimulation(dt, 0, dt);
    WriteBack();
    Dispatch();
  }

  // A fresh Bullet world holding the same members, added in joining order.
  void Restart() {
    for (Rigidbody* rb : bodies) RemoveFromWorld(rb->physicsState());
    for (Collider* c : colliders)
      if (ColliderState& s = c->physicsState(); s.object) world->removeCollisionObject(s.object.get());
    DestroyWorld();
    CreateWorld();
    if (colliders.empty() && bodies.empty()) nextSerial = 1;
    size_t i = 0, j = 0;
    while (i < bodies.size() || j < colliders.size()) {
      const bool takeBody =
          j == colliders.size() ||
          (i < bodies.size() && bodies[i]->physicsState().serial < colliders[j]->physicsState().serial);
      if (takeBody) {
        Rigidbody* rb = bodies[i++];
        AddToWorld(*rb, rb->physicsState());
      } else {
        ColliderState& s = colliders[j++]->physicsState();
        if (s.object)
          world->addCollisionObject(s.object.get(), s.trigger ? kGroupTrigger : kGroupStatic,
                                    s.trigger ? kMaskAll : kMaskStatic);
      }
    }
  }

  // ---- Queries ----

  float Reach(const vec3& origin, float maxDistance) const {
    if (std::isfinite(maxDistance)) return maxDistance;
    btVector3 mn, mx;
    broadphase->getBroadphaseAabb(mn, mx);
    float far = 0;
    for (int k = 0; k < 8; ++k) {
      const vec3 corner((k & 1) ? mx.x() : mn.x(), (k & 2) ? mx.y() : mn.y(), (k & 4) ? mx.z() : mn.z());
      far = std::max(far, glm::length(corner - origin));
    }
    return far + 1.0f;
  }

  static void Fill(RaycastHit& hit, Collider* c, const vec3& origin, const vec3& dir, float distance,
                   const vec3& normal) {
    hit.collider = c;
    hit.gameObject = c->gameObject();
    hit.rigidbody = c->physicsState().body;
    hit.distance = distance;
    hit.point = origin + dir * distance;
    hit.normal = normal;
  }
};

// ---- PhysicsWorld ----

PhysicsWorld& PhysicsWorld::For(Engine& engine) {
  if (PhysicsWorld* w = Find(engine)) return *w;
  auto w = std::make_unique<PhysicsWorld>(engine);
  PhysicsWorld* raw = w.get();
  engine.AdoptSystem(std::move(w));
  return *raw;
}

PhysicsWorld* PhysicsWorld::Find(const Engine& engine) {
  for (auto& [e, w] : Registry())
    if (e == &engine) return w;
  return nullptr;
}

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(*this, engine)) {
  Registry().emplace_back(&engine, this);
}

PhysicsWorld::~PhysicsWorld() {
  std::erase_if(Registry(), [this](auto& p) { return p.second == this; });
  // Members still here (a world freed before its scene) just let go.
  for (Rigidbody* rb : std::vector<Rigidbody*>(impl_->bodies)) RemoveBody(*rb, true);
  for (Collider* c : std::vector<Collider*>(impl_->colliders)) RemoveCollider(*c, true);
}

Engine& PhysicsWorld::engine() const { return impl_->engine; }
vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::gravity(const vec3& g) {
  impl_->gravity = g;
  impl_->world->setGravity(ToBt(g));
}

void PhysicsWorld::FixedStep(float dt) {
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
size_t PhysicsWorld::sleepingBodyCount() const {
  size_t n = 0;
  for (Rigidbody* rb : impl_->bodies)
    if (rb->physicsState().body->getActivationState() == ISLAND_SLEEPING) ++n;
  return n;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("IgnoreLayerCollision: layers must be 0 to 31, got " + std::to_string(a) + " and " +
               std::to_string(b));
    return;
  }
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

bool PhysicsWorld::Raycast(const vec3& origin, const vec3& direction, RaycastHit* hit, float maxDistance,
                           uint32_t layerMask, bool hitTriggers) {
  const float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0) || impl_->colliders.empty()) return false;
  impl_->SyncTransforms();
  const vec3 dir = direction / len;
  const float reach = impl_->Reach(origin, maxDistance);
  ClosestRay cb({layerMask, hitTriggers});
  impl_->world->rayTest(ToBt(origin), ToBt(origin + dir * reach), cb);
  if (!cb.collider) return false;
  if (hit) Impl::Fill(*hit, cb.collider, origin, dir, cb.m_closestHitFraction * reach, cb.normal);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const vec3& origin, const vec3& direction, float maxDistance,
                                                 uint32_t layerMask, bool hitTriggers) {
  std::vector<RaycastHit> out;
  const float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0) || impl_->colliders.empty()) return out;
  impl_->SyncTransforms();
  const vec3 dir = direction / len;
  const float reach = impl_->Reach(origin, maxDistance);
  AllRays cb({layerMask, hitTriggers});
  impl_->world->rayTest(ToBt(origin), ToBt(origin + dir * reach), cb);
  auto& hits = cb.hits;
  // One hit per collider, its nearest; then nearest first.
  std::sort(hits.begin(), hits.end(), [](const AllRays::Hit& x, const AllRays::Hit& y) {
    if (x.collider != y.collider) return SerialLess(x.collider, y.collider);
    return x.fraction < y.fraction;
  });
  hits.erase(
      std::unique(hits.begin(), hits.end(),
                  [](const AllRays::Hit& x, const AllRays::Hit& y) { return x.collider == y.collider; }),
      hits.end());
  std::stable_sort(hits.begin(), hits.end(),
                   [](const AllRays::Hit& x, const AllRays::Hit& y) { return x.fraction < y.fraction; });
  out.resize(hits.size());
  for (size_t i = 0; i < hits.size(); ++i)
    Impl::Fill(out[i], hits[i].collider, origin, dir, hits[i].fraction * reach, hits[i].normal);
  return out;
}

int PhysicsWorld::OverlapSphere(const vec3& center, float radius, uint32_t layerMask, bool includeTriggers,
                                std::vector<Collider*>& out) {
  out.clear();
  if (impl_->colliders.empty() || !(radius >= 0)) return 0;
  impl_->SyncTransforms();
  const RayFilter filter{layerMask, includeTriggers};
  AabbVisit visit([&](Collider& c) {
    if (filter.Accept(c) && TouchesSphere(c, c.physicsState(), center, radius)) out.push_back(&c);
  });
  const btVector3 e(radius, radius, radius);
  impl_->broadphase->aabbTest(ToBt(center) - e, ToBt(center) + e, visit);
  std::sort(out.begin(), out.end(), SerialLess);
  return static_cast<int>(out.size());
}

int PhysicsWorld::OverlapPointAll(const vec3& point, uint32_t layerMask, bool includeTriggers,
                                  std::vector<Collider*>& out) {
  return OverlapSphere(point, 0, layerMask, includeTriggers, out);
}

Collider* PhysicsWorld::OverlapPoint(const vec3& point, uint32_t layerMask, bool includeTriggers) {
  if (impl_->colliders.empty()) return nullptr;
  impl_->SyncTransforms();
  const RayFilter filter{layerMask, includeTriggers};
  Collider* best = nullptr;
  AabbVisit visit([&](Collider& c) {
    if (best && !SerialLess(&c, best)) return;
    if (filter.Accept(c) && TouchesSphere(c, c.physicsState(), point, 0)) best = &c;
  });
  const btVector3 p = ToBt(point);
  impl_->broadphase->aabbTest(p, p, visit);
  return best;
}

// ---- What the components reach through their state ----

namespace physics_detail {
bool ColliderTouchesSphere(const Collider& c, const vec3& p, float r) {
  const ColliderState& s = c.physicsState();
  if (!s.world) return false;
  s.world->SyncTransforms();
  if (!s.shape) return false;
  return TouchesSphere(c, s, p, r);
}
}  // namespace physics_detail

}  // namespace eng
