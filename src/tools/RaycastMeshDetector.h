#pragma once
// A prototype scanner that walks over a mesh leaving brush blobs: it feels
// the surface with a ray to its left, leans along the normal it finds, and
// glides towards the last hit of a grid of downward rays cast around it.
// The transforms are objects (their transforms are what is used).
#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "tools/Paintable.h"

class RaycastMeshDetector : public eng::Behaviour {
 public:
  eng::Ref<Paintable> paintableScript;
  eng::LayerMask raycastMiddleColiderLayer;
  eng::Ref<eng::GameObject> leftRaycaster;
  eng::Ref<eng::GameObject> rightRaycaster;
  eng::Ref<eng::GameObject> frontRaycaster;
  eng::Ref<eng::GameObject> spawner;
  eng::vec3 startPositionX{0.0f};
  float spawnFieldX = 0;
  float spawnFieldY = 0;
  float distanceBetweenEachRow = 0;
  float speed = 1;
  eng::vec3 pointToLerpTo{0.0f};
  eng::Ref<eng::GameObject> startPointOnTheMesh;

  void OnEnable() override;
  void Update() override;
  // The grid of downward rays; the last hit becomes the next target.
  void ScanGrid();

  static void Register(eng::TypeRegistry& r);

 private:
  bool placed_ = false;
};
