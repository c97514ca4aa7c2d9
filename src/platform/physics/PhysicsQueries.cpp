// Ray casts and overlap tests.
#include "platform/physics/PhysicsInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace eng {

using namespace physics_detail;

namespace {

// Answers ray casts and sphere or point overlap queries for a physics world built on Bullet. Rays
// go through Bullet's rayTest with callbacks that filter colliders by layer and trigger flag.
// Sphere overlaps take coarse candidates from the broadphase, then put each through TouchesSphere.
// These queries call SyncTransforms first, because Bullet and the stored poses must match the
// transforms before they are read. Point batches instead gather their own candidates and poses in
// GatherPointCandidates, which leaves two vectors in Impl for OverlapPoints to read by shared
// index, and keeps the last area so that an unchanged scene can reuse it.
vec3 ClosestOnSegment(const vec3& p, const vec3& a, const vec3& b) {
  const vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return a + ab * t;
}

// Closest point on triangle abc to p.
vec3 ClosestOnTriangle(const vec3& p, const vec3& a, const vec3& b, const vec3& c) {
  // Each early return below settles one region around the triangle: a corner where p projects
  // beyond both edges meeting there, or an edge where the matching area term is not positive. With
  // a=(0,0,0), b=(4,0,0), c=(0,4,0) and p=(1,-2,0), d1=4, d3=-12 and vc=-128, so edge ab wins at
  // 4/16 of its length, giving (1,0,0).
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
  // Only a p that projects inside the face gets here, and the three terms are its barycentric
  // weights before scaling. In the same triangle, p=(1,1,3) gives va=128, vb=64, vc=64, so both
  // edges are taken at 0.25 and the result is (1,1,0).
  const float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// Bullet calls this for triangles whose bounds meet the query box. p must be in the mesh's own
// space, and r2 must be set before the walk starts.
struct TriangleNear : btTriangleCallback {
  vec3 p;
  float r2;
  bool found = false;
  void processTriangle(btVector3* t, int, int) override {
    // The callback has no way to stop Bullet's walk, so once one triangle is near enough the rest
    // are only passed over cheaply.
    if (found) return;
    const vec3 q = ClosestOnTriangle(p, FromBt(t[0]), FromBt(t[1]), FromBt(t[2]));
    const vec3 d = p - q;
    if (glm::dot(d, d) <= r2) found = true;
  }
};

// Does the sphere (p, r) touch the collider of shape `s` standing at `pos`,
// turned by `basis`?
bool TouchesSphere(const Collider& c, const ColliderState& s, const vec3& pos, const mat3& basis,
                   const vec3& p, float r) {
  switch (c.kind()) {
    case Collider::Kind::Box: {
      // The transpose undoes the turn only because basis is a pure rotation; scale has to be in
      // the shape's own sizes already.
      const vec3 l = glm::transpose(basis) * (p - pos);
      // Inside the box the clamp changes nothing, so d is zero and even r = 0 counts as touching.
      const vec3 d = l - glm::clamp(l, -s.half, s.half);
      return glm::dot(d, d) <= r * r;
    }
    case Collider::Kind::Sphere: {
      const vec3 d = p - pos;
      const float rr = r + s.radius;
      return glm::dot(d, d) <= rr * rr;
    }
    case Collider::Kind::Capsule: {
      // The column of basis for the capsule's axis is that axis in world space. With halfSegment
      // 1, radius 0.5 and the y axis, a point at height 1.4 above the centre is 0.4 from the
      // segment end at 1, so it touches even with r = 0.
      const vec3 axis = basis[s.axis] * s.halfSegment;
      const vec3 d = p - ClosestOnSegment(p, pos - axis, pos + axis);
      const float rr = r + s.radius;
      return glm::dot(d, d) <= rr * rr;
    }
    case Collider::Kind::Mesh: {
      const vec3 l = glm::transpose(basis) * (p - pos);
      // A mesh with planes is tested as a solid: p may lie at most r outside each plane. With r =
      // 0 that means inside or on the hull.
      if (!s.planes.empty()) {
        for (const Plane& pl : s.planes)
          if (glm::dot(pl.n, l) - pl.d > r) return false;
        return true;
      }
      if (!s.shape || s.shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return false;
      TriangleNear near;
      near.p = l;
      // A triangle mesh has only a surface and no inside. A point query with r = 0 would need an
      // exact hit on a triangle, so the reach is never less than kMinExtent.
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

// The same as placed in `s`.
bool TouchesSphere(const Collider& c, const ColliderState& s, const vec3& p, float r) {
  return TouchesSphere(c, s, s.pos, s.basis, p, r);
}

// Shared by the ray and overlap queries. The layer is used as a shift on a 32-bit mask, so it must
// be 0 to 31; layer 3 passes a mask of 8.
struct RayFilter {
  uint32_t mask;
  bool triggers;
  bool Accept(const Collider& c) const {
    if (!triggers && c.isTrigger) return false;  // the field: a switch counts before the next step
    return (mask >> LayerOf(c.gameObject())) & 1u;
  }
};

// Gives a unit normal in world space, turning it by the object's rotation when Bullet reports it
// in local space. A zero normal becomes straight up, so callers do not divide by zero.
vec3 WorldNormal(const btCollisionWorld::LocalRayResult& r, bool inWorld) {
  btVector3 n =
      inWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  const btScalar len = n.length();
  return len > 0 ? FromBt(n / len) : vec3(0, 1, 0);
}

// For a convex child of a compound, Bullet puts the child's index in m_triangleIndex. Without
// shape info the answer is -1.
int PartIndex(const btCollisionWorld::LocalRayResult& r) {
  return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
}

// Skips the colliders the query does not want before Bullet tests them.
struct FilteredRay : btCollisionWorld::RayResultCallback {
  RayFilter filter;
  explicit FilteredRay(RayFilter f) : filter(f) {}
  bool needsCollision(btBroadphaseProxy* p) const override {
    auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
    // A lone collider can be judged here. A body is let through whole, as its colliders may differ
    // in layer or trigger flag; addSingleResult judges the part that was hit. Objects with other
    // tags are skipped.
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
    // Returning the old fraction leaves the ray as long as it was, so a refused part of a body
    // does not hide what lies behind it.
    if (!c || !filter.Accept(*c)) return m_closestHitFraction;
    // Shortening the ray here makes Bullet pass over anything farther, so the last accepted hit is
    // the nearest one.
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
    // The fraction is not lowered in this callback, so the ray keeps its full length and farther
    // hits are still reported.
    return m_closestHitFraction;
  }
};

// Calls f for the colliders behind each broadphase proxy whose bounds meet the box. A body has one
// proxy for all its colliders, so f may get some that are nowhere near and must do its own exact
// test.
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

}  // namespace

// Bullet needs a finite end point, and hit fractions are scaled back by this same length. For an
// infinite distance it takes the farthest corner of the broadphase bounds plus 1: bounds of -10 to
// 10 on each axis seen from the origin give about 18.3.
float PhysicsWorld::Impl::Reach(const vec3& origin, float maxDistance) const {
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

// dir must be unit length, or point and distance would disagree; c must not be null.
void PhysicsWorld::Impl::Fill(RaycastHit& hit, Collider* c, const vec3& origin, const vec3& dir,
                              float distance, const vec3& normal) {
  hit.collider = c;
  hit.gameObject = c->gameObject();
  hit.rigidbody = c->physicsState().body;
  hit.distance = distance;
  hit.point = origin + dir * distance;
  hit.normal = normal;
}

// hit may be null when only the answer matters, and is left untouched on a miss. A direction of
// (0,0,5) with maxDistance 20 becomes (0,0,1), and a fraction of 0.25 then means a distance of 5.
bool PhysicsWorld::Raycast(const vec3& origin, const vec3& direction, RaycastHit* hit, float maxDistance,
                           uint32_t layerMask, bool hitTriggers) {
  const float len = glm::length(direction);
  // Written as negated comparisons so that a NaN length or distance is refused too.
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
  // unique keeps the first of each run, which the sort has made the nearest. Hits A 0.6, B 0.4, A
  // 0.2 sort to A 0.2, A 0.6, B 0.4 and leave A 0.2, B 0.4.
  hits.erase(
      std::unique(hits.begin(), hits.end(),
                  [](const AllRays::Hit& x, const AllRays::Hit& y) { return x.collider == y.collider; }),
      hits.end());
  // Being stable, this keeps the SerialLess order between colliders hit at the same fraction, so
  // the result does not depend on the order Bullet visits them.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const AllRays::Hit& x, const AllRays::Hit& y) { return x.fraction < y.fraction; });
  out.resize(hits.size());
  for (size_t i = 0; i < hits.size(); ++i)
    Impl::Fill(out[i], hits[i].collider, origin, dir, hits[i].fraction * reach, hits[i].normal);
  return out;
}

int PhysicsWorld::OverlapSphere(const vec3& center, float radius, uint32_t layerMask, bool includeTriggers,
                                std::vector<Collider*>& out) {
  // Cleared before the early return, so the caller never sees results from an earlier query. A
  // radius of 0 is allowed; a negative or NaN one finds nothing.
  out.clear();
  if (impl_->colliders.empty() || !(radius >= 0)) return 0;
  impl_->SyncTransforms();
  const RayFilter filter{layerMask, includeTriggers};
  AabbVisit visit([&](Collider& c) {
    if (filter.Accept(c) && TouchesSphere(c, c.physicsState(), center, radius)) out.push_back(&c);
  });
  const btVector3 e(radius, radius, radius);
  impl_->broadphase->aabbTest(ToBt(center) - e, ToBt(center) + e, visit);
  // The broadphase visits in its own order; sorting makes the result repeatable.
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
    // The first in SerialLess order wins, the same collider OverlapPointAll would list first.
    // Later ones are dropped before the costlier shape test.
    if (best && !SerialLess(&c, best)) return;
    if (filter.Accept(c) && TouchesSphere(c, c.physicsState(), point, 0)) best = &c;
  });
  const btVector3 p = ToBt(point);
  impl_->broadphase->aabbTest(p, p, visit);
  return best;
}

// The few colliders a point batch can meet, each with its bounds as placed
// now, and the box around them all. A collider moved since the last sync is
// placed here for the batch only, as the sync would place it: Bullet hears
// of it at the next step or ray, once, where the rider's colliders, moved
// twice a frame during a push-back, would otherwise be put in place twice.
bool PhysicsWorld::Impl::GatherPointCandidates(bool triggers, uint32_t layerMask, vec3& lo, vec3& hi,
                                               Physics::PointArea* area, bool movingOnly) {
  pointCandidates.clear();
  pointPlaces.clear();
  if (colliders.empty()) return false;
  if (!pending.empty()) BuildPending();
  // FirstMoved returning watch.size() means nothing has moved, and the stored poses can be used as
  // they are.
  const size_t first = FirstMoved();
  bool moved = first < watch.size();
  // A rescaled collider needs its shape built again, which only the sync does.
  for (size_t i = first; moved && i < watch.size(); ++i) {
    const Watch& w = watch[i];
    if (w.collider && w.t->version() != *w.seen &&
        w.t->lossyScale() != w.collider->physicsState().key.scale) {
      SyncTransforms();
      // The sync has placed everything, so the stored poses are current again; clearing the flag
      // also ends the loop.
      moved = false;
    }
  }
  // The box starts inside out so that the first candidate sets both corners. With no candidates it
  // stays that way, so lo and hi mean something only when the function returns true.
  lo = vec3(std::numeric_limits<float>::max());
  hi = vec3(-std::numeric_limits<float>::max());
  vec3 movingLo = lo, movingHi = hi;
  bool anyMoving = false;
  int turned = 0;
  // Running mixes of what places and shapes each still collider, and each
  // moving one, a word at a time.
  const auto mixInto = [](uint64_t& key, uint64_t v) {
    // Each step depends on the key so far, so the order in which values are mixed counts as well
    // as the values.
    key ^= v + 0x9E3779B97F4A7C15ull + (key << 6) + (key >> 2);
    key *= 0xBF58476D1CE4E5B9ull;
  };
  uint64_t key = reinterpret_cast<uintptr_t>(&self), movingKey = key;
  const auto mix = [&](uint64_t v) { mixInto(key, v); };
  // Packs the raw bits of two floats into one word: bits(1.0f, 0.0f) is 0x3F80000000000000. Any
  // change of bits changes the word, so 0 and -0 differ.
  const auto bits = [](float x, float y) {
    uint32_t a, b;
    std::memcpy(&a, &x, 4);
    std::memcpy(&b, &y, 4);
    return (static_cast<uint64_t>(a) << 32) | b;
  };
  // The walk first: who is met, and where each stands.
  pointWalk.clear();
  for (const Collider* c : colliders) {
    // Here triggers selects one kind or the other: true takes triggers alone, false takes solid
    // colliders alone. The ray and sphere queries instead use their flag to add triggers to the
    // solid ones.
    if (c->isTrigger != triggers) continue;
    const ColliderState& s = c->physicsState();
    const int layer = LayerOf(c->gameObject());
    if (!s.shape || !((layerMask >> layer) & 1u)) continue;
    // In the world: on its own, or part of a body that is.
    if (!s.object && !(s.inCompound && s.body && s.body->physicsState().added)) continue;
    PointWalk w{.collider = c,
                .serial = s.serial,
                .shape = s.shape.get(),
                .key = s.key,
                .layer = layer,
                .moving = MayBeMoving(s),
                .version = s.seenVersion,
                .place = {s.pos, s.basis},
                .rot = s.rot};
    if (moved) {
      const Transform& t = c->transform();
      if (t.version() != s.seenVersion) {
        t.localToWorldMatrix();
        w.version = t.version();
        const vec3 pos = t.TransformPoint(CenterOf(*c));
        // Put back where it stood, it rests as before; anywhere else it is
        // placed in this step, and so moving.
        if (pos != s.pos || t.rotation() != s.rot) {
          w.rot = t.rotation();
          w.place = {pos, glm::mat3_cast(w.rot)};
          w.moving = true;
        }
      }
    }
    // Tested after the pose check above, so a collider moved since the last sync counts as moving
    // even if MayBeMoving said no.
    if (movingOnly && !w.moving) continue;
    pointWalk.push_back(w);
  }
  // The same colliders standing as the last area found them: the same area
  // (an eraser held in place over the batter between the steps).
  if (area && areaKept.valid && areaKept.triggers == triggers && areaKept.mask == layerMask &&
      std::equal(pointWalk.begin(), pointWalk.end(), areaKept.walk.begin(), areaKept.walk.end())) {
    *area = areaKept.area;
    lo = area->lo;
    hi = area->hi;
    return areaKept.any;
  }
  for (const PointWalk& w : pointWalk) {
    const Collider* c = w.collider;
    const ColliderState& s = c->physicsState();
    const PointPlace& place = w.place;
    const quat& rot = w.rot;
    btVector3 mn, mx;
    s.shape->getAabb(btTransform(ToBt(rot), ToBt(place.pos)), mn, mx);
    const vec3 a = FromBt(mn), b = FromBt(mx);
    // Pushed together with pointPlaces, as OverlapPoints pairs the two by index.
    pointCandidates.push_back({c, a, b});
    pointPlaces.push_back(place);
    lo = glm::min(lo, a);
    hi = glm::max(hi, b);
    if (!area) continue;
    // Likely to move again: kept out of the key, which would otherwise
    // change every step.
    if (w.moving) {
      anyMoving = true;
      movingLo = glm::min(movingLo, a);
      movingHi = glm::max(movingHi, b);
      // Everything its shape is built from, and where it stands.
      const ShapeKey& k = s.key;
      const auto mixMoving = [&](uint64_t v) { mixInto(movingKey, v); };
      mixMoving(s.serial);
      mixMoving(static_cast<uint64_t>(w.layer));
      mixMoving(bits(place.pos.x, place.pos.y));
      mixMoving(bits(place.pos.z, rot.w));
      mixMoving(bits(rot.x, rot.y));
      mixMoving(bits(rot.z, k.radius));
      mixMoving(bits(k.center.x, k.center.y));
      mixMoving(bits(k.center.z, k.size.x));
      mixMoving(bits(k.size.y, k.size.z));
      mixMoving(bits(k.scale.x, k.scale.y));
      mixMoving(bits(k.scale.z, k.height));
      mixMoving(static_cast<uint64_t>(k.direction) << 1 | static_cast<uint64_t>(k.convex));
      mixMoving(reinterpret_cast<uintptr_t>(k.mesh));
      mixMoving(k.meshVersion);
      if (turned >= 0 && turned < Physics::kMaxTurned) {
        // The shape's own bounds, turned with it: for a box, the box itself.
        btVector3 ln, lx;
        s.shape->getAabb(btTransform::getIdentity(), ln, lx);
        const vec3 l0 = FromBt(ln), l1 = FromBt(lx);
        Physics::TurnedBox& t = area->turned[turned++];
        // The local bounds need not be centred on the origin, so their midpoint is turned and
        // added to the position. Bounds of (-1,-2,-3) to (1,2,5) give half (1,2,4) and a centre 1
        // along the local z axis.
        t.center = place.pos + place.basis * ((l0 + l1) * 0.5f);
        t.axes = place.basis;
        t.half = (l1 - l0) * 0.5f;
      } else {
        // Once set, -1 stays for the rest of the loop. It tells the reader that the moving
        // colliders outnumber the turned boxes, so the boxes do not cover them all, while movingLo
        // and movingHi still do.
        turned = -1;
      }
      continue;
    }
    mix(s.serial);
    // A still collider's key holds its transform version and placed bounds, in place of the full
    // shape data mixed for a moving one.
    mix(w.version);
    mix(static_cast<uint64_t>(w.layer));
    mix(bits(a.x, a.y));
    mix(bits(a.z, b.x));
    mix(bits(b.y, b.z));
  }
  if (area) {
    area->lo = lo;
    area->hi = hi;
    area->anyMoving = anyMoving;
    area->movingLo = movingLo;
    area->movingHi = movingHi;
    area->stillKey = key;
    area->turnedCount = turned;
    // A mix that comes out as 0 is stored as 1, so a filled area never carries a movingKey of 0.
    area->movingKey = movingKey ? movingKey : 1;
    areaKept.valid = true;
    areaKept.triggers = triggers;
    areaKept.mask = layerMask;
    areaKept.walk = pointWalk;
    // An empty result is kept too, so asking again about an unchanged scene returns false without
    // another pass over the shapes.
    areaKept.any = !pointCandidates.empty();
    areaKept.area = *area;
  }
  return !pointCandidates.empty();
}

bool PhysicsWorld::PointTestArea(bool triggers, uint32_t layerMask, Physics::PointArea& area) {
  vec3 lo, hi;
  if (impl_->GatherPointCandidates(triggers, layerMask, lo, hi, &area)) return true;
  // With no colliders at all the gather returns before it writes to the area, so it is reset here
  // to keep the caller from reading old values.
  area = Physics::PointArea{};
  return false;
}

// lo and hi are usable only when this returns true.
bool PhysicsWorld::PointTestBounds(bool triggers, uint32_t layerMask, vec3& lo, vec3& hi) {
  return impl_->GatherPointCandidates(triggers, layerMask, lo, hi);
}

// Sets inside[i] to 1 when points[i] is in at least one matching collider. The vector is resized
// and zeroed first, so it matches points in length even when nothing is found.
void PhysicsWorld::OverlapPoints(std::span<const vec3> points, std::vector<uint8_t>& inside, bool triggers,
                                 uint32_t layerMask, bool movingOnly) {
  inside.assign(points.size(), 0);
  vec3 lo, hi;
  if (points.empty() || !impl_->GatherPointCandidates(triggers, layerMask, lo, hi, nullptr, movingOnly))
    return;
  const auto within = [](const vec3& p, const vec3& a, const vec3& b) {
    return p.x >= a.x && p.y >= a.y && p.z >= a.z && p.x <= b.x && p.y <= b.y && p.z <= b.z;
  };
  for (size_t i = 0; i < points.size(); ++i) {
    const vec3& p = points[i];
    // One test against the box around all candidates drops far points before the loop over
    // colliders.
    if (!within(p, lo, hi)) continue;
    for (size_t k = 0; k < impl_->pointCandidates.size(); ++k) {
      const auto& can = impl_->pointCandidates[k];
      const auto& at = impl_->pointPlaces[k];
      // Takes the pose from the gather and not from physicsState, which may still hold the pose of
      // the last sync for a collider that has moved since.
      if (within(p, can.lo, can.hi) &&
          TouchesSphere(*can.collider, can.collider->physicsState(), at.pos, at.basis, p, 0)) {
        inside[i] = 1;
        break;
      }
    }
  }
}

// ---- What the components reach through their state ----

namespace physics_detail {

// Applies no layer or trigger filter. A collider outside a world touches nothing.
bool ColliderTouchesSphere(const Collider& c, const vec3& p, float r) {
  const ColliderState& s = c.physicsState();
  if (!s.world) return false;
  s.world->SyncTransforms();
  // Checked after the sync, since the sync can build the shape again.
  if (!s.shape) return false;
  return TouchesSphere(c, s, p, r);
}

}  // namespace physics_detail

}  // namespace eng
