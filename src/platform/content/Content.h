#pragma once
// The game's level data, loaded once from a content folder, checked against
// the type registry, and instantiated from memory afterwards.
//
//   content/layers.json       {"Filler": 8, ...}: layer names (optional)
//   content/materials.json    {"materials": [{"name", "color", "mainTexture", "shader", "transparent",
//                                             "keepHue"}]}
//   content/templates/**.json one object hierarchy per file, named after the file (no folder)
//   content/scenes/game.json  {"roots": [objects...]}: scene 0
//   content/scenes/NAME.json  other scenes of the same form (a developer's workbench), 1 up in name order
//   content/textures/NAME.png textures, and the sprites of the same name
//
// An object: {"name", "tag", "layer" (name or number), "active", "position",
// "rotation" (Euler degrees), "scale", "components": [{"type", "enabled",
// "fields": {...}}], "children": [objects...]}. A child {"template": "Name",
// ...} nests a template: its own "name", "tag", "layer", "active",
// "position", "rotation", "scale" override the nested root; "overrides":
// {"Child/Path": {the same keys, "fields": {"Component": {"field": value}}}}
// change objects inside it (path "" is the nested root); "components" and
// "children" add to the nested root.
//
// Field values by kind: bool, integer, number, string, enumeration (name or
// number), [x, y] / [x, y, z] / [x, y, z, w], colour ("#RRGGBB", "#RRGGBBAA"
// or [r, g, b, a]), rotation ([x, y, z] Euler degrees), list and fixed array
// (JSON arrays), record (an object of its fields), curve ({"keys": [[time,
// value] or [time, value, inTangent, outTangent], ...], "preWrap",
// "postWrap" or "wrap": "hold" | "repeat" | "pingpong"}); references are
// strings or null: an object by path in the same file ("Root/Child", the
// first segment naming a top-level object of the file), a component as
// "Root/Child" (first component of the field's type) or "Root/Child:Type",
// a template by name, an asset by name; a layer mask is a number (its bits,
// -1 for all), a layer name or a list of layer names.
//
// Records that name a method (interface bindings, animation events; see
// CallFields) are checked once their file is read: the target (an object by
// path, or the object holding the component) must have a component with that
// method, of the named component type if one is given, taking the argument
// kind given: "no method X on Y" otherwise. A record may also check names
// inside itself (RecordBuilder::check): an animator's transitions, default
// states and conditions name states and parameters that exist.
//
// A load reads and parses the files, reads the pictures and compiles the
// templates on worker threads (platform/core/Jobs.h), and passes every
// result and error on in file order, so it reports the same whatever the
// schedule. Importers run on the loading thread; asset loaders run one at a
// time, under the content's lock; record checks run on the workers and may
// only look at the record they are given.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentErrors.h"
#include "platform/core/FieldType.h"
#include "platform/core/Template.h"

namespace eng {

class Engine;
class GameObject;
struct Hierarchy;
class ContentTemplate;

class Content {
 public:
  Content();
  ~Content();
  Content(const Content&) = delete;
  Content& operator=(const Content&) = delete;

  // The game's own content (the app loads it; game code looks templates and
  // assets up in it).
  static Content& Main();

  // ---- Plug-ins, process-wide; register before Load ----
  // Makes the asset `name` of a kind on first reference, or fails with a
  // message. Built in: Material (materials.json only), Mesh (procedural by
  // kind), Texture and Sprite (textures/NAME.png). A null loader removes the kind.
  using AssetLoader =
      std::function<std::shared_ptr<void>(Content&, const std::string& name, std::string& error)>;
  static void RegisterAssetKind(std::string kind, AssetLoader loader);
  static bool HasAssetKind(std::string_view kind);
  // Runs during every Load, after layers and materials and before templates
  // and scenes are checked; adds generated assets (AddAsset) and templates
  // (AddSource, AddTemplate). Registering a name again replaces it.
  using Importer = std::function<void(Content&, ContentErrors&)>;
  static void RegisterImporter(std::string name, Importer importer);

  // ---- Loading ----
  // Reads and checks everything; every problem goes to `errors`. True when clean.
  bool Load(const std::string& dir, ContentErrors& errors);
  const std::string& dir() const { return dir_; }
  // A file given in memory instead of (or besides) the folder, by its path
  // relative to the folder ("templates/Apple_Spline.json", "scenes/game.json").
  // Called during Load (by an importer) it holds for that load only; outside
  // a load it holds for every later load. `messageFile`, given during a load, is the
  // folder file that messages name instead (an importer passing on a file
  // of its own, so that errors point at what the author edits).
  void AddSource(std::string relativePath, std::string text, std::string_view messageFile = {});
  // The error-message name of a file of the folder.
  std::string FileName(std::string_view relativePath) const;

