#pragma once
// Base of everything the scene owns, and the weak handles that point at it.
// A handle is a slot index plus a generation: when the object is freed the
// generation moves on, so every Ref to it reads as null from then on.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace eng {

struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object
  bool operator==(const Handle&) const = default;
};

class Object;

class HandleTable {
 public:
  static Handle Allocate(Object* o);
  static void Release(Handle h);
  static Object* Lookup(Handle h) {
    const auto& s = slots_;
    if (h.index >= s.size()) return nullptr;
    const Slot& slot = s[h.index];
    return slot.generation == h.generation ? slot.object : nullptr;
  }

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  // Plain members, not function statics: every Ref read looks here, and an
  // empty vector needs no run-time initialisation, so they outlive every object.
  static inline constinit std::vector<Slot> slots_;  // slot 0 stays empty once made
  static inline constinit std::vector<uint32_t> freeList_;
};

class Object {
 public:
  Object() : handle_(HandleTable::Allocate(this)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { HandleTable::Release(handle_); }

  Handle handle() const { return handle_; }
  // True from Destroy() on; the memory goes at the end of the frame.
  bool IsDestroyed() const { return destroyed_; }

 protected:
  bool destroyed_ = false;
  friend class Scene;

 private:
  Handle handle_;
};

// A weak reference: reads as null once its target has been freed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {
    if (p) handle_ = static_cast<const Object*>(p)->handle();
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(o.get()) {}

  T* get() const { return static_cast<T*>(HandleTable::Lookup(handle_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  Handle handle() const { return handle_; }
  void reset() { handle_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  Handle handle_;
};

}  // namespace eng
