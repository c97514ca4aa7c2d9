#pragma once
// Multicast events with the semantics of C# delegates:
// - a handler is an object-and-method pair, or a callable with an identity;
// - subscribing the same handler twice calls it twice;
// - unsubscribing removes its last occurrence, and is a no-op when absent;
// - a raise walks the subscribers as they were when it began;
// - handlers whose object has been destroyed are skipped.
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Object.h"

namespace eng {

template <class... Args>
class Event {
 public:
  Event() = default;
  // A copy has the same subscribers but a lifetime of its own.
  Event(const Event& o) : list_(o.list_) {}
  Event& operator=(const Event& o) {
    list_ = o.list_;
    return *this;
  }

  template <class C>
  void Add(C* obj, void (C::*method)(Args...)) {
    Entry e = Make(obj, method);
    e.fn = [obj, method](Args... a) { (obj->*method)(a...); };
    Push(std::move(e));
  }
  template <class C>
  void Remove(C* obj, void (C::*method)(Args...)) {
    Erase(Make(obj, method));
  }
  // A free callable; `key` is its identity for removal.
  void Add(const void* key, std::function<void(Args...)> fn) {
    Entry e;
    e.object = key;
    e.fn = std::move(fn);
    Push(std::move(e));
  }
  void Remove(const void* key) {
    Entry e;
    e.object = key;
    Erase(e);
  }

  void Invoke(Args... args) const {
    if (!list_) return;
    auto snapshot = list_;  // keeps this raise's list alive whatever handlers do
    for (const Entry& e : *snapshot) {
      if (e.alive.generation != 0 && HandleTable::Lookup(e.alive) == nullptr) continue;
      e.fn(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

  size_t Count() const { return list_ ? list_->size() : 0; }
  bool Empty() const { return Count() == 0; }
  void Clear() { list_.reset(); }

  // Expires when the event is destroyed (see Subscriptions.h).
  std::weak_ptr<void> lifetime() const {
    if (!life_) life_ = std::make_shared<char>(0);
    return life_;
  }

 private:
  struct Entry {
    const void* object = nullptr;
    std::type_index type = typeid(void);
    unsigned char method[sizeof(void(Object::*)()) * 2] = {};
    Handle alive;  // generation 0: not an engine object, always alive
    std::function<void(Args...)> fn;
    bool Same(const Entry& o) const {
      return object == o.object && type == o.type && std::memcmp(method, o.method, sizeof method) == 0;
    }
  };

  template <class C, class M>
  static Entry Make(C* obj, M method) {
    static_assert(sizeof(M) <= sizeof(Entry::method));
    Entry e;
    e.object = obj;
    e.type = typeid(C);
    std::memcpy(e.method, &method, sizeof(M));
    if constexpr (std::is_base_of_v<Object, C>) e.alive = static_cast<const Object*>(obj)->handle();
    return e;
  }

  // Handlers of destroyed objects are dropped here, so an event that lives
  // across scene loads does not collect them.
  void Push(Entry e) {
    auto next = std::make_shared<std::vector<Entry>>();
    if (list_) {
      next->reserve(list_->size() + 1);
      for (const Entry& old : *list_)
        if (old.alive.generation == 0 || HandleTable::Lookup(old.alive) != nullptr) next->push_back(old);
    }
    next->push_back(std::move(e));
    list_ = std::move(next);
  }
  void Erase(const Entry& e) {
    if (!list_) return;
    for (size_t i = list_->size(); i-- > 0;) {
      if ((*list_)[i].Same(e)) {
        auto next = std::make_shared<std::vector<Entry>>(*list_);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        list_ = next->empty() ? nullptr : std::move(next);
        return;
      }
    }
  }

  std::shared_ptr<const std::vector<Entry>> list_;
  mutable std::shared_ptr<char> life_;
};

}  // namespace eng
