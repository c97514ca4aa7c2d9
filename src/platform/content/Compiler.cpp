/*
 * Turns parsed JSON into a flat list of nodes with placement, components and typed field values.
 * Reading appends each object before its children and copies nested templates in whole, while
 * references to objects stay as pending paths because their target may come later in the text.
 * ResolveAll then runs over the finished list, turns the paths into node and component indices,
 * and checks the method calls noted on the way. Problems are reported with the JSON path they
 * occurred at and reading goes on where it can, so one pass can report several.
 */
#include "platform/content/Compiler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/core/JsonDepth.h"
#include "platform/core/Scene.h"

namespace eng {

namespace {

// Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on "..." + std::string&&.
std::string Quote(std::string_view s) {
  std::string q;
  q.reserve(s.size() + 2);
  q += '"';
  q += s;
  q += '"';
  return q;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes "#RRGGBB" or "#RRGGBBAA" and writes `out` only on success. Each pair of digits becomes a
// channel from 0 to 1, and alpha stays 1 when left out: "#FF8000" gives 1, 128/255 (about 0.502),
// 0, 1.
bool ParseHexColor(const std::string& s, vec4& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = vec4(c[0], c[1], c[2], c[3]);
  return true;
}

bool ParseWrap(const ojson& j, CurveWrap& out) {
  if (!j.is_string()) return false;
  const std::string& s = j.get_ref<const std::string&>();
  if (s == "hold")
    out = CurveWrap::Hold;
  else if (s == "repeat")
    out = CurveWrap::Repeat;
  else if (s == "pingpong")
    out = CurveWrap::PingPong;
  else
    return false;
  return true;
}

// Whether a component of `type` may go into a reference field of type `t`.
bool Accepts(const FieldType& t, const TypeInfo& type) {
  if (const TypeInfo* target = TypeRegistry::Get().Find(t.componentType)) return type.IsA(target);
  // The target is no registered type (Component itself, an unregistered base):
  // ask the field with a scratch instance, once per pair (and one at a time:
  // templates may be compiled side by side).
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  static std::map<std::pair<const FieldType*, const TypeInfo*>, bool> cache;
  // The key is a pair of addresses, so the cache relies on field types and type records staying
  // where they are once registered.
  auto key = std::make_pair(&t, &type);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  // A type that cannot be created, or a field without a test of its own, is refused, and that
  // answer is cached too.
  bool ok = false;
  if (type.create && t.accepts) {
    std::unique_ptr<Component> scratch = type.create();
    ok = t.accepts(scratch.get());
  }
  cache.emplace(key, ok);
  return ok;
}

std::string RefTypeName(const FieldType& t) {
  if (const TypeInfo* target = TypeRegistry::Get().Find(t.componentType)) return target->name;
  return "component";
}

// Makes the references of a copied template fit the list it was copied into, in nested lists and
// records as well. With an offset of 5, a reference to node 2 becomes 7. A negative node means no
// object and stays as it is; component indices need no shift because each copy keeps its
// components in order.
void ShiftRefs(Value& v, int offset) {
  if (v.node >= 0) v.node += offset;
  for (Value& e : v.items) ShiftRefs(e, offset);
  for (auto& [f, fv] : v.fields) ShiftRefs(fv, offset);
}

}  // namespace

// The article is part of the result because callers put it straight after "got ".
std::string JsonTypeName(const ojson& j) {
  switch (j.type()) {
    case ojson::value_t::null:
      return "null";
    case ojson::value_t::object:
      return "an object";
    case ojson::value_t::array:
      return "an array";
    case ojson::value_t::string:
      return "a string";
    case ojson::value_t::boolean:
      return "a boolean";
    case ojson::value_t::number_integer:
    case ojson::value_t::number_unsigned:
      return "an integer";
    case ojson::value_t::number_float:
      return "a number";
    default:
      return "something else";
  }
}

// Depth is checked before parsing because the readers here recurse as deep as the text nests. On
// failure one error is added and the result is false.
bool ParseJson(const std::string& text, const std::string& file, ContentErrors& errors, ojson& out) {
  if (std::string deep; !JsonDepthWithin(text, deep)) {
    errors.Add(file, deep.empty() ? "/" : deep,
               "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels of arrays and objects");
    return false;
  }
  try {
    out = ojson::parse(text);
    return true;
  } catch (const ojson::parse_error& e) {
    // e.byte counts the characters read, the offending one included.
    const size_t pos = std::min(e.byte > 0 ? e.byte - 1 : 0, text.size());
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < pos; ++i)
      if (text[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    std::string what = e.what();
    // Keep the library's description, without its own position prefix.
    if (size_t p = what.find("parse error"); p != std::string::npos) {
      size_t colon = what.find(": ", p);
      if (colon != std::string::npos) what = what.substr(colon + 2);
    }
    errors.Add(file, "/",
               "JSON syntax error at line " + std::to_string(line) + ", column " +
                   std::to_string(pos - lineStart + 1) + ": " + what);
    return false;
  } catch (const ojson::exception& e) {
    // Raised without a position, such as a number too large for a double.
    std::string what = e.what();
    if (size_t p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    errors.Add(file, "/", "JSON error: " + what);
    return false;
  }
}

// Only reports: callers carry on after a stray key and still read the known ones, and a curve with
// an unknown key is not refused for it.
void Compiler::CheckKeys(const ojson& j, const std::string& path,
                         std::initializer_list<std::string_view> allowed) const {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (auto a : allowed) ok = ok || it.key() == a;
    if (!ok) Error(path + JsonPointerSegment(it.key()), "unknown key " + Quote(it.key()));
  }
}

void Compiler::ReadObject(const ojson& j, const std::string& path, int parent,
                          const std::string& defaultName) {
  if (!j.is_object()) {
    Error(path, "expected an object, got " + JsonTypeName(j));
    return;
  }
  // A nested template has its own set of allowed keys, "overrides" among them, so it branches off
  // before the keys are checked.
  if (j.contains("template")) {
    ReadNested(j, path, parent);
    return;
  }
  CheckKeys(j, path,
            {"name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"});
  // The node is kept by index, not by reference: reading the children appends to the same vector
  // and may move its contents. Appending the parent first also gives it a lower index than its
  // children.
  const int idx = static_cast<int>(h->nodes.size());
  h->nodes.emplace_back();
  h->nodes.back().parent = parent;
  h->nodes.back().name = defaultName;
  ReadPlacement(j, path, idx);
  if (auto it = j.find("components"); it != j.end()) ReadComponents(*it, path + "/components", idx);
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) {
      Error(path + "/children", "expected an array, got " + JsonTypeName(*it));
    } else {
      for (size_t i = 0; i < it->size(); ++i)
        ReadObject((*it)[i], path + "/children/" + std::to_string(i), idx, "GameObject");
    }
  }
}

// Copies the nodes of another template to the end of the list and then applies what the JSON says
// about this use of it. The order is placement, overrides, added components, added children. When
// there are no nodes to copy, a placeholder takes the root's place, so `root` is a valid index for
// all the later steps.
void Compiler::ReadNested(const ojson& j, const std::string& path, int parent) {
  CheckKeys(j, path,
            {"template", "name", "tag", "layer", "active", "position", "rotation", "scale", "overrides",
             "components", "children"});
  const ojson& tj = j["template"];
  const int root = static_cast<int>(h->nodes.size());
  // Stands in for the nested root, so that the rest of the object can still be read and its own
  // mistakes reported.
  auto placeholder = [&](const std::string& name) {
    h->nodes.emplace_back();
    h->nodes.back().parent = parent;
    h->nodes.back().name = name;
  };
  if (!tj.is_string()) {
    Error(path + "/template", "expected a template name, got " + JsonTypeName(tj));
    placeholder("GameObject");
    ReadPlacement(j, path, root);
    return;
  }
  const std::string& name = tj.get_ref<const std::string&>();
  std::string cycle;
  const Hierarchy* src = nullptr;
  const Template* foreign = nullptr;
  const Content::NestResult r = content.Nest(name, src, foreign, cycle, entry);
  if (r == Content::NestResult::Unknown) {
    Error(path + "/template", "unknown template " + Quote(name));
  } else if (r == Content::NestResult::Cycle) {
    Error(path + "/template", "template " + Quote(name) + " nests itself (" + cycle + ")");
  }
  const ojson* overrides = nullptr;
  if (auto it = j.find("overrides"); it != j.end()) {
    if (it->is_object())
      overrides = &*it;
    else
      Error(path + "/overrides", "expected an object, got " + JsonTypeName(*it));
  }
  std::vector<std::pair<int, std::string>> targets;  // object, override key
  if (src && !src->nodes.empty()) {
    const int offset = root;
    // Reserving just what is needed would reallocate for nearly every nested template, so capacity
    // at least doubles. With 48 slots, 40 used and 10 nodes to add, 50 are needed and 96 are
    // reserved.
    if (const size_t need = h->nodes.size() + src->nodes.size(); need > h->nodes.capacity())
      h->nodes.reserve(std::max(need, 2 * h->nodes.capacity()));
    for (const Node& n : src->nodes) {
      h->nodes.push_back(n);
      Node& copy = h->nodes.back();
      // The template's root has no parent and is hung under the nesting object; the others move
      // along with the copy, so with an offset of 5 a parent of 2 becomes 7.
      copy.parent = n.parent < 0 ? parent : n.parent + offset;
      for (ComponentEntry& c : copy.components)
        for (FieldValue& f : c.fields) ShiftRefs(f.value, offset);
    }
    // Paths name the nested template's objects as it has them, so look every
    // one up before any override renames something.
    if (overrides)
      for (auto it = overrides->begin(); it != overrides->end(); ++it) {
        const int at = h->Find(it.key(), root);
        if (at < 0)
          Error(path + "/overrides" + JsonPointerSegment(it.key()),
                "no object " + Quote(it.key()) + " in template " + Quote(name));
        else
          targets.emplace_back(at, it.key());
      }
  } else {
    placeholder(foreign ? foreign->name() : name);
    // Marks an object whose contents come from code, so CheckCall knows that its components cannot
    // be looked up here. It stays null when the template was unknown, nested itself or had no
    // nodes.
    h->nodes.back().foreign = foreign;
    if (overrides && !overrides->empty())
      Error(path + "/overrides", foreign
                                     ? "template " + Quote(name) + " is made in code and takes no overrides"
                                     : "template " + Quote(name) + " could not be read");
  }
  ReadPlacement(j, path, root);
  for (auto& [at, key] : targets)
    ReadOverride((*overrides)[key], path + "/overrides" + JsonPointerSegment(key), at);
  // Comes after the overrides, which therefore reach only components the template brought along.
  // Components added here carry their fields in their own entry.
  if (auto it = j.find("components"); it != j.end()) ReadComponents(*it, path + "/components", root);
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) {
      Error(path + "/children", "expected an array, got " + JsonTypeName(*it));
    } else {
      for (size_t i = 0; i < it->size(); ++i)
        ReadObject((*it)[i], path + "/children/" + std::to_string(i), root, "GameObject");
    }
  }
}

