#pragma once
// The scene: root objects, the lifecycle of their components, lookups, and
// deferred destruction.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace eng {

class Engine;

// Named layers 0..31, set from content.
class Layers {
 public:
  static void Set(int layer, std::string name);
  static int NameToLayer(std::string_view name);  // -1 when unknown
  static const std::string& LayerToName(int layer);
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  static void Reset();
};

class Scene {
 public:
  explicit Scene(Engine& engine) : engine_(engine) {}
  ~Scene();

  Engine& engine() const { return engine_; }

  // An empty object, live at once.
  GameObject* CreateGameObject(std::string name = "GameObject", GameObject* parent = nullptr);
  // Puts an assembled hierarchy (built detached, with no callbacks run) into
  // the scene under `parent` (null: a root), keeping its local placement.
  // Call Activate() afterwards to run creation and enabling.
  GameObject* Attach(std::unique_ptr<GameObject> root, GameObject* parent = nullptr);
  // Runs creation for every component of the active objects under these
  // roots (hierarchy order), then enabling, then schedules start.
  void Activate(const std::vector<GameObject*>& roots);
  GameObject* Add(std::unique_ptr<GameObject> root, GameObject* parent = nullptr) {
    GameObject* g = Attach(std::move(root), parent);
    Activate({g});
    return g;
  }

  void Destroy(GameObject* g, float delay = 0);
  void Destroy(Component* c);
  void DontDestroyOnLoad(GameObject* g);

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  GameObject* Find(std::string_view path) const;  // "Root/Child", active only
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& r : roots_)
      if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& r : roots_)
      for (T* t : r->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
  }

  // Frame loop stages (Engine calls these).
  void RunPendingStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void FlushDestroyed();
  // Destroys every object that does not survive a reload, at once.
  void Unload();
  void BroadcastFocus(bool focus);
  void BroadcastPause(bool pause);
  void BroadcastQuit();
  size_t TickingCount() const { return updates_.size(); }

  // Component state changes (GameObject and Component call these).
  void OnComponentAdded(Component* c);
  void SetComponentEnabled(Component* c, bool enabled);
  void OnActiveChanged(GameObject* g, bool wasActiveInHierarchy);

 private:
  friend class GameObject;
  enum List { kFixedList, kUpdateList, kLateList, kListCount };
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void Deactivate(GameObject* g);  // subtree that just became inactive
  void RemoveFromLists(Component* c);
  void Compact(List l);
  void CollectActive(GameObject* g, std::vector<GameObject*>& out);
  void CallDestroy(GameObject* g);
  void DeleteObject(GameObject* g);
  template <class F>
  void ForEachLiveComponent(F&& f);

  Engine& engine_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> lists_[kListCount];
  std::vector<Component*>& updates_ = lists_[kUpdateList];
  bool dirty_[kListCount] = {};
  std::vector<Ref<Component>> pendingStarts_;
  struct PendingDestroy {
    Ref<GameObject> object;
    Ref<Component> component;
    double due = 0;
  };
  std::vector<PendingDestroy> destroyQueue_;
};

}  // namespace eng
