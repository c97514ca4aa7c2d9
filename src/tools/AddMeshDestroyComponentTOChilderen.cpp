/*
 * Adds a MeshShatter to the first child on Awake and sets its force and cascade count.
 */
#include "tools/AddMeshDestroyComponentTOChilderen.h"

#include "platform/physics/MeshShatter.h"

void AddMeshDestroyComponentTOChilderen::Awake() {
  // GetChild(0) needs a child, so a childless object is left alone.
  if (transform().childCount() == 0) return;
  auto* shatter = transform().GetChild(0)->gameObject()->AddComponent<eng::MeshShatter>();
  shatter->explodeForce = kExplodeForce;
  shatter->cascades = kCascades;
}

void AddMeshDestroyComponentTOChilderen::Register(eng::TypeRegistry& r) {
  r.Component<AddMeshDestroyComponentTOChilderen>("AddMeshDestroyComponentTOChilderen");
}