// Changes only what the JSON names, which lets it serve new objects, nested roots and overrides
// alike: a missing key keeps the default or the template's value. A value of the wrong type is
// reported and also leaves the old one in place.
void Compiler::ReadPlacement(const ojson& j, const std::string& path, int node) {
  // The reference stays valid because nothing in this method appends a node.
  Node& n = h->nodes[static_cast<size_t>(node)];
  if (auto it = j.find("name"); it != j.end()) {
    if (it->is_string())
      n.name = it->get<std::string>();
    else
      Error(path + "/name", "expected a string, got " + JsonTypeName(*it));
  }
  if (auto it = j.find("tag"); it != j.end()) {
    if (it->is_string())
      n.tag = it->get<std::string>();
    else
      Error(path + "/tag", "expected a string, got " + JsonTypeName(*it));
  }
  if (auto it = j.find("layer"); it != j.end()) {
    if (it->is_string()) {
      const int l = Layers::NameToLayer(it->get_ref<const std::string&>());
      if (l < 0)
        Error(path + "/layer", "unknown layer " + Quote(it->get_ref<const std::string&>()));
      else
        n.layer = l;
    } else if (it->is_number_integer()) {
      // Checked as a long long before narrowing; as an int, 4294967296 could turn into layer 0 and
      // pass.
      const auto l = it->get<long long>();
      if (l < 0 || l > 31)
        Error(path + "/layer", "layer " + std::to_string(l) + " is out of range (0 to 31)");
      else
        n.layer = static_cast<int>(l);
    } else {
      Error(path + "/layer", "expected a layer name or number, got " + JsonTypeName(*it));
    }
  }
  if (auto it = j.find("active"); it != j.end()) {
    if (it->is_boolean())
      n.active = it->get<bool>();
    else
      Error(path + "/active", "expected true or false, got " + JsonTypeName(*it));
  }
  // Shared by the three reads below, since ReadValue clears it each time. Position and scale
  // arrive in `num`, while a rotation is written as Euler degrees and arrives converted in `rot`.
  Value v;
  if (auto it = j.find("position");
      it != j.end() && ReadValue(*FieldTypeOf<vec3>::Get(), *it, path + "/position", v))
    n.position = vec3(v.num);
  if (auto it = j.find("rotation");
      it != j.end() && ReadValue(*FieldTypeOf<quat>::Get(), *it, path + "/rotation", v))
    n.rotation = v.rot;
  if (auto it = j.find("scale");
      it != j.end() && ReadValue(*FieldTypeOf<vec3>::Get(), *it, path + "/scale", v))
    n.scale = vec3(v.num);
}

