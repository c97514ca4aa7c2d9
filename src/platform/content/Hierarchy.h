#pragma once
// The checked, in-memory form of a template or scene: a flat list of objects
// in hierarchy order (nested templates already expanded, overrides applied),
// each with its components and the values to write into their fields.
// Building a copy is one pass over this list.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Curve.h"
#include "platform/core/FieldType.h"
#include "platform/core/Math.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

class GameObject;

// A reference by path waiting for every object of its file to be known.
struct PendingRef {
  std::string path;      // "Root/Child"
  std::string typeName;  // ":Type" of a component reference, or empty
  std::string file;      // for messages
  std::string jsonPath;
};

struct RecordField;

// One value checked against its field type.
struct Value {
  const FieldType* type = nullptr;
  int i = 0;             // bool, int, enum
  vec4 num{0.0f};        // float, vectors, colour
  quat rot{1, 0, 0, 0};  // rotation
  std::string str;
  std::vector<Value> items;         // list, array
  std::vector<RecordField> fields;  // record
  std::shared_ptr<void> asset;
  TemplateRef tmpl;
  std::shared_ptr<const Curve> curve;
  int node = -1;  // references: object index in the hierarchy, -1 null
  int comp = -1;  // component references: index among that object's components
  std::shared_ptr<PendingRef> pending;
};

struct RecordField {
  const FieldInfo* field = nullptr;
  Value value;
};

struct FieldValue {
  const FieldInfo* field = nullptr;
  Value value;
};

struct ComponentEntry {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  std::vector<FieldValue> fields;
};

struct Node {
  std::string name = "GameObject";
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  vec3 position{0.0f};
  quat rotation{1, 0, 0, 0};
  vec3 scale{1.0f};
  int parent = -1;
  const Template* foreign = nullptr;  // a template made in code, built whole
  std::vector<ComponentEntry> components;
  int componentBase = 0;  // index of its first component among all components
};

struct Hierarchy {
  std::vector<Node> nodes;  // hierarchy order: every parent before its children
  int componentCount = 0;

  void Finish();  // computes component indices
  std::vector<std::unique_ptr<GameObject>> Build() const;
  // Index of the object at `path` ("A/B/C"): the first segment among the
  // top-level objects when `from` is -1, else among the children of `from`.
  // "" names `from` itself. -1 when absent.
  int Find(std::string_view path, int from = -1) const;
  int Child(int parent, std::string_view name) const;
};

// A template read from a content file.
class ContentTemplate final : public Template {
 public:
  explicit ContentTemplate(std::string name) : name_(std::move(name)) {}
  const std::string& name() const override { return name_; }
  std::unique_ptr<GameObject> Build() const override;
  Hierarchy hierarchy;

 private:
  std::string name_;
};

// Writes a checked value into a field (used by Build).
struct BuildContext {
  const std::vector<GameObject*>& objects;
  const std::vector<Component*>& components;
  const Hierarchy& hierarchy;
};
void WriteValue(const Value& v, void* dst, const BuildContext& ctx);

}  // namespace eng
