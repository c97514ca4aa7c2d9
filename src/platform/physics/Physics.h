#pragma once
// Queries for game code against the physics world of the current engine, and
// the records that contacts and queries hand out.
//
// Layers: a collider's layer is its object's `layer`; masks are bit masks of
// layers (`Layers::GetMask`), all layers by default ("Ignore Raycast" too:
// leave it out of the mask to skip it). Queries see transforms moved and
// colliders added since the last step, and a switched `isTrigger`; other
// field changes (sizes, radii, mesh) take effect at the next step.
#include <concepts>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace eng {

class GameObject;
class Transform;

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

// Whether a query sees trigger colliders; UseGlobal follows
// Physics::queriesHitTriggers.
enum class QueryTriggers { UseGlobal, Ignore, Collide };

struct RaycastHit {
  vec3 point{0.0f};
  vec3 normal{0.0f};
  float distance = 0;
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  Rigidbody* rigidbody = nullptr;    // the collider's body, if any
  Transform* transform() const;
};

struct ContactPoint {
  vec3 point{0.0f};
  vec3 normal{0.0f};     // from the other collider towards this one
  float separation = 0;  // negative while the two overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives, seen from the receiving object.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // its object
  Rigidbody* rigidbody = nullptr;    // its body, if any
  Collider* thisCollider = nullptr;  // the receiver's own collider
  vec3 point{0.0f};                  // the deepest contact
  vec3 normal{0.0f};                 // from the other collider towards this one
  vec3 relativeVelocity{0.0f};       // the other's velocity minus this one's, just before the touch
  std::vector<ContactPoint> contacts;

  Transform* transform() const;
  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static bool queriesHitTriggers;  // what QueryTriggers::UseGlobal means; true

  static vec3 gravity();
  static void gravity(const vec3& g);

  // The nearest collider along the ray, within maxDistance.
  static bool Raycast(const vec3& origin, const vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                      QueryTriggers triggers = QueryTriggers::UseGlobal);
  static bool Raycast(const vec3& origin, const vec3& direction, float maxDistance = kInfinity,
                      uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Any ray type with `origin` and `direction` (a camera's screen ray).
  template <class R>
  requires requires(const R& r) {
    { r.origin } -> std::convertible_to<vec3>;
    { r.direction } -> std::convertible_to<vec3>;
  }
  static bool Raycast(const R& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::UseGlobal) {
    return Raycast(vec3(ray.origin), vec3(ray.direction), hit, maxDistance, layerMask, triggers);
  }
  // Every collider along the ray, nearest first, one hit each.
  static std::vector<RaycastHit> RaycastAll(const vec3& origin, const vec3& direction,
                                            float maxDistance = kInfinity, uint32_t layerMask = kAllLayers,
                                            QueryTriggers triggers = QueryTriggers::UseGlobal);

  // Colliders touching the sphere, in the order they joined the world.
  static std::vector<Collider*> OverlapSphere(const vec3& center, float radius,
                                              uint32_t layerMask = kAllLayers, bool includeTriggers = true);
  // The same without allocating: fills `out` (cleared first), returns its size.
  static int OverlapSphereNonAlloc(const vec3& center, float radius, std::vector<Collider*>& out,
                                   uint32_t layerMask = kAllLayers, bool includeTriggers = true);
  // The first collider (in joining order) that holds the point, or null.
  static Collider* OverlapPoint(const vec3& point, uint32_t layerMask = kAllLayers,
                                bool includeTriggers = true);
  static int OverlapPointAll(const vec3& point, std::vector<Collider*>& out, uint32_t layerMask = kAllLayers,
                             bool includeTriggers = true);
  // For many points at once (a particle system's), whether a collider of the
  // kind on these layers holds each: inside[i] is 1 or 0, resized to match.
  // Colliders moved since the last step are seen where they now stand (placed
  // for the batch, without moving them in Bullet's world), and nothing is
  // allocated once `inside` and the world's scratch space have grown.
  // MovingSolids: only the solid colliders PointTestArea counts as moving.
  enum class PointTest { Solids, Triggers, MovingSolids };
  static void OverlapPoints(std::span<const vec3> points, std::vector<uint8_t>& inside, PointTest kind,
                            uint32_t layerMask = kAllLayers);
  // The world box around every collider OverlapPoints can find; false when there is none.
  static bool PointTestBounds(PointTest kind, uint32_t layerMask, vec3& lo, vec3& hi);
  // The same box, split for points that stay put between batches: the box
  // round the colliders that may be moving (a body's, or one placed in the
  // last steps), and a key that changes whenever any of the others joins,
  // leaves, moves, is reshaped or changes layer. A point found outside every
  // collider needs asking again only when it is in the moving box or the
  // key has changed.
  // Each moving collider also comes as the turned box that holds it
  // (`axes` are the box's directions in the world, `half` its half sizes
  // along them), so that points in the moving box but clear of every turned
  // one need no asking; `turnedCount` is -1 when there are more than fit.
  // `movingKey` mixes what places and shapes the moving colliders (never 0):
  // while it stays the same, a point found outside them is outside still.
  struct TurnedBox {
    vec3 center{0.0f};
    mat3 axes{1.0f};
    vec3 half{0.0f};
  };
  static constexpr int kMaxTurned = 4;
  struct PointArea {
    vec3 lo{0.0f}, hi{0.0f};
    bool anyMoving = false;
    vec3 movingLo{0.0f}, movingHi{0.0f};
    uint64_t stillKey = 0;
    int turnedCount = 0;
    TurnedBox turned[kMaxTurned];
    uint64_t movingKey = 0;
  };
  static bool PointTestArea(PointTest kind, uint32_t layerMask, PointArea& area);

  // Layer pairs that never touch (solid or trigger). Takes effect for pairs
  // that meet after the call.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  // Moves colliders and bodies to transforms moved since the last step
  // (queries do this by themselves).
  static void SyncTransforms();
};

// Registers every physics component type with the type registry.
void RegisterPhysicsTypes();

}  // namespace eng