// Applies one entry of "overrides" to a node already copied into the list. Its "fields" are
// grouped by component type name, and each group goes to the first matching component. An unknown
// type or a missing component skips that group only.
void Compiler::ReadOverride(const ojson& j, const std::string& path, int node) {
  if (!j.is_object()) {
    Error(path, "expected an object, got " + JsonTypeName(j));
    return;
  }
  CheckKeys(j, path, {"name", "tag", "layer", "active", "position", "rotation", "scale", "fields"});
  ReadPlacement(j, path, node);
  auto it = j.find("fields");
  if (it == j.end()) return;
  if (!it->is_object()) {
    Error(path + "/fields", "expected an object, got " + JsonTypeName(*it));
    return;
  }
  for (auto c = it->begin(); c != it->end(); ++c) {
    const std::string cpath = path + "/fields" + JsonPointerSegment(c.key());
    // Looked up here although FindComponent does it again, so that a misspelt type gets a
    // different message from a type the object lacks.
    if (!TypeRegistry::Get().Find(c.key())) {
      Error(cpath, "unknown component type " + Quote(c.key()));
      continue;
    }
    const int k = FindComponent(node, c.key());
    if (k < 0) {
      Error(cpath, "no component " + c.key() + " on " + Quote(h->nodes[static_cast<size_t>(node)].name));
      continue;
    }
    ReadFields(c.value(), cpath, node, static_cast<size_t>(k));
  }
}

