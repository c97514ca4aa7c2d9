/*
 * Keeps a tree of scene nodes in which a parent owns its children and parent_ points back without
 * owning. Moving a node passes ownership between child lists or the scene's root list, then
 * refreshes the transform and the cached active flag down the subtree. That flag is computed from
 * the top, so a parent must be current before its children read it. Inside a scene, added
 * components and changes of the flag are reported to the Scene.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this) {}

// Left to member destruction, components_ would go before children_, because members die in
// reverse order of declaration; the explicit clears set the opposite order.
GameObject::~GameObject() {
  ++hierarchyChanges_;
  // Children first, then components: handles go null bottom-up.
  children_.clear();
  components_.clear();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  ++hierarchyChanges_;
  // The scene hears only of a change in the effective flag: switching an object under an inactive
  // parent changes activeSelf_ but notifies nobody.
  const bool was = activeInHierarchy_;
  activeSelf_ = active;
  UpdateActiveInHierarchy();
  if (scene_ && was != activeInHierarchy_) scene_->OnActiveChanged(this, was);
}

void GameObject::UpdateActiveInHierarchy() {
  activeInHierarchy_ = activeSelf_ && !IsDestroyed() && (!parent_ || parent_->activeInHierarchy_);
  for (auto& c : children_) c->UpdateActiveInHierarchy();
}

void GameObject::SetSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_) c->SetSceneRecursive(s);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) {
      Log::Error("SetParent: " + name + " cannot become a child of its own descendant");
      return;
    }
  // World placement is read before parent_ changes, while it still reflects the old parent.
  const vec3 wp = transform_.position();
  const quat wr = transform_.rotation();
  const vec3 ws = transform_.lossyScale();

  std::unique_ptr<GameObject> self;
  // With neither parent nor scene this falls back to the object's own children_, which cannot
  // contain it, so the search fails and the call ends before changing anything.
  auto& from = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == this) {
      self = std::move(*it);
      from.erase(it);
      break;
    }
  if (!self) {
    Log::Error("SetParent: " + name + " is not owned by its parent or scene");
    return;
  }
  ++hierarchyChanges_;
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(std::move(self));
  } else if (scene_) {
    scene_->roots_.push_back(std::move(self));
  } else {
    // A detached hierarchy cannot hold a parentless object; keep it alive.
    Log::Error("SetParent: " + name + " detached without a scene");
    self.release();
    return;
  }
  if (worldPositionStays) {
    transform_.localPosition_ = wp;
    transform_.localRotation_ = wr;
    transform_.localScale_ = ws;
    if (newParent) {
      const Transform& pt = newParent->transform_;
      transform_.localPosition_ = vec3(pt.worldToLocalMatrix() * vec4(wp, 1));
      transform_.localRotation_ = glm::normalize(glm::inverse(pt.rotation()) * wr);
      const vec3 ps = pt.lossyScale();
      // Divides out the parent's scale per axis: world 6 under a parent scale of 2 gives local 3.
      // A parent scale of 0 cannot be divided out, so the world value is kept.
      transform_.localScale_ = vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                    ps.z != 0 ? ws.z / ps.z : ws.z);
    }
  }
  transform_.dirty_ = false;  // force MarkDirty to walk the subtree
  transform_.MarkDirty();
  const bool was = activeInHierarchy_;
  UpdateActiveInHierarchy();
  if (scene_ && was != activeInHierarchy_) scene_->OnActiveChanged(this, was);
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
  if (!child) return nullptr;
  if (scene_) return scene_->Add(std::move(child), this);
  GameObject* g = child.get();
  g->parent_ = this;
  children_.push_back(std::move(child));
  ++hierarchyChanges_;
  g->transform_.dirty_ = false;  // force MarkDirty to walk the subtree
  g->transform_.MarkDirty();
  g->UpdateActiveInHierarchy();
  return g;
}

// Takes the first live match at each level and never backtracks: with two children "A", only the
// first is searched for "A/B". An empty path returns this object, and a missing step returns null.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* g = this;
  while (!path.empty() && g) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& c : g->children_)
      if (!c->IsDestroyed() && c->name == part) {
        next = c.get();
        break;
      }
    g = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(g);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.create) {
    Log::Error("AddComponent: " + type.name + " cannot be created");
    return nullptr;
  }
  return AddComponentInstance(type.create());
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner is set before the scene is told, so OnComponentAdded receives a component that
  // already knows its object. A null `c` is not accepted.
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  ++hierarchyChanges_;
  if (scene_) scene_->OnComponentAdded(raw);
  return raw;
}

int GameObject::SendMessage(std::string_view method, const MethodArg& arg) {
  int calls = 0;
  // Index loop: a called method may add components.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->IsDestroyed()) continue;
    if (c->CallMethod(method, arg)) ++calls;
  }
  return calls;
}

}  // namespace eng
