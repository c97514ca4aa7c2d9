#pragma once
// Event subscriptions that end with a component's enabled life. A component
// subscribes through `Listen` (Component.h); the scene drops every such
// subscription right after the component's OnDisable and again at OnDestroy,
// so nobody unsubscribes by hand and no event keeps a handler of a disabled
// or destroyed component.
//
//   void LevelProgression::OnEnable() {
//     Listen(GameManager::OnLevelStartedHandler, &LevelProgression::GetCurrentSplineRider);
//   }
//
// An event that dies first (an instance event of a freed manager) is simply
// skipped when the subscriptions are dropped.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Event.h"

namespace eng {

class Subscriptions {
 public:
  Subscriptions() = default;
  Subscriptions(const Subscriptions&) = delete;
  Subscriptions& operator=(const Subscriptions&) = delete;
  ~Subscriptions() { Clear(); }

  template <class C, class... A>
  void Add(Event<A...>& event, C* obj, void (C::*method)(A...)) {
    event.Add(obj, method);
    entries_.push_back({event.lifetime(), [&event, obj, method] { event.Remove(obj, method); }});
  }
  template <class... A>
  void Add(Event<A...>& event, const void* key, std::function<void(A...)> fn) {
    event.Add(key, std::move(fn));
    entries_.push_back({event.lifetime(), [&event, key] { event.Remove(key); }});
  }

  // Removes every subscription, last first.
  void Clear() {
    std::vector<Entry> list = std::move(entries_);
    entries_.clear();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (!it->event.expired()) it->remove();
  }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<void> event;
    std::function<void()> remove;
  };
  std::vector<Entry> entries_;
};

}  // namespace eng