// Gives the index of the first component whose type is `typeName` or derives from it, so naming a
// base type reaches a derived component. The result is -1 for an unknown type as well as for no
// match.
int Compiler::FindComponent(int node, std::string_view typeName) const {
  const TypeInfo* want = TypeRegistry::Get().Find(typeName);
  if (!want) return -1;
  const auto& comps = h->nodes[static_cast<size_t>(node)].components;
  for (size_t k = 0; k < comps.size(); ++k)
    if (comps[k].type->IsA(want)) return static_cast<int>(k);
  return -1;
}

// Appends to the node's components, after any the template already gave it. A bad entry is skipped
// and takes no slot, so a component's index can be lower than its position in the JSON array. A
// wrong "enabled" is reported but does not drop the component.
void Compiler::ReadComponents(const ojson& j, const std::string& path, int node) {
  if (!j.is_array()) {
    Error(path, "expected an array, got " + JsonTypeName(j));
    return;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    const ojson& c = j[i];
    const std::string cpath = path + "/" + std::to_string(i);
    if (!c.is_object()) {
      Error(cpath, "expected an object, got " + JsonTypeName(c));
      continue;
    }
    CheckKeys(c, cpath, {"type", "enabled", "fields"});
    auto t = c.find("type");
    if (t == c.end()) {
      Error(cpath, "missing \"type\"");
      continue;
    }
    if (!t->is_string()) {
      Error(cpath + "/type", "expected a component type name, got " + JsonTypeName(*t));
      continue;
    }
    const TypeInfo* type = TypeRegistry::Get().Find(t->get_ref<const std::string&>());
    if (!type) {
      Error(cpath + "/type", "unknown component type " + Quote(t->get_ref<const std::string&>()));
      continue;
    }
    if (!type->create) {
      Error(cpath + "/type", "component type " + type->name + " cannot be created");
      continue;
    }
    ComponentEntry entry;
    entry.type = type;
    if (auto e = c.find("enabled"); e != c.end()) {
      if (e->is_boolean())
        entry.enabled = e->get<bool>();
      else
        Error(cpath + "/enabled", "expected true or false, got " + JsonTypeName(*e));
    }
    auto& comps = h->nodes[static_cast<size_t>(node)].components;
    // Stored before its fields are read, because ReadFields finds the component by node and index.
    comps.push_back(std::move(entry));
    if (auto f = c.find("fields"); f != c.end()) ReadFields(*f, cpath + "/fields", node, comps.size() - 1);
  }
}

void Compiler::ReadFields(const ojson& j, const std::string& path, int node, size_t component) {
  if (!j.is_object()) {
    Error(path, "expected an object, got " + JsonTypeName(j));
    return;
  }
  ComponentEntry& entry = h->nodes[static_cast<size_t>(node)].components[component];
  // Remembered for NoteCall: a call record without a target field is checked against the object
  // that holds it, however deep in lists and records it sits.
  owner = node;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string fpath = path + JsonPointerSegment(it.key());
    const FieldInfo* f = entry.type->FindField(it.key());
    if (!f) {
      Error(fpath, "unknown field " + Quote(it.key()) + " of " + entry.type->name);
      continue;
    }
    Value v;
    if (!ReadField(*f, it.value(), fpath, v)) continue;
    // A component keeps one value per field. An override therefore replaces the template's value
    // whole: a list of two items set over a list of five leaves two, with no merging. A value that
    // could not be read never gets here, so the earlier one survives.
    bool replaced = false;
    for (FieldValue& fv : entry.fields)
      if (fv.field == f) {
        fv.value = std::move(v);
        replaced = true;
        break;
      }
    if (!replaced) entry.fields.push_back({f, std::move(v)});
  }
}

bool Compiler::ReadField(const FieldInfo& f, const ojson& j, const std::string& path, Value& out) {
  if (!ReadValue(*f.type, j, path, out)) return false;
  // Limits apply to plain numbers only and include both ends: with 0 to 1, the value 1 passes and
  // 1.5 is refused. Numbers inside a vector or colour are not compared with them.
  if (!f.limited || (f.type->kind != FieldKind::Int && f.type->kind != FieldKind::Float)) return true;
  const double v = f.type->kind == FieldKind::Int ? out.i : out.num.x;
  if (v >= f.min && v <= f.max) return true;
  char range[64];
  std::snprintf(range, sizeof range, "%.10g to %.10g", f.min, f.max);
  Error(path, "value " + j.dump() + " is out of range (" + range + ")");
  return false;
}

