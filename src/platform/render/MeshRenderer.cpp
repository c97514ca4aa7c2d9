#include "platform/render/MeshRenderer.h"

#include <algorithm>

namespace eng {

namespace {
// In creation order. A renderer that goes leaves a hole, closed up when the
// list is next asked for: a scene unloading its hundreds of renderers one by
// one would otherwise move the whole list each time.
struct RendererList {
  std::vector<MeshRenderer*> live;
  size_t holes = 0;
};
RendererList& Renderers() {
  static RendererList list;
  return list;
}
}  // namespace

void MeshRenderer::CloseHoles() {
  RendererList& list = Renderers();
  std::erase(list.live, nullptr);
  for (size_t i = 0; i < list.live.size(); ++i) list.live[i]->slot_ = i;
  list.holes = 0;
}

MeshRenderer::MeshRenderer() {
  RendererList& list = Renderers();
  // Headless, nothing asks for the list: keep the holes from piling up.
  if (list.holes > 256 && list.holes * 2 > list.live.size()) CloseHoles();
  slot_ = list.live.size();
  list.live.push_back(this);
}

MeshRenderer::~MeshRenderer() {
  RendererList& list = Renderers();
  list.live[slot_] = nullptr;
  ++list.holes;
}

const std::vector<MeshRenderer*>& MeshRenderer::all() {
  if (Renderers().holes > 0) CloseHoles();
  return Renderers().live;
}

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
