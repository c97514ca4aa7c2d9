#pragma once
// Makes the object's first child breakable: it shatters into pieces when
// something touches it (or when its MeshShatter is told to Explode).
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class AddMeshDestroyComponentTOChilderen : public eng::Behaviour {
 public:
  static constexpr float kExplodeForce = 10;
  static constexpr int kCascades = 5;

  void Awake() override;

  static void Register(eng::TypeRegistry& r);
};