// Reads one JSON value as type `t`, calling itself for elements and, through ReadField, for the
// fields of records. Whole numbers, booleans, enumerations and masks land in `i`, floats and
// vectors in `num`. When the result is false, `out` may be partly filled and callers drop it.
bool Compiler::ReadValue(const FieldType& t, const ojson& j, const std::string& path, Value& out) {
  out = Value{};
  out.type = &t;
  auto expected = [&](const std::string& what) {
    Error(path, "expected " + what + ", got " + JsonTypeName(j));
    return false;
  };
  // Fills the first n parts of `num` from an array of exactly n numbers, and stops at the first
  // bad element with an error at its own path.
  auto numbers = [&](size_t n, const std::string& what) {
    if (!j.is_array() || j.size() != n) {
      if (j.is_array())
        Error(path, "expected " + what + ", got " + std::to_string(j.size()) + " elements");
      else
        expected(what);
      return false;
    }
    for (size_t i = 0; i < n; ++i) {
      if (!j[i].is_number()) {
        Error(path + "/" + std::to_string(i), "expected a number, got " + JsonTypeName(j[i]));
        return false;
      }
      const double d = j[i].get<double>();
      // The bound lies just under the largest float, so the cast below cannot overflow: 1e39 is a
      // valid double but is refused here.
      if (!std::isfinite(d) || std::fabs(d) > 3.4e38) {
        Error(path + "/" + std::to_string(i), "number out of range");
        return false;
      }
      out.num[static_cast<int>(i)] = static_cast<float>(d);
    }
    return true;
  };
  switch (t.kind) {
    case FieldKind::Bool:
      if (!j.is_boolean()) return expected("true or false");
      out.i = j.get<bool>() ? 1 : 0;
      return true;
    case FieldKind::Int: {
      if (!j.is_number_integer()) return expected("an integer");
      // The parser keeps non-negative integers as unsigned, so each kind is compared in its own
      // type. Read as signed, 18446744073709551615 would become -1 and pass.
      if (j.is_number_unsigned() ? j.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)
                                 : (j.get<long long>() < INT_MIN || j.get<long long>() > INT_MAX)) {
        Error(path, "integer " + j.dump() + " is out of range");
        return false;
      }
      out.i = static_cast<int>(j.get<long long>());
      return true;
    }
    case FieldKind::LayerMask:
      return ReadLayerMask(j, path, out);
    case FieldKind::Float: {
      if (!j.is_number()) return expected("a number");
      const double d = j.get<double>();
      if (!std::isfinite(d) || std::fabs(d) > 3.4e38) {
        Error(path, "number out of range");
        return false;
      }
      out.num.x = static_cast<float>(d);
      return true;
    }
    case FieldKind::String:
      if (!j.is_string()) return expected("a string");
      out.str = j.get<std::string>();
      return true;
    case FieldKind::Enum: {
      // Without registered values no name or number could match, so this gets its own message
      // instead of an empty list of choices.
      if (t.enumValues.empty()) {
        Error(path, "enumeration " + t.name + " is not registered");
        return false;
      }
      std::string names;
      for (auto& [n, v] : t.enumValues) names += (names.empty() ? "" : ", ") + n;
      if (j.is_string()) {
        for (auto& [n, v] : t.enumValues)
          if (n == j.get_ref<const std::string&>()) {
            out.i = v;
            return true;
          }
        Error(path, "unknown value " + Quote(j.get_ref<const std::string&>()) + " of enumeration " + t.name +
                        " (one of " + names + ")");
        return false;
      }
      if (j.is_number_integer()) {
        // The same guard as for plain integers: a huge unsigned number must not wrap round and
        // match a negative enumeration value.
        const bool fits = !j.is_number_unsigned() ||
                          j.get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX);
        for (auto& [n, v] : t.enumValues)
          if (fits && static_cast<long long>(v) == j.get<long long>()) {
            out.i = v;
            return true;
          }
        Error(path,
              "value " + j.dump() + " is out of range for enumeration " + t.name + " (one of " + names + ")");
        return false;
      }
      return expected("a name or number of enumeration " + t.name);
    }
    case FieldKind::Vec2:
      return numbers(2, "[x, y]");
    case FieldKind::Vec3:
      return numbers(3, "[x, y, z]");
    case FieldKind::Vec4:
      return numbers(4, "[x, y, z, w]");
    case FieldKind::Color:
      if (j.is_string()) {
        if (ParseHexColor(j.get_ref<const std::string&>(), out.num)) return true;
        Error(path,
              "bad colour " + Quote(j.get_ref<const std::string&>()) + " (expected #RRGGBB or #RRGGBBAA)");
        return false;
      }
      return numbers(4, "a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a])");
    case FieldKind::Rotation:
      // The three angles pass through `num` first and are then converted, so `rot` is what callers
      // read.
      if (!numbers(3, "Euler degrees [x, y, z]")) return false;
      out.rot = EulerDegrees(vec3(out.num));
      return true;
    case FieldKind::List:
    case FieldKind::Array: {
      if (!j.is_array()) return expected("an array");
      if (t.kind == FieldKind::Array && j.size() != t.arraySize) {
        Error(path, "expected " + std::to_string(t.arraySize) + " elements, got " + std::to_string(j.size()));
        return false;
      }
      // The element is read before `ok` is tested, so one bad element does not hide errors in
      // those after it. With [1, "a", "b"] for integers, both strings are reported.
      bool ok = true;
      out.items.resize(j.size());
      for (size_t i = 0; i < j.size(); ++i)
        ok = ReadValue(*t.element, j[i], path + "/" + std::to_string(i), out.items[i]) && ok;
      return ok;
    }
    case FieldKind::Record: {
      if (!t.registered) {
        Error(path, "record type is not registered");
        return false;
      }
      if (!j.is_object()) return expected("an object (" + t.name + ")");
      // As with lists, the loop goes on after a bad field to report the others, but the record as
      // a whole is then refused.
      bool ok = true;
      for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = nullptr;
        for (auto& rf : t.fields)
          if (rf.name == it.key()) f = &rf;
        const std::string fpath = path + JsonPointerSegment(it.key());
        if (!f) {
          Error(fpath, "unknown field " + Quote(it.key()) + " of " + t.name);
          ok = false;
          continue;
        }
        Value fv;
        if (ReadField(*f, it.value(), fpath, fv))
          out.fields.push_back({f, std::move(fv)});
        else
          ok = false;
      }
      // Both steps look at several fields together, so they run only once every given field has
      // been read. The call is noted even if the record's own check then fails.
      if (ok && t.call) NoteCall(t, out, path);
      if (ok && t.check) ok = CheckRecord(t, out, path);
      return ok;
    }
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef: {
      // Null is a valid value and leaves no pending path, so Resolve has nothing to look up.
      if (j.is_null()) return true;
      if (!j.is_string())
        return expected(t.kind == FieldKind::ObjectRef ? "an object path or null"
                                                       : "a component path or null");
      // Only the path is kept for now, as the object may not have been read yet. For a component
      // the part after the last colon is a type name: "Stove/Pan:Burner" splits into "Stove/Pan"
      // and "Burner", and "A:B:Burner" into "A:B" and "Burner". File and JSON path go along so
      // that Resolve can report the right place.
      auto p = std::make_shared<PendingRef>();
      p->path = j.get<std::string>();
      if (t.kind == FieldKind::ComponentRef)
        if (size_t colon = p->path.rfind(':'); colon != std::string::npos) {
          p->typeName = p->path.substr(colon + 1);
          p->path.resize(colon);
        }
      p->file = file;
      p->jsonPath = path;
      out.pending = std::move(p);
      return true;
    }
    case FieldKind::TemplateRef: {
      if (j.is_null()) return true;
      if (!j.is_string()) return expected("a template name or null");
      // Unlike object paths, template and asset names are looked up at once, since they do not
      // depend on the nodes being read.
      out.tmpl = content.GetTemplateRef(j.get_ref<const std::string&>());
      if (!out.tmpl) {
        Error(path, "unknown template " + Quote(j.get_ref<const std::string&>()));
        return false;
      }
      return true;
    }
    case FieldKind::Asset: {
      if (j.is_null()) return true;
      if (!j.is_string()) return expected("a " + t.assetKind + " name or null");
      std::string error;
      out.asset = content.FindAsset(t.assetKind, j.get<std::string>(), error);
      if (!out.asset) {
        Error(path, error);
        return false;
      }
      return true;
    }
    case FieldKind::Curve:
      return ReadCurve(j, path, out);
  }
  return false;
}

