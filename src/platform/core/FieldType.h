#pragma once
// Descriptions of the field types that content can set. A component type
// lists its fields in the type registry; each field has a FieldType that says
// what kind of value it holds and how to reach into it without knowing the
// C++ type. The content loader reads JSON through these descriptions.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/Curve.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace eng {

class GameObject;
class Component;
class Template;

enum class FieldKind {
  Bool,
  Int,
  LayerMask,  // a LayerMask: bits, a layer name or a list of names
  Float,
  String,
  Enum,
  Vec2,
  Vec3,
  Vec4,
  Color,
  Rotation,      // a quat, written as Euler degrees
  List,          // std::vector<T>
  Array,         // std::array<T, N>
  Record,        // a plain struct with registered fields
  ObjectRef,     // Ref<GameObject>
  ComponentRef,  // Ref<T>, T a component type
  TemplateRef,   // TemplateRef
  Asset,         // std::shared_ptr<T> of a named asset kind
  Curve,
};

struct FieldType;

struct FieldInfo {
  std::string name;
  const FieldType* type = nullptr;
  // Address of the field inside its owner (a Component* for component
  // fields, the record itself for record fields).
  std::function<void*(void*)> address;
  // Numbers only: the values content may give (a field without limits takes
  // any value of its type).
  bool limited = false;
  double min = 0, max = 0;
};

// A record that names a method to call by name (an interface binding, an
// animation event): the names of its fields, so that content can check the
// method against the type registry at load. `target` is an object reference
// field (empty: the object whose component holds the record); `component` a
// string field with a component type name (empty: any component); `argument`
// an enumeration field whose values follow ArgKind (None, Bool, Int, Float,
// String, Object).
struct CallFields {
  std::string target;
  std::string component;
  std::string method;
  std::string argument;
};

// Problems a record's own check finds: the JSON path below the record, and
// the message.
using RecordProblems = std::vector<std::pair<std::string, std::string>>;

struct FieldType {
  FieldKind kind = FieldKind::Int;
  std::string name;
  // List and Array.
  const FieldType* element = nullptr;
  size_t arraySize = 0;
  size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, size_t) = nullptr;
  void* (*at)(void*, size_t) = nullptr;
  // Enum: names and their values; stored as an int-sized value.
  std::vector<std::pair<std::string, int>> enumValues;
  // Record: its fields, with addresses relative to the record.
  std::vector<FieldInfo> fields;
  bool registered = false;                 // records and enums: filled in by the registry
  std::shared_ptr<const CallFields> call;  // Record: it names a method
  // Record: a check of the whole value once read (names that must match
  // inside it), run on a scratch copy made by `make`.
  std::function<void(const void* record, RecordProblems& problems)> check;
  std::function<std::shared_ptr<void>()> make;
  // ComponentRef: the referenced component type, and a checked assignment.
  std::type_index componentType = typeid(void);
  bool (*assignObject)(void* dst, Object* target) = nullptr;
  // Whether a target of this dynamic type may be assigned (content checks
  // references before any object exists).
  bool (*accepts)(const Object* target) = nullptr;
  // Asset: the asset kind ("Material", "Mesh", ...) and assignment.
  std::string assetKind;
  void (*assignAsset)(void* dst, std::shared_ptr<void> asset) = nullptr;
};

// A reference to an object template (content defines what a template is).
struct TemplateRef {
  std::shared_ptr<const Template> value;
  const Template* get() const { return value.get(); }
  explicit operator bool() const { return static_cast<bool>(value); }
};

// Asset kinds name themselves: specialise AssetTraits<T> with a static
// `kind` string in the module that defines T.
template <class T>
struct AssetTraits;

template <class T>
struct FieldTypeOf;

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using target = T;
};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};

template <class T>
FieldType MakeFieldType();
}  // namespace detail

template <class T>
struct FieldTypeOf {
  static FieldType* Get() {
    static FieldType t = detail::MakeFieldType<T>();
    return &t;
  }
};

