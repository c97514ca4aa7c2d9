/*
 * Moves a scanner across a mesh in a loop of gliding and searching. OnEnable puts it at the start
 * point. Update then casts a ray to the left, and on a hit it may leave a blob and lean, and it
 * glides towards `pointToLerpTo`. Once the scanner is close to that point, ScanGrid looks for the
 * next one, so `pointToLerpTo` is the state that links the two.
 */
#include "tools/RaycastMeshDetector.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

namespace {
constexpr float kSideRayLength = 900;
constexpr float kDownRayLength = 500;
constexpr float kGridHeight = 0.37f;  // where the downward rays start, above the scanner
// Distance to the target below which the next grid scan starts.
constexpr float kArrived = 0.5f;
}  // namespace

void RaycastMeshDetector::OnEnable() {
  // Enabling again must not send the scanner back to the start, so the placing is done once.
  if (placed_) return;
  placed_ = true;
  eng::GameObject* start = scene() ? scene()->FindWithTag("StartPoint") : nullptr;
  if (!start) {
    eng::Log::Warning("RaycastMeshDetector: no object tagged StartPoint; scanning from where it stands");
    // With the target at its own position the scanner counts as arrived, so the first Update can
    // go straight to a grid scan.
    pointToLerpTo = transform().position();
    return;
  }
  startPointOnTheMesh = start;
  transform().position(start->transform().position());
  pointToLerpTo = start->transform().position();
}

void RaycastMeshDetector::Update() {
  if (eng::GameObject* left = leftRaycaster.get()) {
    eng::RaycastHit hit;
    const eng::Transform& t = left->transform();
    // The ray also hits triggers, unlike the grid rays, which ignore them. Without a hit the
    // scanner neither paints nor moves.
    if (eng::Physics::Raycast(t.position(), -t.right(), hit, kSideRayLength, raycastMiddleColiderLayer,
                              eng::QueryTriggers::Collide)) {
      // A hit on the Filler layer leaves no blob and no lean, but the glide below still happens.
      if (hit.gameObject && hit.gameObject->layer != eng::Layers::NameToLayer("Filler")) {
        if (Paintable* paint = paintableScript.get())
          if (eng::GameObject* at = spawner.get()) paint->CreateSphere(at->transform().position());
        const eng::vec3 right = transform().right();
        // A zero normal cannot be normalised, so it is skipped. Otherwise the shortest turn that
        // brings the right axis onto the normal is put on top of the current rotation: right
        // (1,0,0) and normal (0,1,0) give a quarter turn about z.
        if (glm::length(hit.normal) > 0.5f)
          transform().rotation(glm::rotation(right, glm::normalize(hit.normal)) * transform().rotation());
      }
      const eng::vec3 target = pointToLerpTo - eng::vec3(0, 0.1f, 0);
      // Covers a fraction of the remaining way: at speed 1 and a frame of 0.02 s that is 2
      // percent. glm::mix does not clamp, so the scanner stays short of the target only while the
      // product is below 1.
      transform().position(glm::mix(transform().position(), target, time().deltaTime() * speed));
    }
  }
  // Measured to the point itself and not to the target 0.1 below it; that offset is well inside
  // the arrival distance.
  if (glm::distance(transform().position(), pointToLerpTo) < kArrived) ScanGrid();
}

void RaycastMeshDetector::ScanGrid() {
  eng::GameObject* front = frontRaycaster.get();
  if (!front) return;
  // The field sizes are floats compared with whole counters, so a size of 2.5 gives three rows: 0,
  // 1 and 2.
  for (int a = 0; a < spawnFieldX; ++a)
    for (int b = 0; b < spawnFieldY; ++b) {
      // The caster itself is moved from cell to cell, relative to its parent. Only x and z of
      // `startPositionX` count: x 1 with a spacing of 0.5 puts row 2 at x 2. The caster stays at
      // the last cell afterwards.
      front->transform().localPosition({startPositionX.x + a * distanceBetweenEachRow, kGridHeight,
                                        startPositionX.z + b * distanceBetweenEachRow});
      eng::RaycastHit hit;
      if (!eng::Physics::Raycast(front->transform().position(), eng::vec3(0, -1, 0), hit, kDownRayLength,
                                 raycastMiddleColiderLayer, eng::QueryTriggers::Ignore))
        continue;
      eng::Log::Info("Detected star mesh + " + (hit.gameObject ? hit.gameObject->name : std::string()));
      // Each hit replaces the one before, so the last cell that hits wins. If none does, the old
      // target stays and the next Update scans again while the scanner is near it.
      pointToLerpTo = hit.point;
    }
}

void RaycastMeshDetector::Register(eng::TypeRegistry& r) {
  r.Component<RaycastMeshDetector>("RaycastMeshDetector")
      .field("paintableScript", &RaycastMeshDetector::paintableScript)
      .field("raycastMiddleColiderLayer", &RaycastMeshDetector::raycastMiddleColiderLayer)
      .field("leftRaycaster", &RaycastMeshDetector::leftRaycaster)
      .field("rightRaycaster", &RaycastMeshDetector::rightRaycaster)
      .field("frontRaycaster", &RaycastMeshDetector::frontRaycaster)
      .field("spawner", &RaycastMeshDetector::spawner)
      .field("startPositionX", &RaycastMeshDetector::startPositionX)
      .field("spawnFieldX", &RaycastMeshDetector::spawnFieldX)
      .field("spawnFieldY", &RaycastMeshDetector::spawnFieldY)
      .field("distanceBetweenEachRow", &RaycastMeshDetector::distanceBetweenEachRow)
      .field("speed", &RaycastMeshDetector::speed)
      .field("pointToLerpTo", &RaycastMeshDetector::pointToLerpTo)
      .field("startPointOnTheMesh", &RaycastMeshDetector::startPointOnTheMesh)
      .method("ScanGrid", &RaycastMeshDetector::ScanGrid);
}