// Accepts a number as the finished mask, one layer name, or a list of names whose bits are joined:
// layers 3 and 5 give 8 + 32 = 40. An empty list gives 0, no layer. Every name in a list is tried
// before a bad one makes it fail.
bool Compiler::ReadLayerMask(const ojson& j, const std::string& path, Value& out) {
  auto layerBit = [&](const ojson& name, const std::string& at, uint32_t& bits) {
    const int l = Layers::NameToLayer(name.get_ref<const std::string&>());
    if (l < 0) {
      Error(at, "unknown layer " + Quote(name.get_ref<const std::string&>()));
      return false;
    }
    bits |= 1u << l;
    return true;
  };
  uint32_t bits = 0;
  if (j.is_number_integer()) {
    // The bits as before; -1 (or 0xFFFFFFFF) is every layer.
    const bool fits = j.is_number_unsigned()
                          ? j.get<unsigned long long>() <= 0xFFFFFFFFull
                          : j.get<long long>() >= INT_MIN && j.get<long long>() <= 0xFFFFFFFFll;
    if (!fits) {
      Error(path, "layer mask " + j.dump() + " is out of range");
      return false;
    }
    bits = static_cast<uint32_t>(j.get<long long>());
  } else if (j.is_string()) {
    if (!layerBit(j, path, bits)) return false;
  } else if (j.is_array()) {
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
      const std::string at = path + "/" + std::to_string(i);
      if (!j[i].is_string()) {
        Error(at, "expected a layer name, got " + JsonTypeName(j[i]));
        ok = false;
      } else {
        ok = layerBit(j[i], at, bits) && ok;
      }
    }
    if (!ok) return false;
  } else {
    Error(path, "expected a layer mask (a number, a layer name or a list of names), got " + JsonTypeName(j));
    return false;
  }
  // The bits are kept in a signed int, so a mask of all 32 layers is stored as -1.
  out.i = static_cast<int>(bits);
  return true;
}