namespace detail {

template <class T>
FieldType Simple(FieldKind k, const char* name) {
  FieldType t;
  t.kind = k;
  t.name = name;
  return t;
}

template <class T>
FieldType MakeFieldType() {
  if constexpr (std::is_same_v<T, bool>) {
    return Simple<T>(FieldKind::Bool, "bool");
  } else if constexpr (std::is_same_v<T, int>) {
    return Simple<T>(FieldKind::Int, "int");
  } else if constexpr (std::is_same_v<T, LayerMask>) {
    return Simple<T>(FieldKind::LayerMask, "LayerMask");
  } else if constexpr (std::is_same_v<T, float>) {
    return Simple<T>(FieldKind::Float, "float");
  } else if constexpr (std::is_same_v<T, std::string>) {
    return Simple<T>(FieldKind::String, "string");
  } else if constexpr (std::is_same_v<T, vec2>) {
    return Simple<T>(FieldKind::Vec2, "vec2");
  } else if constexpr (std::is_same_v<T, vec3>) {
    return Simple<T>(FieldKind::Vec3, "vec3");
  } else if constexpr (std::is_same_v<T, vec4>) {
    return Simple<T>(FieldKind::Vec4, "vec4");
  } else if constexpr (std::is_same_v<T, Color>) {
    return Simple<T>(FieldKind::Color, "Color");
  } else if constexpr (std::is_same_v<T, quat>) {
    return Simple<T>(FieldKind::Rotation, "rotation");
  } else if constexpr (std::is_same_v<T, Curve>) {
    return Simple<T>(FieldKind::Curve, "Curve");
  } else if constexpr (std::is_same_v<T, TemplateRef>) {
    return Simple<T>(FieldKind::TemplateRef, "Template");
  } else if constexpr (std::is_enum_v<T>) {
    static_assert(sizeof(T) == sizeof(int), "content enums are int-sized");
    return Simple<T>(FieldKind::Enum, "enum");
  } else if constexpr (IsVector<T>::value) {
    using E = typename T::value_type;
    FieldType t;
    t.kind = FieldKind::List;
    t.element = FieldTypeOf<E>::Get();
    t.name = "List<" + t.element->name + ">";
    t.size = [](const void* p) { return static_cast<const T*>(p)->size(); };
    t.resize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
    t.at = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
    return t;
  } else if constexpr (IsArray<T>::value) {
    using E = typename T::value_type;
    FieldType t;
    t.kind = FieldKind::Array;
    t.element = FieldTypeOf<E>::Get();
    t.arraySize = std::tuple_size_v<T>;
    t.name = "Array<" + t.element->name + "," + std::to_string(t.arraySize) + ">";
    t.size = [](const void*) { return std::tuple_size_v<T>; };
    t.at = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
    return t;
  } else if constexpr (IsRef<T>::value) {
    using Target = typename IsRef<T>::target;
    FieldType t;
    if constexpr (std::is_same_v<Target, GameObject>) {
      t.kind = FieldKind::ObjectRef;
      t.name = "GameObject";
      // Casts name Target (not GameObject) so that they wait for the complete type.
      t.assignObject = [](void* dst, Object* o) {
        auto* g = dynamic_cast<Target*>(o);
        if (o && !g) return false;
        *static_cast<T*>(dst) = T(g);
        return true;
      };
      t.accepts = [](const Object* o) { return dynamic_cast<const Target*>(o) != nullptr; };
    } else {
      t.kind = FieldKind::ComponentRef;
      t.name = "Ref";
      t.componentType = typeid(Target);
      t.assignObject = [](void* dst, Object* o) {
        auto* c = dynamic_cast<Target*>(o);
        if (o && !c) return false;
        *static_cast<T*>(dst) = T(c);
        return true;
      };
      t.accepts = [](const Object* o) { return dynamic_cast<const Target*>(o) != nullptr; };
    }
    return t;
  } else if constexpr (IsShared<T>::value) {
    using A = typename T::element_type;
    FieldType t;
    t.kind = FieldKind::Asset;
    t.assetKind = AssetTraits<A>::kind;
    t.name = t.assetKind;
    t.assignAsset = [](void* dst, std::shared_ptr<void> a) {
      *static_cast<T*>(dst) = std::static_pointer_cast<A>(std::move(a));
    };
    return t;
  } else {
    static_assert(std::is_class_v<T>, "unsupported field type");
    FieldType t;  // a record: its fields come from TypeRegistry::Record<T>()
    t.kind = FieldKind::Record;
    t.name = "record";
    return t;
  }
}

}  // namespace detail
}  // namespace eng
