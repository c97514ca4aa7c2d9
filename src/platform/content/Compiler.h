#pragma once
// Reads content JSON into hierarchies, checking every value against the
// type registry (internal to the content module).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/content/ContentErrors.h"
#include "platform/content/Hierarchy.h"

namespace eng {

using ojson = nlohmann::ordered_json;

// Parses `text`; a syntax error is reported with its line and column.
bool ParseJson(const std::string& text, const std::string& file, ContentErrors& errors, ojson& out);
// "a string", "a number", ... for messages.
std::string JsonTypeName(const ojson& j);

struct Compiler {
  Content& content;
  ContentErrors& errors;
  std::string file;
  Hierarchy* h;
  // The object whose component is being read (the target of calls that
  // name no other), and the calls read so far, checked once the file's
  // objects and components all exist.
  int owner = -1;
  struct PendingCall {
    std::string jsonPath;
    int owner = -1;
    bool hasTarget = false;  // the record has a target field
    std::string targetPath;  // empty: no target set
    std::string component, method;
    int argument = 0;  // ArgKind
  };
  std::vector<PendingCall> calls = {};
  // The template being compiled, when the templates are compiled side by side.
  Content::TemplateEntry* entry = nullptr;

  void Error(const std::string& path, std::string message) const {
    errors.Add(file, path, std::move(message));
  }
  // Reports keys of `j` not in `allowed`.
  void CheckKeys(const ojson& j, const std::string& path,
                 std::initializer_list<std::string_view> allowed) const;

  // An object and its subtree, appended under `parent` (-1: top level).
  void ReadObject(const ojson& j, const std::string& path, int parent, const std::string& defaultName);
  void ReadNested(const ojson& j, const std::string& path, int parent);
  void ReadPlacement(const ojson& j, const std::string& path, int node);
  void ReadOverride(const ojson& j, const std::string& path, int node);
  void ReadComponents(const ojson& j, const std::string& path, int node);
  void ReadFields(const ojson& j, const std::string& path, int node, size_t component);
  // Index of the first component of `node` that is a `typeName`, or -1.
  int FindComponent(int node, std::string_view typeName) const;

  bool ReadValue(const FieldType& t, const ojson& j, const std::string& path, Value& out);
  // ReadValue, then the field's limits.
  bool ReadField(const FieldInfo& f, const ojson& j, const std::string& path, Value& out);
  bool ReadCurve(const ojson& j, const std::string& path, Value& out);
  // Runs a record's own check on a value just read.
  bool CheckRecord(const FieldType& t, const Value& v, const std::string& path);
  // Remembers a call record just read, for CheckCalls.
  void NoteCall(const FieldType& t, const Value& v, const std::string& path);
  bool ReadLayerMask(const ojson& j, const std::string& path, Value& out);
  // Resolves every reference of the hierarchy by path, once all its objects exist.
  void ResolveAll();
  void Resolve(Value& v);
  // Checks each call read against the components of its target.
  void CheckCalls();
  void CheckCall(const PendingCall& c);
};

}  // namespace eng
