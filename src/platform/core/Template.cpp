/*
 * Turns a template into a live object in the parent's scene, or in the current engine's scene when
 * there is no parent or it has none.
 */
#include "platform/core/Template.h"

#include "platform/core/Engine.h"

namespace eng {

GameObject* Instantiate(const Template& t, GameObject* parent) {
  std::unique_ptr<GameObject> root = t.Build();
  if (!root) return nullptr;
  root->name = t.name() + "(Clone)";
  Scene& scene = parent && parent->scene() ? *parent->scene() : Engine::Current().scene();
  return scene.Add(std::move(root), parent);
}

GameObject* Instantiate(const Template& t, const vec3& position, const quat& rotation, GameObject* parent) {
  std::unique_ptr<GameObject> root = t.Build();
  if (!root) return nullptr;
  root->name = t.name() + "(Clone)";
  Scene& scene = parent && parent->scene() ? *parent->scene() : Engine::Current().scene();
  GameObject* g = scene.Attach(std::move(root), parent);
  // World placement is set between Attach and Activate, so Activate already finds the object in
  // place.
  g->transform().SetPositionAndRotation(position, rotation);
  scene.Activate({g});
  return g;
}

}  // namespace eng