// Builds a curve from its keys and wrap modes. Bad wrap modes and keys are skipped with an error
// so that the rest is checked too, and the result is then false. An empty "keys" array is
// accepted, a missing one is not.
bool Compiler::ReadCurve(const ojson& j, const std::string& path, Value& out) {
  if (!j.is_object()) {
    Error(path, "expected a curve {\"keys\": [...]}, got " + JsonTypeName(j));
    return false;
  }
  CheckKeys(j, path, {"keys", "wrap", "preWrap", "postWrap"});
  auto curve = std::make_shared<Curve>();
  bool ok = true;
  // The order matters: "wrap" sets both ends first, and the other two then replace one end each.
  // "wrap": "repeat" with "postWrap": "hold" repeats before the first key and holds after the
  // last.
  for (const char* key : {"wrap", "preWrap", "postWrap"}) {
    auto it = j.find(key);
    if (it == j.end()) continue;
    CurveWrap w;
    if (!ParseWrap(*it, w)) {
      Error(path + "/" + key,
            "expected \"hold\", \"repeat\" or \"pingpong\", got " +
                (it->is_string() ? Quote(it->get_ref<const std::string&>()) : JsonTypeName(*it)));
      ok = false;
      continue;
    }
    const std::string_view k = key;
    if (k != "postWrap") curve->preWrap = w;
    if (k != "preWrap") curve->postWrap = w;
  }
  auto keys = j.find("keys");
  if (keys == j.end() || !keys->is_array()) {
    Error(path + "/keys", "expected an array of [time, value] keys");
    return false;
  }
  for (size_t i = 0; i < keys->size(); ++i) {
    const ojson& k = (*keys)[i];
    const std::string kpath = path + "/keys/" + std::to_string(i);
    if (!k.is_array() || (k.size() != 2 && k.size() != 4)) {
      Error(kpath, "expected [time, value] or [time, value, inTangent, outTangent]");
      ok = false;
      continue;
    }
    // A key of two numbers keeps both tangents at zero.
    float f[4] = {0, 0, 0, 0};
    bool numeric = true;
    for (size_t n = 0; n < k.size(); ++n) {
      if (!k[n].is_number() || !std::isfinite(k[n].get<double>())) {
        Error(kpath + "/" + std::to_string(n), "expected a number, got " + JsonTypeName(k[n]));
        numeric = false;
        break;
      }
      f[n] = static_cast<float>(k[n].get<double>());
    }
    if (!numeric) {
      ok = false;
      continue;
    }
    // Equal times are allowed, so two keys can form a step. The comparison is with the last key
    // kept, not with one that was refused.
    if (!curve->keys.empty() && f[0] < curve->keys.back().time) {
      Error(kpath + "/0", "key times must not decrease");
      ok = false;
      continue;
    }
    curve->keys.push_back({f[0], f[1], f[2], f[3]});
  }
  out.curve = std::move(curve);
  return ok;
}

bool Compiler::CheckRecord(const FieldType& t, const Value& v, const std::string& path) {
  // A value just read has no resolved references, so it needs no objects.
  const std::vector<GameObject*> objects;
  const std::vector<Component*> components;
  const Hierarchy none;
  // The record type's own check works on a real instance, so one is made, filled from the value
  // and dropped at the end. Each problem brings a path below the record, which is added to the
  // record's path for the message.
  std::shared_ptr<void> scratch = t.make();
  WriteValue(v, scratch.get(), BuildContext{objects, components, none});
  RecordProblems problems;
  t.check(scratch.get(), problems);
  for (auto& [at, message] : problems) Error(path + at, message);
  return problems.empty();
}

// Saves what CheckCall needs from a record that describes a method call. The names in `t.call`
// tell which of the record's fields hold the target, component, method and argument. The check has
// to wait, because the target and its components may not have been read yet.
void Compiler::NoteCall(const FieldType& t, const Value& v, const std::string& path) {
  PendingCall c;
  c.jsonPath = path;
  c.owner = owner;
  // Keeps apart a record type with no target field, whose call goes to the owner, and one whose
  // target was left empty, whose call is not checked.
  c.hasTarget = !t.call->target.empty();
  for (const auto& [f, fv] : v.fields) {
    // The path is copied because Resolve takes the pending reference out of the value before the
    // calls are checked.
    if (f->name == t.call->target && fv.pending) c.targetPath = fv.pending->path;
    if (f->name == t.call->component) c.component = fv.str;
    if (f->name == t.call->method) c.method = fv.str;
    if (f->name == t.call->argument) c.argument = fv.i;
  }
  calls.push_back(std::move(c));
}

// Needs the complete node list, so it comes after all reading. References go first: a target path
// that leads nowhere is reported there, and CheckCall then passes over it without a second error.
void Compiler::ResolveAll() {
  for (Node& n : h->nodes)
    for (ComponentEntry& c : n.components)
      for (FieldValue& f : c.fields) Resolve(f.value);
  CheckCalls();
}

