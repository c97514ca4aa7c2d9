/*
 * Holds the registered types, found by name or by C++ type, and answers questions that follow the
 * base chain. byName_ owns the entries and byType_ points to the same objects, so Add must change
 * both together. Each Add raises the generation, which makes every TypeInfo look its base up again
 * on next use.
 */
#include "platform/core/TypeRegistry.h"

namespace eng {

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry r;
  return r;
}

TypeInfo& TypeRegistry::Add(TypeInfo info) {
  ++generation_;
  auto it = byName_.find(info.name);
  if (it != byName_.end()) {
    // Registering again replaces the entry in place. The field and method
    // lists are refilled within the capacity they have, so a type registered
    // again with the same fields has them at the same addresses.
    TypeInfo& old = *it->second;
    // The name may now stand for another C++ type, so the old key goes before the new one is set.
    byType_.erase(old.type);
    // Taken out before the assignment below, which would otherwise swap in info's own buffers and
    // move the fields.
    std::vector<FieldInfo> fields = std::move(old.fields);
    std::vector<MethodInfo> methods = std::move(old.methods);
    fields.clear();
    methods.clear();
    for (FieldInfo& f : info.fields) fields.push_back(std::move(f));
    for (MethodInfo& m : info.methods) methods.push_back(std::move(m));
    old = std::move(info);
    old.fields = std::move(fields);
    old.methods = std::move(methods);
    byType_[old.type] = &old;
    return old;
  }
  auto p = std::make_unique<TypeInfo>(std::move(info));
  TypeInfo& ref = *p;
  byType_[ref.type] = &ref;
  byName_.emplace(ref.name, std::move(p));
  return ref;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? nullptr : it->second;
}

const FieldType* TypeRegistry::FindRecord(std::string_view name) const {
  auto it = records_.find(name);
  return it == records_.end() ? nullptr : it->second;
}

const FieldType* TypeRegistry::FindEnum(std::string_view name) const {
  auto it = enums_.find(name);
  return it == enums_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : byName_) out.push_back(t.get());
  return out;
}

const TypeInfo* TypeInfo::base() const {
  const TypeRegistry& r = TypeRegistry::Get();
  const uint64_t now = r.generation();
  // Acquire pairs with the release store below: a thread that sees the current generation also
  // sees the matching info. The generation starts at 1 and seen at 0, so a fresh cache always
  // misses.
  if (base_.seen.load(std::memory_order_acquire) != now) {
    base_.info.store(baseType == typeid(void) ? nullptr : r.Find(baseType), std::memory_order_relaxed);
    base_.seen.store(now, std::memory_order_release);
  }
  return base_.info.load(std::memory_order_relaxed);
}

// Searches the type itself before its bases, so a derived field hides a base field of the same
// name.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (auto& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

// Compares entry addresses, which works because registering again reuses the entry; a type is also
// itself.
bool TypeInfo::IsA(const TypeInfo* other) const {
  for (const TypeInfo* t = this; t; t = t->base())
    if (t == other) return true;
  return false;
}

}  // namespace eng
