#pragma once
// The mesh of an object and how it is drawn. `sharedMaterials` are the
// materials as assigned (shared with every other user); material() gives
// this renderer its own copy of slot 0 on first use, as a per-object tint
// needs.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace eng {

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
  static void Register(TypeRegistry& r);
};

class MeshRenderer : public Component {
 public:
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  bool castShadows = true;

  MeshRenderer();
  ~MeshRenderer() override;
  // Every live mesh renderer, in creation order: what a renderer draws from,
  // rather than walking the scene for each camera.
  static const std::vector<MeshRenderer*>& all();

  std::shared_ptr<Material> sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials[0];
  }
  void sharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy of slot 0 (made on first call).
  std::shared_ptr<Material> material();
  void material(std::shared_ptr<Material> m) { sharedMaterial(std::move(m)); }
  // Own copies of every slot (made on first call).
  const std::vector<std::shared_ptr<Material>>& materials();

  static void Register(TypeRegistry& r);

 private:
  static void CloseHoles();
  std::vector<bool> owned_;
  size_t slot_ = 0;  // place in the list all() gives
};

}  // namespace eng
