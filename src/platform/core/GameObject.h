#pragma once
// A node of the scene: name, tag, layer, active flag, transform, components,
// and the children it owns, in order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MethodArg.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace eng {

class Scene;
struct TypeInfo;

namespace detail {
// A component as a T, as dynamic_cast<T*> would give it. The cast gives the
// same answer, at the same offset, for every component of one concrete type,
// and lookups cast every component they pass: each T keeps the answers of the
// concrete types it has met, so that a lookup costs a probe where the cast
// walks the type's bases.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else {
    struct Known {
      const std::type_info* type;
      std::ptrdiff_t offset;
    };
    constexpr std::ptrdiff_t kNotOne = PTRDIFF_MIN;
    constexpr size_t kSlots = 128;            // a scene has fewer component types
    static thread_local Known known[kSlots];  // zeroed: empty
    const std::type_info* type = &typeid(*c);
    size_t i = static_cast<size_t>((reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 57);
    for (size_t probe = 0; probe < 16; ++probe, i = (i + 1) % kSlots) {
      Known& k = known[i];
      if (k.type == type)
        return k.offset == kNotOne
                   ? nullptr
                   : static_cast<T*>(static_cast<void*>(reinterpret_cast<char*>(c) + k.offset));
      if (!k.type) {
        T* t = dynamic_cast<T*>(c);
        k = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotOne};
        return t;
      }
    }
    return dynamic_cast<T*>(c);  // a crowded table: ask the slow way
  }
}
}  // namespace detail

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }

  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  // Appends a child keeping its local placement. In a live scene the child
  // goes through creation and enabling at once; in a detached hierarchy
  // (being assembled) nothing runs yet.
  GameObject* AddChild(std::unique_ptr<GameObject> child);
  GameObject* FindChild(std::string_view path) const;  // "A/B/C" below this object
  // Room for this many children and components, for a builder that knows
  // how many it will add (a template copy): no regrowing while it adds them.
  void Reserve(size_t children, size_t components) {
    children_.reserve(children);
    components_.reserve(components);
  }

  // Components, in order.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* AddComponent(const TypeInfo& type);
  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    static_cast<Component*>(c.get())->ticks_ = TicksOf<T>();
    static_cast<Component*>(c.get())->contacts_ = ContactsOf<T>();
    return static_cast<T*>(AddComponentInstance(std::move(c)));
  }
  Component* AddComponentInstance(std::unique_ptr<Component> c);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->IsDestroyed())
        if (auto* t = detail::ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->IsDestroyed())
        if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
    return out;
  }
  // This object and its descendants, depth first; inactive ones are skipped
  // unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitHierarchy(includeInactive, [&](const GameObject& g) {
      found = g.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitHierarchy(includeInactive, [&](const GameObject& g) {
      for (T* t : g.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  // This object, then its parents upwards.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }

  // Calls the registered method `method` on every component of this object
  // that has it (animation events, interface bindings). Returns the number of calls.
  int SendMessage(std::string_view method, const MethodArg& arg = {});

  // Bumped whenever the shape of any hierarchy may have changed: a child
  // added, moved or removed, an object switched on or off, a component added
  // or removed, anything destroyed. Unchanged, every walk over children and
  // components finds what it found before (the interface caches its walk on it).
  static uint64_t hierarchyChanges() { return hierarchyChanges_; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;

  // Visits this object then its descendants in hierarchy order; the visitor
  // returns false to stop.
  template <class F>
  bool VisitHierarchy(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (IsDestroyed()) return true;
    if (!f(*this)) return false;
    for (auto& c : children_)
      if (!c->VisitHierarchy(includeInactive, f)) return false;
    return true;
  }
  void SetSceneRecursive(Scene* s);
  void UpdateActiveInHierarchy();

  Transform transform_;
  Scene* scene_ = nullptr;  // null while a hierarchy is being assembled
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool dontDestroyOnLoad_ = false;
  static inline uint64_t hierarchyChanges_ = 0;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

inline bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !IsDestroyed() && awoken_;
}

}  // namespace eng
