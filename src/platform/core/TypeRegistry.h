#pragma once
// The type registry: every component type registers its name, its fields
// (for content) and its methods by name (delayed calls, timed sequences,
// animation events, interface bindings), plus an execution order. The
// registry also records which frame ticks the type overrides (TicksOf).
//
// Registration has no order and may run any number of times: a base may
// come after the types built on it, and registering a type again rebuilds
// its entry in place, so the same fields keep their addresses and content
// compiled against them stays valid.
//
//   void Spinner::Register(eng::TypeRegistry& r) {
//     r.Component<Spinner>("Spinner")
//         .field("speed", &Spinner::speed)
//         .method("Stop", &Spinner::Stop)
//         .method("Spin", &Spinner::Spin);  // a Sequence-returning method
//   }
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldType.h"
#include "platform/core/MethodArg.h"
#include "platform/core/Sequence.h"

namespace eng {

enum class ArgKind { None, Bool, Int, Float, String, Object };

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  bool isSequence = false;
  // Plain methods: call. Sequences: start returns the coroutine, not yet run.
  std::function<void(Component&, const MethodArg&)> call;
  std::function<Sequence(Component&, const MethodArg&)> start;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  // The registered base, looked up when asked, so a type may be registered
  // before its base.
  std::type_index baseType = typeid(void);
  const TypeInfo* base() const;
  int executionOrder = 0;
  // TickBits of the frame ticks the type overrides (TicksOf in Component.h).
  uint8_t ticks = 0;
  // ContactBits of the contact callbacks it overrides (ContactsOf).
  uint8_t contacts = 0;
  std::function<std::unique_ptr<Component>()> create;  // null for abstract types
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;

  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
  bool IsA(const TypeInfo* other) const;

 private:
  // The base as last looked up, and the registry's generation it belongs to:
  // type checks walk bases many times a frame, a hash look-up each time adds up.
  // Atomic: content compiles on several threads at once and each may fill it
  // (with the same answer). A copy looks the base up again.
  struct BaseCache {
    std::atomic<const TypeInfo*> info{nullptr};
    std::atomic<uint64_t> seen{0};
    BaseCache() = default;
    BaseCache(const BaseCache&) {}
    BaseCache& operator=(const BaseCache&) {
      seen.store(0, std::memory_order_relaxed);
      return *this;
    }
  };
  mutable BaseCache base_;
};

template <class C>
class TypeBuilder;
template <class R>
class RecordBuilder;

class TypeRegistry {
 public:
  static TypeRegistry& Get();

  template <class C>
  TypeBuilder<C> Component(std::string name);
  template <class R>
  RecordBuilder<R> Record(std::string name);
  template <class E>
  void Enum(std::string name, std::vector<std::pair<std::string, int>> values) {
    FieldType* t = FieldTypeOf<E>::Get();
    t->name = std::move(name);
    t->enumValues = std::move(values);
    t->registered = true;
    enums_[t->name] = t;
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index t) const;
  template <class C>
  const TypeInfo* Of() const {
    return Find(std::type_index(typeid(C)));
  }
  const FieldType* FindRecord(std::string_view name) const;
  const FieldType* FindEnum(std::string_view name) const;
  std::vector<const TypeInfo*> All() const;

  TypeInfo& Add(TypeInfo info);
  // Bumped by every registration: a cached look-up older than this is stale.
  uint64_t generation() const { return generation_; }

 private:
  uint64_t generation_ = 1;
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::map<std::string, FieldType*, std::less<>> records_;
  std::map<std::string, FieldType*, std::less<>> enums_;
  template <class R>
  friend class RecordBuilder;
};

namespace detail {

template <class T>
ArgKind ArgKindOf() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>)
    return ArgKind::Bool;
  else if constexpr (std::is_same_v<U, int>)
    return ArgKind::Int;
  else if constexpr (std::is_same_v<U, float>)
    return ArgKind::Float;
  else if constexpr (std::is_same_v<U, std::string>)
    return ArgKind::String;
  else
    return ArgKind::Object;
}

// Converts a by-name argument to the method's parameter; a missing or
// mismatched argument gives the parameter's default value.
template <class T>
std::remove_cvref_t<T> ArgAs(const MethodArg& a) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, bool>) {
    if (auto* v = std::get_if<bool>(&a)) return *v;
    if (auto* v = std::get_if<int>(&a)) return *v != 0;
    return false;
  } else if constexpr (std::is_same_v<U, int>) {
    if (auto* v = std::get_if<int>(&a)) return *v;
    if (auto* v = std::get_if<float>(&a)) return static_cast<int>(*v);
    if (auto* v = std::get_if<bool>(&a)) return *v ? 1 : 0;
    return 0;
  } else if constexpr (std::is_same_v<U, float>) {
    if (auto* v = std::get_if<float>(&a)) return *v;
    if (auto* v = std::get_if<int>(&a)) return static_cast<float>(*v);
    return 0.0f;
  } else if constexpr (std::is_same_v<U, std::string>) {
    if (auto* v = std::get_if<std::string>(&a)) return *v;
    return {};
  } else {
    static_assert(std::is_pointer_v<U>, "object arguments are pointers");
    if (auto* v = std::get_if<Object*>(&a)) return dynamic_cast<U>(*v);
    return nullptr;
  }
}

}  // namespace detail

