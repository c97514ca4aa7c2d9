#include "platform/render/MeshRenderer.h"

#include <algorithm>

namespace eng {

namespace {
std::vector<MeshRenderer*>& Renderers() {
  static std::vector<MeshRenderer*> v;
  return v;
}
}  // namespace

MeshRenderer::MeshRenderer() { Renderers().push_back(this); }
MeshRenderer::~MeshRenderer() { std::erase(Renderers(), this); }
const std::vector<MeshRenderer*>& MeshRenderer::all() { return Renderers(); }

void MeshFilter::Register(TypeRegistry& r) {
  r.Component<MeshFilter>("MeshFilter").field("mesh", &MeshFilter::mesh);
}

void MeshRenderer::Register(TypeRegistry& r) {
  r.Component<MeshRenderer>("MeshRenderer")
      .field("sharedMaterials", &MeshRenderer::sharedMaterials)
      .field("castShadows", &MeshRenderer::castShadows);
}

void MeshRenderer::sharedMaterial(std::shared_ptr<Material> m) {
  if (sharedMaterials.empty()) sharedMaterials.resize(1);
  sharedMaterials[0] = std::move(m);
  if (!owned_.empty()) owned_[0] = false;
}

std::shared_ptr<Material> MeshRenderer::material() {
  if (sharedMaterials.empty()) sharedMaterials.push_back(std::make_shared<Material>());
  owned_.resize(sharedMaterials.size(), false);
  if (!owned_[0] && sharedMaterials[0]) {
    sharedMaterials[0] = sharedMaterials[0]->Copy();
    owned_[0] = true;
  }
  return sharedMaterials[0];
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
  owned_.resize(sharedMaterials.size(), false);
  for (size_t i = 0; i < sharedMaterials.size(); ++i)
    if (!owned_[i] && sharedMaterials[i]) {
      sharedMaterials[i] = sharedMaterials[i]->Copy();
      owned_[i] = true;
    }
  return sharedMaterials;
}

}  // namespace eng