  // ---- Assets ----
  // Same name and kind, same object (materials have identity).
  std::shared_ptr<void> FindAsset(std::string_view kind, const std::string& name, std::string& error);
  template <class T>
  std::shared_ptr<T> GetAsset(const std::string& name) {
    std::string error;
    return std::static_pointer_cast<T>(FindAsset(AssetTraits<T>::kind, name, error));
  }
  // A generated asset under a name (an importer's meshes); replaces any other.
  void AddAsset(std::string kind, std::string name, std::shared_ptr<void> asset);

  // ---- Templates ----
  // A template made in code; nested only as a whole (no overrides inside it).
  void AddTemplate(std::shared_ptr<Template> t);
  const Template* FindTemplate(std::string_view name) const;
  TemplateRef GetTemplateRef(std::string_view name) const;  // empty when unknown
  std::vector<std::string> TemplateNames() const;

  // ---- The scene ----
  bool HasScene() const { return scene_ != nullptr; }
  // A fresh copy of the game scene's roots; no callbacks run.
  std::vector<std::unique_ptr<GameObject>> BuildScene() const;
  // Every scene by name (its file name without ".json"), "game" among them.
  std::vector<std::string> SceneNames() const;
  // A fresh copy of the named scene's roots; empty when there is none.
  std::vector<std::unique_ptr<GameObject>> BuildScene(std::string_view name) const;
  // Scene 0 is the game scene, the others follow in name order; each is
  // instantiated from memory at every load. The content must outlive the
  // engine's use of it.
  void RegisterScenes(Engine& engine) const;
  // The index RegisterScenes gives the named scene; -1 when there is none.
  int SceneIndex(std::string_view name) const;
  // "OBJECT/PATH:Component.field=JSON": overrides a field of the game scene
  // for every later build. Errors are reported as "--set: /OBJECT/PATH:...".
  bool ApplyOverride(const std::string& text, ContentErrors& errors);

 private:
  friend struct Compiler;
  friend struct BuiltInAssets;
  struct Source {
    std::string file;  // for messages
    std::string text;  // empty for a folder file: its parse job holds it
    int job = -1;      // a folder file's entry in the load's work
    bool fromDisk = false;
  };
  // The folder's files read and parsed and its pictures checked on worker
  // threads, for the length of one Load (ReadFolder starts it).
  struct LoadWork;
  // The document of `s`; a syntax error goes to `errors`.
  bool ParseSource(const Source& s, ContentErrors& errors, nlohmann::ordered_json& out);
  struct TemplateEntry;
  TemplateEntry* FindEntry(std::string_view name) const;
  // The compiled form of a template to nest, compiling it first if needed.
  enum class NestResult { Ok, Unknown, Cycle };
  // `from` is the template whose compiling asks (null for a scene).
  NestResult Nest(const std::string& name, const Hierarchy*& hierarchy, const Template*& code,
                  std::string& cycle, TemplateEntry* from = nullptr);
  void Compile(TemplateEntry& e, ContentErrors& errors);
  // Every template and scene compiled side by side, the errors then passed
  // on in the order Compile would have found them. False (nothing kept) when
  // templates nest each other in a cycle: that is left to Compile.
  struct CompileWork;
  bool CompileAll(ContentErrors& errors);
  std::unique_ptr<Hierarchy> CompileScene(const Source& s, ContentErrors& errors);
  // The compiled scene of the file `rel` in its place ("scenes/game.json" is the game's).
  void AddScene(const std::string& rel, std::unique_ptr<Hierarchy> h);
  void ReadFolder(ContentErrors& errors);
  void LoadLayers(ContentErrors& errors);
  void LoadMaterials(ContentErrors& errors);

  std::string dir_;
  bool loading_ = false;
  std::map<std::string, std::string, std::less<>> persistentSources_;
  std::map<std::string, Source, std::less<>> sources_;  // this load's files, by relative path
  std::map<std::string, std::map<std::string, std::shared_ptr<void>, std::less<>>, std::less<>> assets_;
  std::map<std::string, std::unique_ptr<TemplateEntry>, std::less<>> templates_;
  std::vector<std::shared_ptr<Template>> persistentTemplates_;
  std::unique_ptr<Hierarchy> scene_;
  std::map<std::string, std::unique_ptr<Hierarchy>, std::less<>> otherScenes_;  // by name
  std::vector<std::string> compiling_;  // template names being compiled, outermost first
  ContentErrors* loadErrors_ = nullptr;
  std::unique_ptr<LoadWork> work_;
  std::unique_ptr<CompileWork> compileWork_;
  std::recursive_mutex assetsMutex_;  // templates compiled side by side share the assets
  std::shared_mutex assetsMap_;       // assets_ itself: read by many, written under assetsMutex_
};

// Registers the content module's enumerations (shader kinds, curve wraps)
// and its built-in asset kinds.
void RegisterContentTypes();

}  // namespace eng