void Compiler::CheckCalls() {
  for (const PendingCall& c : calls) CheckCall(c);
  // Emptied so that a later run does not report the same calls again.
  calls.clear();
}

namespace {

std::string ArgKindName(int kind) {
  // Indexed by the number of the argument kind, so the order has to follow those numbers.
  static const char* const names[] = {"no argument", "a bool", "an int", "a float", "a string", "an object"};
  return kind >= 0 && kind < 6 ? names[kind] : "an unknown argument";
}

}  // namespace

// Checks that the component a call would reach has the method and that the argument kind fits. It
// only reports and changes nothing in the nodes. It gives up quietly where there is nothing to
// judge: an empty target, one already reported, or an object made in code.
void Compiler::CheckCall(const PendingCall& c) {
  const std::string methodPath = c.jsonPath + "/method";
  if (c.method.empty()) {
    Error(methodPath, "missing method name");
    return;
  }
  int node = c.owner;
  std::string where;
  if (c.hasTarget) {
    if (c.targetPath.empty()) return;  // no target: the call does nothing
    node = h->Find(c.targetPath);
    if (node < 0) return;  // reported with the reference
    where = c.targetPath;
  }
  if (node < 0) return;
  const Node& n = h->nodes[static_cast<size_t>(node)];
  if (n.foreign) return;  // a template made in code: its components are not known here
  if (where.empty()) where = n.name;
  const TypeInfo* want = nullptr;
  if (!c.component.empty()) {
    want = TypeRegistry::Get().Find(c.component);
    if (!want) {
      Error(c.jsonPath + "/component", "unknown component type " + Quote(c.component));
      return;
    }
  }
  // Without a component type, the first component that has the method is taken, so one lacking it
  // is passed over. With a type, only the first component of that type counts, even if a second
  // one has the method.
  const MethodInfo* found = nullptr;
  const TypeInfo* foundOn = nullptr;
  bool haveComponent = false;
  for (const ComponentEntry& e : n.components) {
    if (want && !e.type->IsA(want)) continue;
    haveComponent = true;
    if (const MethodInfo* m = e.type->FindMethod(c.method)) {
      found = m;
      foundOn = e.type;
      break;
    }
    if (want) break;  // the first component of the type gets the call
  }
  if (want && !haveComponent) {
    Error(c.jsonPath + "/component", "no component " + want->name + " on " + Quote(where));
    return;
  }
  if (!found) {
    Error(methodPath, "no method " + c.method + " on " + (want ? want->name : Quote(where)));
    return;
  }
  const int takes = static_cast<int>(found->arg);
  // Kind 0 in the record is accepted for any method; any other kind has to equal what the method
  // takes.
  if (c.argument != 0 && c.argument != takes)
    Error(c.jsonPath + "/argument", "method " + c.method + " of " + foundOn->name + " takes " +
                                        ArgKindName(takes) + ", not " + ArgKindName(c.argument));
}

// Turns the pending paths in a value and everything inside it into indices. An object reference
// needs only the node, while a component reference also needs a place in that node's component
// list. The error goes to the file and path stored with the reference, not to the place being
// compiled now.
void Compiler::Resolve(Value& v) {
  for (Value& e : v.items) Resolve(e);
  for (auto& [f, fv] : v.fields) Resolve(fv);
  if (!v.pending) return;
  // Moved out before the lookup, so a reference is tried once and reported at most once, whether
  // or not it is found.
  std::shared_ptr<PendingRef> p = std::move(v.pending);
  const int node = h->Find(p->path);
  if (node < 0) {
    errors.Add(p->file, p->jsonPath, "no object " + Quote(p->path) + " in this file");
    return;
  }
  if (v.type->kind == FieldKind::ObjectRef) {
    v.node = node;
    return;
  }
  const TypeInfo* want = nullptr;
  if (!p->typeName.empty()) {
    want = TypeRegistry::Get().Find(p->typeName);
    if (!want) {
      errors.Add(p->file, p->jsonPath, "unknown component type " + Quote(p->typeName));
      return;
    }
  }
  const auto& comps = h->nodes[static_cast<size_t>(node)].components;
  // With a type in the path, the first component of that type is the only candidate, and it is an
  // error if the field cannot hold it. Without one, components the field cannot hold are passed
  // over and the first that fits is taken.
  for (size_t k = 0; k < comps.size(); ++k) {
    if (want && !comps[k].type->IsA(want)) continue;
    if (!Accepts(*v.type, *comps[k].type)) {
      if (want) {
        errors.Add(p->file, p->jsonPath,
                   p->typeName + " on " + Quote(p->path) + " is no " + RefTypeName(*v.type));
        return;
      }
      continue;
    }
    v.node = node;
    v.comp = static_cast<int>(k);
    return;
  }
  errors.Add(p->file, p->jsonPath,
             "no " + (want ? want->name : RefTypeName(*v.type)) + " on " + Quote(p->path));
}

}  // namespace eng