inline void Limit(FieldInfo& f, double min, double max) {
  f.limited = true;
  f.min = min;
  f.max = max;
}

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class T>
  TypeBuilder& field(std::string name, T C::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = FieldTypeOf<T>::Get();
    f.address = [member](void* owner) -> void* {
      return &(static_cast<C*>(static_cast<eng::Component*>(owner))->*member);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // A number field whose content value must lie in [min, max].
  template <class T>
  TypeBuilder& field(std::string name, T C::*member, double min, double max) {
    field(std::move(name), member);
    Limit(info_.fields.back(), min, max);
    return *this;
  }

  template <class R>
  TypeBuilder& method(std::string name, R (C::*m)()) {
    MethodInfo mi;
    mi.name = std::move(name);
    if constexpr (std::is_same_v<R, Sequence>) {
      mi.isSequence = true;
      mi.start = [m](eng::Component& c, const MethodArg&) { return (static_cast<C&>(c).*m)(); };
    } else {
      mi.call = [m](eng::Component& c, const MethodArg&) { (static_cast<C&>(c).*m)(); };
    }
    info_.methods.push_back(std::move(mi));
    return *this;
  }

  template <class R, class A>
  TypeBuilder& method(std::string name, R (C::*m)(A)) {
    MethodInfo mi;
    mi.name = std::move(name);
    mi.arg = detail::ArgKindOf<A>();
    if constexpr (std::is_same_v<R, Sequence>) {
      mi.isSequence = true;
      mi.start = [m](eng::Component& c, const MethodArg& a) {
        return (static_cast<C&>(c).*m)(detail::ArgAs<A>(a));
      };
    } else {
      mi.call = [m](eng::Component& c, const MethodArg& a) { (static_cast<C&>(c).*m)(detail::ArgAs<A>(a)); };
    }
    info_.methods.push_back(std::move(mi));
    return *this;
  }

  // Lower runs earlier within each lifecycle stage; 0 by default.
  TypeBuilder& executionOrder(int order) {
    info_.executionOrder = order;
    return *this;
  }

  template <class B>
  TypeBuilder& base() {
    static_assert(std::is_base_of_v<B, C>);
    info_.baseType = typeid(B);
    return *this;
  }

  TypeInfo& info() { return info_; }

 private:
  TypeInfo& info_;
};

template <class R>
class RecordBuilder {
 public:
  explicit RecordBuilder(FieldType& t) : t_(t) {}
  template <class T>
  RecordBuilder& field(std::string name, T R::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = FieldTypeOf<T>::Get();
    f.address = [member](void* owner) -> void* { return &(static_cast<R*>(owner)->*member); };
    t_.fields.push_back(std::move(f));
    return *this;
  }
  // The record names a method; content checks it at load.
  RecordBuilder& calls(CallFields names) {
    t_.call = std::make_shared<const CallFields>(std::move(names));
    return *this;
  }
  // Content runs `check` on every value of this record it reads.
  RecordBuilder& check(std::function<void(const R&, RecordProblems&)> check) {
    t_.make = [] { return std::static_pointer_cast<void>(std::make_shared<R>()); };
    t_.check = [check = std::move(check)](const void* r, RecordProblems& problems) {
      check(*static_cast<const R*>(r), problems);
    };
    return *this;
  }
  template <class T>
  RecordBuilder& field(std::string name, T R::*member, double min, double max) {
    field(std::move(name), member);
    Limit(t_.fields.back(), min, max);
    return *this;
  }

 private:
  FieldType& t_;
};

template <class C>
TypeBuilder<C> TypeRegistry::Component(std::string name) {
  TypeInfo info;
  info.name = std::move(name);
  info.type = typeid(C);
  info.ticks = TicksOf<C>();
  info.contacts = ContactsOf<C>();
  if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
    info.create = [] { return std::unique_ptr<eng::Component>(new C()); };
  return TypeBuilder<C>(Add(std::move(info)));
}

template <class R>
RecordBuilder<R> TypeRegistry::Record(std::string name) {
  FieldType* t = FieldTypeOf<R>::Get();
  t->name = name;
  t->fields.clear();
  t->call.reset();
  t->check = nullptr;
  t->make = nullptr;
  t->registered = true;
  records_[name] = t;
  return RecordBuilder<R>(*t);
}

}  // namespace eng
