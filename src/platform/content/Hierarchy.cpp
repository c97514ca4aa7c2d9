/*
 * Turns a flat node list into live objects in two passes. Build first creates the objects, links
 * them into trees and adds their components, recording both in index tables; it then runs
 * WriteValue over the stored field values, which resolves references through those tables. The
 * tables rely on parents standing before their children and on Finish having set the component
 * indices. Find and Child look nodes up by path in the same list.
 */
#include "platform/content/Hierarchy.h"

#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace eng {

// Gives each node the running total of the components before it. Nodes with 2, 0 and 3 components
// get bases 0, 2 and 2, and a total of 5. Build sizes and indexes its component table by these
// numbers, so this must run again after components are added or removed.
void Hierarchy::Finish() {
  int n = 0;
  for (Node& node : nodes) {
    node.componentBase = n;
    n += static_cast<int>(node.components.size());
  }
  componentCount = n;
}

// Children stand after their parent, so the search starts just behind it; a parent of -1 starts at
// 0 and matches top-level nodes. Of siblings with the same name, the first wins.
int Hierarchy::Child(int parent, std::string_view name) const {
  for (size_t i = static_cast<size_t>(parent + 1); i < nodes.size(); ++i)
    if (nodes[i].parent == parent && nodes[i].name == name) return static_cast<int>(i);
  return -1;
}

// Takes one segment a round: "A/B" looks up "A" under `from`, then "B" under the node found. A
// trailing slash is harmless, since the empty rest ends the loop.
int Hierarchy::Find(std::string_view path, int from) const {
  int at = from;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    at = Child(at, path.substr(0, slash));
    if (at < 0) return -1;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return at;
}

void WriteValue(const Value& v, void* dst, const BuildContext& ctx) {
  const FieldType& t = *v.type;
  switch (t.kind) {
    case FieldKind::Bool:
      *static_cast<bool*>(dst) = v.i != 0;
      break;
    case FieldKind::Int:
      *static_cast<int*>(dst) = v.i;
      break;
    case FieldKind::LayerMask:
      static_cast<LayerMask*>(dst)->bits = v.i;
      break;
    case FieldKind::Enum:
      std::memcpy(dst, &v.i, sizeof(int));  // content enums are int-sized
      break;
    case FieldKind::Float:
      *static_cast<float*>(dst) = v.num.x;
      break;
    case FieldKind::String:
      *static_cast<std::string*>(dst) = v.str;
      break;
    case FieldKind::Vec2:
      *static_cast<vec2*>(dst) = vec2(v.num);
      break;
    case FieldKind::Vec3:
      *static_cast<vec3*>(dst) = vec3(v.num);
      break;
    case FieldKind::Vec4:
      *static_cast<vec4*>(dst) = v.num;
      break;
    case FieldKind::Color:
      *static_cast<Color*>(dst) = Color(v.num);
      break;
    case FieldKind::Rotation:
      *static_cast<quat*>(dst) = v.rot;
      break;
    case FieldKind::List:
      t.resize(dst, v.items.size());
      [[fallthrough]];
    case FieldKind::Array:
      // A fixed array is not resized, so a value must not hold more items than the array has
      // elements.
      for (size_t i = 0; i < v.items.size(); ++i) WriteValue(v.items[i], t.at(dst, i), ctx);
      break;
    case FieldKind::Record:
      // Only the fields present in the value are written; the others keep what the record already
      // holds.
      for (auto& [f, fv] : v.fields) WriteValue(fv, f->address(dst), ctx);
      break;
    case FieldKind::ObjectRef:
      t.assignObject(dst, v.node >= 0 && static_cast<size_t>(v.node) < ctx.objects.size()
                              ? ctx.objects[static_cast<size_t>(v.node)]
                              : nullptr);
      break;
    case FieldKind::ComponentRef: {
      Object* target = nullptr;
      // Components are addressed by owner and position: base 2 and comp 1 mean slot 3. The slot is
      // null if that component could not be added, and the reference then becomes null too.
      if (v.node >= 0 && v.comp >= 0 && static_cast<size_t>(v.node) < ctx.hierarchy.nodes.size())
        target = ctx.components[static_cast<size_t>(
            ctx.hierarchy.nodes[static_cast<size_t>(v.node)].componentBase + v.comp)];
      t.assignObject(dst, target);
      break;
    }
    case FieldKind::TemplateRef:
      *static_cast<TemplateRef*>(dst) = v.tmpl;
      break;
    case FieldKind::Asset:
      t.assignAsset(dst, v.asset);
      break;
    case FieldKind::Curve:
      if (v.curve)
        *static_cast<Curve*>(dst) = *v.curve;
      else
        *static_cast<Curve*>(dst) = Curve{};
      break;
  }
}

std::vector<std::unique_ptr<GameObject>> Hierarchy::Build() const {
  // Children counted first, so that each object's lists are made at their size.
  std::vector<uint32_t> childCount(nodes.size(), 0);
  size_t rootCount = 0;
  for (const Node& n : nodes) {
    if (n.parent < 0)
      ++rootCount;
    else
      ++childCount[static_cast<size_t>(n.parent)];
  }
  std::vector<std::unique_ptr<GameObject>> roots;
  roots.reserve(rootCount);
  std::vector<GameObject*> objects(nodes.size(), nullptr);
  std::vector<Component*> components(static_cast<size_t>(componentCount), nullptr);
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    std::unique_ptr<GameObject> g;
    // A foreign template brings its own children and components, which the node's name, tag, layer
    // and placement then override or extend. If it builds nothing, a plain object takes its place.
    if (n.foreign) g = n.foreign->Build();
    if (g) {
      g->name = n.name;
      g->Reserve(g->children().size() + childCount[i], g->components().size() + n.components.size());
    } else {
      g = std::make_unique<GameObject>(n.name);
      g->Reserve(childCount[i], n.components.size());
    }
    g->tag = n.tag;
    g->layer = n.layer;
    Transform& tr = g->transform();
    tr.localPosition(n.position);
    tr.localRotation(n.rotation);
    tr.localScale(n.scale);
    if (!n.active) g->SetActive(false);
    for (size_t k = 0; k < n.components.size(); ++k) {
      const ComponentEntry& cs = n.components[k];
      Component* c = g->AddComponent(*cs.type);
      if (c && !cs.enabled) c->enabled(false);
      // A null is stored as well, so the later slots still match their indices; the field pass
      // skips it.
      components[static_cast<size_t>(n.componentBase) + k] = c;
    }
    // The raw pointer is taken before ownership moves to the parent or to `roots`, and it stays
    // valid because the object itself does not move.
    objects[i] = g.get();
    if (n.parent < 0)
      roots.push_back(std::move(g));
    else
      objects[static_cast<size_t>(n.parent)]->AddChild(std::move(g));
  }
  // Fields last, so that references find every object of the copy.
  const BuildContext ctx{objects, components, *this};
  for (size_t i = 0; i < nodes.size(); ++i) {
    const Node& n = nodes[i];
    for (size_t k = 0; k < n.components.size(); ++k) {
      Component* c = components[static_cast<size_t>(n.componentBase) + k];
      if (!c) continue;
      for (const FieldValue& f : n.components[k].fields) WriteValue(f.value, f.field->address(c), ctx);
    }
  }
  return roots;
}

std::unique_ptr<GameObject> ContentTemplate::Build() const {
  auto roots = hierarchy.Build();
  if (roots.empty()) {
    Log::Error("template " + name_ + " has no object");
    return nullptr;
  }
  // Only the first root is handed out; any others are destroyed with the vector.
  return std::move(roots.front());
}

}  // namespace eng
