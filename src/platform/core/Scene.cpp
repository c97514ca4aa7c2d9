/*
 * Carries components from creation to release and calls their per-frame methods. Attach links a
 * hierarchy, Activate runs Awake and then EnableComponent, and RunPendingStarts calls Start,
 * without which the tick loops skip a component. The tick lists hold raw pointers with two-step
 * membership: listed_ says a component wants ticks, stored_ says its pointer is still in the
 * vector, and Compact later brings the two into line. Destroy marks, disables and queues;
 * FlushDestroyed then runs OnDestroy, compacts the lists and frees. Activate, RunPendingStarts and
 * the broadcasts work on Ref snapshots, because callbacks may change the scene.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <array>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

// ---- Layers ----

namespace {
// Built on first use, so code that names layers during static initialization still finds the
// defaults.
std::array<std::string, 32>& LayerTable() {
  static std::array<std::string, 32> t = [] {
    std::array<std::string, 32> a;
    a[0] = "Default";
    a[2] = "Ignore Raycast";
    a[5] = "UI";
    return a;
  }();
  return t;
}

int OrderOf(const Component* c) {
  const TypeInfo* t = c->type();
  return t ? t->executionOrder : 0;
}

// Indexed by Scene::List, so the order here has to match kFixedList, kUpdateList, kLateList.
constexpr uint8_t kListBits[] = {kFixedTick, kUpdateTick, kLateTick};

// Stable: equal orders keep hierarchy order.
void SortByOrder(std::vector<Component*>& v) {
  // When every order is 0 the incoming order is already the answer and the sort is skipped.
  bool any = false;
  for (Component* c : v)
    if (OrderOf(c) != 0) {
      any = true;
      break;
    }
  if (any)
    std::stable_sort(v.begin(), v.end(), [](Component* a, Component* b) { return OrderOf(a) < OrderOf(b); });
}
}  // namespace

void Layers::Set(int layer, std::string name) {
  if (layer >= 0 && layer < 32) LayerTable()[static_cast<size_t>(layer)] = std::move(name);
}
// Scans upward, so the lowest index wins when two layers share a name. An empty name gives -1,
// because unnamed slots are skipped.
int Layers::NameToLayer(std::string_view name) {
  auto& t = LayerTable();
  for (size_t i = 0; i < t.size(); ++i)
    if (!t[i].empty() && t[i] == name) return static_cast<int>(i);
  return -1;
}
const std::string& Layers::LayerToName(int layer) {
  static const std::string none;
  return layer >= 0 && layer < 32 ? LayerTable()[static_cast<size_t>(layer)] : none;
}
// Unknown names add no bit. With the default table, "Default" and "UI" give 1 | 32 = 33.
uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t m = 0;
  for (auto n : names)
    if (int l = NameToLayer(n); l >= 0) m |= 1u << l;
  return m;
}
void Layers::Reset() {
  auto& t = LayerTable();
  t = {};
  t[0] = "Default";
  t[2] = "Ignore Raycast";
  t[5] = "UI";
}

// ---- Building ----

Scene::~Scene() {
  // No callbacks at teardown: just free.
  roots_.clear();
}

GameObject* Scene::CreateGameObject(std::string name, GameObject* parent) {
  auto g = std::make_unique<GameObject>(std::move(name));
  return Add(std::move(g), parent);
}

// The raw pointer is taken before root moves into its new owner, which from then on frees the
// object. Active state is refreshed last, once the parent link is in place.
GameObject* Scene::Attach(std::unique_ptr<GameObject> root, GameObject* parent) {
  GameObject* g = root.get();
  ++GameObject::hierarchyChanges_;
  g->SetSceneRecursive(this);
  g->parent_ = parent;
  if (parent)
    parent->children_.push_back(std::move(root));
  else
    roots_.push_back(std::move(root));
  g->transform_.dirty_ = false;
  g->transform_.MarkDirty();
  g->UpdateActiveInHierarchy();
  return g;
}

// Collects parents before children. An inactive or destroyed object cuts off its whole subtree.
void Scene::CollectActive(GameObject* g, std::vector<GameObject*>& out) {
  if (!g->activeInHierarchy_ || g->IsDestroyed()) return;
  out.push_back(g);
  for (auto& c : g->children_) CollectActive(c.get(), out);
}

void Scene::Activate(const std::vector<GameObject*>& roots) {
  std::vector<GameObject*> objects;
  for (GameObject* r : roots)
    if (r) CollectActive(r, objects);
  std::vector<Component*> comps;
  for (GameObject* g : objects)
    for (auto& c : g->components_) comps.push_back(c.get());
  SortByOrder(comps);
  // Every creation step first...
  std::vector<Ref<Component>> refs(comps.begin(), comps.end());
  // An Awake may destroy, deactivate or wake other components, so each one is tested again just
  // before its turn.
  for (auto& r : refs) {
    Component* c = r.get();
    if (!c || c->awoken_ || c->IsDestroyed() || !c->gameObject_->activeInHierarchy_) continue;
    // Set before the call, so a nested Activate from inside Awake does not wake this component a
    // second time.
    c->awoken_ = true;
    c->Awake();
  }
  // ...then every enabling step.
  for (auto& r : refs) {
    // enabledCalled_ may already be set here if an Awake above activated the same object, and then
    // OnEnable must not run twice.
    Component* c = r.get();
    if (!c || !c->awoken_ || !c->enabled_ || c->enabledCalled_ || c->IsDestroyed() ||
        !c->gameObject_->activeInHierarchy_)
      continue;
    EnableComponent(c);
  }
}

// On an inactive object nothing happens yet; the Activate that follows its activation wakes the
// component. The Ref detects an Awake that got its own component freed.
void Scene::OnComponentAdded(Component* c) {
  GameObject* g = c->gameObject_;
  if (!g->activeInHierarchy_) return;
  Ref<Component> r(c);
  c->awoken_ = true;
  c->Awake();
  if (r && c->enabled_ && !c->enabledCalled_ && g->activeInHierarchy_) EnableComponent(c);
}

// Acts only on a real change, by comparing the request with enabledCalled_. Before Awake, or on an
// inactive object, it does nothing, and Activate reads enabled_ later.
void Scene::SetComponentEnabled(Component* c, bool enabled) {
  if (!c->awoken_ || !c->gameObject_->activeInHierarchy_ || c->IsDestroyed()) return;
  if (enabled && !c->enabledCalled_)
    EnableComponent(c);
  else if (!enabled && c->enabledCalled_)
    DisableComponent(c);
}

// Puts the component in its tick lists, queues its Start if that is still owed, and calls OnEnable
// last. enabledCalled_ is set first, so a disable requested from inside OnEnable is seen as a real
// change and runs DisableComponent.
void Scene::EnableComponent(Component* c) {
  c->enabledCalled_ = true;
  const TypeInfo* type = c->type();
  const uint8_t ticks = type ? type->ticks : c->ticks_;
  for (int l = 0; l < kListCount; ++l) {
    const uint8_t b = kListBits[l];
    if (!(ticks & b)) continue;
    c->listed_ |= b;
    // A component disabled and enabled again before Compact still has its pointer in the vector.
    // Setting listed_ alone revives that entry; inserting again would tick it twice.
    if (!(c->stored_ & b)) {
      c->stored_ |= b;
      auto& list = lists_[l];
      const int order = OrderOf(c);
      if (list.empty() || OrderOf(list.back()) <= order) {
        list.push_back(c);
      } else {
        // Inserts behind entries of equal order, keeping the list sorted and stable: order 0 going
        // into [-10, 0, 0, 50] lands at index 3.
        auto it = std::upper_bound(list.begin(), list.end(), order,
                                   [](int o, Component* x) { return o < OrderOf(x); });
        list.insert(it, c);
      }
    }
  }
  // pendingStart_ keeps a component that is toggled several times before its first Start from
  // being queued more than once.
  if (!c->started_ && !c->pendingStart_) {
    c->pendingStart_ = true;
    pendingStarts_.emplace_back(c);
  }
  c->OnEnable();
}

// enabledCalled_ is cleared before OnDisable, so a disable or deactivation requested from inside
// that callback does not run it again.
void Scene::DisableComponent(Component* c) {
  c->enabledCalled_ = false;
  RemoveFromLists(c);
  c->OnDisable();
  c->subscriptions_.Clear();
}

// Leaves the pointers in the vectors, since a tick loop may be walking them. Clearing listed_
// makes the loop pass over the entry, and the dirty flag has Compact take it out.
void Scene::RemoveFromLists(Component* c) {
  for (int l = 0; l < kListCount; ++l)
    if (c->listed_ & kListBits[l]) dirty_[l] = true;
  c->listed_ = 0;
}

void Scene::OnActiveChanged(GameObject* g, bool wasActive) {
  if (g->activeInHierarchy_ && !wasActive)
    Activate({g});
  else if (!g->activeInHierarchy_ && wasActive)
    Deactivate(g);
}

// Disables and stops sequences parent first. Sequences are stopped even for components that are
// not enabled, and the enabledCalled_ test prevents a second OnDisable.
void Scene::Deactivate(GameObject* g) {
  // Only objects that were active go through: inactive subtrees were already off.
  for (auto& c : g->components_) {
    if (c->enabledCalled_) DisableComponent(c.get());
    engine_.scheduler().StopAll(c.get());
  }
  for (auto& ch : g->children_)
    if (!ch->activeInHierarchy_) Deactivate(ch.get());
}

// ---- Destruction ----

void Scene::Destroy(GameObject* g, float delay) {
  if (!g || g->IsDestroyed()) return;
  // A timed destroy leaves the object untouched until it is due: a delay of 2 at time 10 queues
  // due = 12, and FlushDestroyed calls back in here.
  if (delay > 0) {
    destroyQueue_.push_back({Ref<GameObject>(g), {}, engine_.time().timeAsDouble() + delay});
    return;
  }
  ++GameObject::hierarchyChanges_;
  // Read before the update below, because Deactivate should run only for an object that was active
  // until now.
  const bool was = g->activeInHierarchy_;
  // Marks the whole subtree, so lookups skip it from now on.
  std::vector<GameObject*> stack{g};
  while (!stack.empty()) {
    GameObject* x = stack.back();
    stack.pop_back();
    x->destroyed_ = true;
    for (auto& c : x->components_) c->destroyed_ = true;
    for (auto& ch : x->children_) stack.push_back(ch.get());
  }
  g->UpdateActiveInHierarchy();
  if (was) Deactivate(g);
  // A due of 0 means already marked and disabled, waiting to be freed. The memory stays valid
  // until FlushDestroyed, so callers further up the stack can still touch the object.
  destroyQueue_.push_back({Ref<GameObject>(g), {}, 0});
}

void Scene::Destroy(Component* c) {
  if (!c || c->IsDestroyed()) return;
  // Has to come before destroyed_ is set, so OnDisable runs while the component does not yet count
  // as destroyed.
  if (c->enabledCalled_) DisableComponent(c);
  c->destroyed_ = true;
  ++GameObject::hierarchyChanges_;
  destroyQueue_.push_back({{}, Ref<Component>(c), 0});
}

// The flag goes on the root because Unload tests only roots.
void Scene::DontDestroyOnLoad(GameObject* g) {
  if (!g) return;
  while (g->parent_) g = g->parent_;  // the whole root survives
  g->dontDestroyOnLoad_ = true;
}

// Components that never woke get no OnDestroy. Subscriptions are cleared after the callback, which
// also catches those made while disabled or inside OnDestroy.
void Scene::CallDestroy(GameObject* g) {
  for (auto& c : g->components_) {
    if (c->awoken_) {
      c->awoken_ = false;  // OnDestroy once
      c->OnDestroy();
    }
    c->subscriptions_.Clear();
    RemoveFromLists(c.get());
  }
  for (auto& ch : g->children_) CallDestroy(ch.get());
}

void Scene::DeleteObject(GameObject* g) {
  auto& owner = g->parent_ ? g->parent_->children_ : roots_;
  for (auto it = owner.begin(); it != owner.end(); ++it)
    if (it->get() == g) {
      // Moved out and erased first, so the owner's vector no longer holds the object while its
      // destructors run.
      std::unique_ptr<GameObject> doomed = std::move(*it);
      owner.erase(it);
      return;  // doomed frees the subtree here
    }
}

// Splits the queue by due time, turns timed entries into ordinary ones, then runs callbacks,
// compacts and frees. An entry with due = 12 reaches Destroy at time 12, which queues the object
// again with due = 0, so it is freed in this same flush.
void Scene::FlushDestroyed() {
  if (destroyQueue_.empty()) return;
  const double now = engine_.time().timeAsDouble() + 1e-6;
  std::vector<PendingDestroy> due, later;
  for (auto& p : destroyQueue_) (p.due > now ? later : due).push_back(p);
  // Emptied so that what the Destroy calls below queue can be told apart and added to due.
  destroyQueue_.clear();
  // Timed destroys that have come due go the ordinary way now.
  for (auto& p : due)
    if (p.due > 0)
      if (GameObject* g = p.object.get()) Destroy(g);
  for (auto& p : destroyQueue_) due.push_back(p);
  // Put back before any OnDestroy runs, so whatever those callbacks destroy joins this queue and
  // waits for the next flush.
  destroyQueue_ = std::move(later);
  // OnDestroy for everything first, then free, then drop list entries.
  for (auto& p : due) {
    if (p.due > 0) continue;
    if (GameObject* g = p.object.get()) CallDestroy(g);
    if (Component* c = p.component.get()) {
      if (c->awoken_) {
        c->awoken_ = false;
        c->OnDestroy();
      }
      c->subscriptions_.Clear();
      RemoveFromLists(c);
    }
  }
  // Must precede the freeing below: Compact reads listed_ through raw pointers, which would dangle
  // afterwards.
  for (int l = 0; l < kListCount; ++l) Compact(static_cast<List>(l));
  for (auto& p : due) {
    if (p.due > 0) continue;
    // If the object's parent was freed earlier in this loop, the Ref is empty and the entry is
    // skipped.
    if (GameObject* g = p.object.get()) DeleteObject(g);
    if (Component* c = p.component.get()) {
      auto& v = c->gameObject_->components_;
      std::erase_if(v, [c](const std::unique_ptr<Component>& x) { return x.get() == c; });
      ++GameObject::hierarchyChanges_;
    }
  }
}

// Runs the whole destroy path now instead of waiting for FlushDestroyed. A root already marked
// destroyed is skipped by Destroy but still gets its OnDestroy from CallDestroy. Lists are
// compacted before the roots are freed, and queue entries whose targets are gone are dropped last;
// timed destroys of surviving objects remain.
void Scene::Unload() {
  std::vector<GameObject*> doomed;
  for (auto& r : roots_)
    if (!r->dontDestroyOnLoad_) doomed.push_back(r.get());
  for (GameObject* g : doomed) Destroy(g);
  for (GameObject* g : doomed) CallDestroy(g);
  for (int l = 0; l < kListCount; ++l) Compact(static_cast<List>(l));
  std::erase_if(roots_, [](const std::unique_ptr<GameObject>& r) { return !r->dontDestroyOnLoad_; });
  ++GameObject::hierarchyChanges_;
  std::erase_if(destroyQueue_, [](const PendingDestroy& p) { return !p.object && !p.component; });
  std::erase_if(pendingStarts_, [](const Ref<Component>& r) { return !r; });
}

// ---- Ticks ----

void Scene::Compact(List l) {
  // Entries that were listed again in the meantime stay. Clearing the stored_ bit of the others
  // lets a later EnableComponent insert them afresh.
  if (!dirty_[l]) return;
  dirty_[l] = false;
  const uint8_t b = kListBits[l];
  std::erase_if(lists_[l], [b](Component* c) {
    if (c->listed_ & b) return false;
    c->stored_ &= static_cast<uint8_t>(~b);
    return true;
  });
}

// Repeats until the queue is empty, so components enabled by a Start are started in the same call.
// Each batch is swapped out first, because Start may append to pendingStarts_.
void Scene::RunPendingStarts() {
  while (!pendingStarts_.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStarts_);
    std::vector<Component*> comps;
    for (auto& r : batch)
      if (Component* c = r.get()) {
        // Cleared even if Start is then skipped: a component disabled in the meantime is queued
        // again by its next EnableComponent.
        c->pendingStart_ = false;
        comps.push_back(c);
      }
    SortByOrder(comps);
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& r : refs) {
      Component* c = r.get();
      if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

// Indexes and rereads the size because a call may grow the list. Entries no longer listed or not
// yet started are passed over, and removal waits for the Compact after the loop.
#define ENG_RUN_LIST(Fn, L, Bit, Call)                   \
  void Scene::Fn() {                                     \
    auto& list = lists_[L];                              \
    for (size_t i = 0; i < list.size(); ++i) {           \
      Component* c = list[i];                            \
      if (!(c->listed_ & Bit) || !c->started_) continue; \
      c->Call();                                         \
    }                                                    \
    Compact(L);                                          \
  }
ENG_RUN_LIST(RunFixedUpdate, kFixedList, kFixedTick, FixedUpdate)
ENG_RUN_LIST(RunUpdate, kUpdateList, kUpdateTick, Update)
ENG_RUN_LIST(RunLateUpdate, kLateList, kLateTick, LateUpdate)
#undef ENG_RUN_LIST

template <class F>
void Scene::ForEachLiveComponent(F&& f) {
  // Collected before the first callback, since callbacks may add or remove objects; each component
  // must still be live and enabled at its turn.
  std::vector<Ref<Component>> all;
  for (auto& r : roots_)
    for (Component* c : r->GetComponentsInChildren<Component>()) all.emplace_back(c);
  for (auto& r : all)
    if (Component* c = r.get(); c && c->isActiveAndEnabled()) f(*c);
}

void Scene::BroadcastFocus(bool focus) {
  ForEachLiveComponent([focus](Component& c) { c.OnApplicationFocus(focus); });
}
void Scene::BroadcastPause(bool pause) {
  ForEachLiveComponent([pause](Component& c) { c.OnApplicationPause(pause); });
}
void Scene::BroadcastQuit() {
  ForEachLiveComponent([](Component& c) { c.OnApplicationQuit(); });
}

// ---- Lookups ----

GameObject* Scene::Find(std::string_view path) const {
  // "Root/Arm/Hand" is split into "Root", matched against the roots, and "Arm/Hand", handed to
  // FindChild. If the match is inactive or lacks the child, the search goes on with later roots of
  // the same name.
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->IsDestroyed() || r->name != first) continue;
    GameObject* g = slash == std::string_view::npos ? r.get() : r->FindChild(path.substr(slash + 1));
    if (g && g->activeInHierarchy()) return g;
  }
  return nullptr;
}

// The visitor returns false once it has a match, and later roots are then not searched, so root
// order decides among several matches.
GameObject* Scene::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  for (auto& r : roots_) {
    r->VisitHierarchy(false, [&](const GameObject& g) {
      if (g.tag == tag) found = const_cast<GameObject*>(&g);
      return found == nullptr;
    });
    if (found) return found;
  }
  return nullptr;
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& r : roots_)
    r->VisitHierarchy(false, [&](const GameObject& g) {
      if (g.tag == tag) out.push_back(const_cast<GameObject*>(&g));
      return true;
    });
  return out;
}

}  // namespace eng
