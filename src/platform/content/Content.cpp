/*
 * Turns a folder of JSON files and pictures into compiled hierarchies and cached assets, from
 * which game objects are later built. Load drives it in a fixed order: ReadFolder starts worker
 * jobs that read and parse, then come layers, materials, code templates, importers and template
 * entries, and last CompileAll, which compiles templates and scenes side by side. Jobs leave their
 * results and errors in work_ and compileWork_, and ParseSource, Nest and the texture loader wait
 * for the job they need. If templates nest in a circle, the parallel results are dropped and Load
 * compiles again one by one, which can name the circle. After a load, scenes are built from the
 * stored hierarchies, and ApplyOverride can change a field of the game scene.
 */
#include "platform/content/Content.h"

#include "platform/core/Files.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <sstream>
#include <utility>

#include "platform/content/Compiler.h"
#include "platform/content/Hierarchy.h"
#include "platform/content/TextAsset.h"
#include "platform/core/Engine.h"
#include "platform/core/Jobs.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/Png.h"
#include "platform/render/Primitives.h"
#include "platform/render/Svg.h"

namespace eng {

namespace fs = std::filesystem;

// One named template, with either `parsed` set (from a file) or `code` set (through AddTemplate).
// Nests and waits keep raw pointers to entries, so no entry may be replaced or removed while a
// compile runs.
struct Content::TemplateEntry {
  std::string name;
  std::string source;  // relative path of its file; empty for templates made in code
  std::shared_ptr<ContentTemplate> parsed;
  std::shared_ptr<Template> code;
  // The serial Compile goes Pending, Compiling, Done, and Nest reads Compiling as the sign of a
  // cycle. The parallel jobs go straight from Pending to Done and find cycles through
  // CompileWork::waits instead.
  enum class State { Pending, Compiling, Done } state = State::Pending;
  // Compiled side by side: its own errors, and before which of them it
  // nested which template (where Compile would have compiled that one).
  ContentErrors errors;
  std::vector<std::pair<size_t, TemplateEntry*>> nests;
  // Number of this template's job in CompileWork::jobs, which is its place in the order by size
  // and not its index in `templates`.
  size_t job = 0;
  bool passedOn = false;  // its errors are in the load's list
  const Template* get() const { return parsed ? static_cast<const Template*>(parsed.get()) : code.get(); }
};

// Results of the reading jobs, alive from ReadFolder to the end of Load. The tasks hold references
// to elements of `parsed` and `pictures`, so neither vector may grow or be sorted once tasks are
// made.
struct Content::LoadWork {
  struct Parsed {
    std::string rel, file, text;
    bool read = false;
    ojson json;
    ContentErrors errors;
    bool ok = false;
    // The first ParseSource moves `json` out; a later one finds this set and parses `text` again,
    // which is why the text is kept.
    bool taken = false;  // the document has been handed out
    size_t readJob = 0, parseJob = 0;
  };
  struct Picture {
    std::string name;
    std::shared_ptr<Texture> texture;
    std::string error;
    size_t job = 0;
  };
  std::vector<Parsed> parsed;  // the folder's files, in name order
  std::vector<Picture> pictures;
  std::map<std::string, size_t, std::less<>> pictureIndex;
  std::vector<std::function<void()>> tasks;
  std::unique_ptr<Jobs> jobs;  // last, so that it stops before the results go
};

// State of one parallel compile. It points into the content's maps of templates and sources, so
// those must not change until all jobs are done.
struct Content::CompileWork {
  struct Scene {
    const std::string* rel;
    const Source* source;
    std::unique_ptr<Hierarchy> hierarchy;
    ContentErrors errors;
  };
  std::vector<TemplateEntry*> templates;  // in name order
  std::vector<Scene> scenes;
  std::vector<size_t> items;  // by job: a template's index, or templates.size() + a scene's
  // Which template waits for which: a wait that would close a cycle is not
  // made, and the whole compile is left to Compile.
  std::mutex mutex;
  std::map<const TemplateEntry*, std::vector<const TemplateEntry*>> waits;
  std::atomic<bool> cycle{false};
  std::unique_ptr<Jobs> jobs;

  // Depth-first search along the recorded waits, with `seen` to end it if paths meet again. A
  // template reaches itself at once, so one that nests itself counts as a cycle. The caller must
  // hold `mutex`.
  bool Reaches(const TemplateEntry* from, const TemplateEntry* to) const {
    std::vector<const TemplateEntry*> stack = {from}, seen;
    while (!stack.empty()) {
      const TemplateEntry* t = stack.back();
      stack.pop_back();
      if (t == to) return true;
      if (std::find(seen.begin(), seen.end(), t) != seen.end()) continue;
      seen.push_back(t);
      if (auto it = waits.find(t); it != waits.end())
        stack.insert(stack.end(), it->second.begin(), it->second.end());
    }
    return false;
  }
  // Waits for `to` to be compiled; false when that would wait in a circle.
  bool WaitFor(const TemplateEntry* from, const TemplateEntry* to) {
    // Without a `from` there is no node for others to wait on, so the wait cannot be part of a
    // circle and needs no record.
    if (from) {
      const std::lock_guard lock(mutex);
      // Say A nests B and B nests A. A records A -> B and waits; when B asks for A, Reaches(A, B)
      // is true, so B gets false without waiting, its job ends, and A's wait ends too. Checking
      // and recording under one lock keeps two threads from each adding half of a circle unseen.
      if (cycle || Reaches(to, from)) {
        cycle = true;
        return false;
      }
      waits[from].push_back(to);
    }
    // The lock is released by now: held during the wait, it would block the other jobs from
    // recording their own waits, perhaps the very job waited for.
    jobs->Wait(to->job);
    return true;
  }
};

// The built-in loaders that use the content's work in progress.
struct BuiltInAssets {
  static std::shared_ptr<void> LoadTexture(Content& c, const std::string& name, std::string& error);
};

namespace {

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Asset names become file names: keep them inside the content folder.
bool SafeName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
  for (size_t i = 0; i < name.size();) {
    size_t slash = name.find('/', i);
    if (slash == std::string::npos) slash = name.size();
    const std::string part = name.substr(i, slash - i);
    // Each part between slashes is tested by itself: "ui/icon" passes, while "../x", "a/./b" and
    // "a//b" (an empty middle part) are refused.
    if (part.empty() || part == "." || part == "..") return false;
    i = slash + 1;
  }
  return name.find('\0') == std::string::npos;
}

// Defined materials are already in the asset map, put there by LoadMaterials or AddAsset, so
// FindAsset gets as far as this loader only for a name that nobody defined. It has nothing to load
// and just reports that.
std::shared_ptr<void> LoadMaterial(Content&, const std::string& name, std::string& error) {
  error = "unknown material " + Quote(name);
  return nullptr;
}

std::shared_ptr<void> LoadMesh(Content&, const std::string& name, std::string& error) {
  std::shared_ptr<Mesh> m = MakePrimitiveMesh(name);
  if (!m) error = "unknown mesh " + Quote(name);
  return m;
}

// textures/NAME.svg or .png; the same whether it runs on the main thread or
// ahead of time on a worker.
std::shared_ptr<Texture> LoadTextureFile(const std::string& dir, const std::string& name,
                                         std::string& error) {
  if (!SafeName(name)) {
    error = "bad texture name " + Quote(name);
    return nullptr;
  }
  // An SVG picture wins over a PNG of the same name.
  const std::string svg = dir + "/textures/" + name + ".svg";
  const std::string file = dir + "/textures/" + name + ".png";
  // With an error_code the file queries do not throw: a path that cannot be examined counts as
  // having no file and ends in the "missing texture" message.
  std::error_code ec;
  const bool isSvg = fs::is_regular_file(svg, ec);
  if (!isSvg && !fs::is_regular_file(file, ec)) {
    error = "missing texture " + Quote(name) + " (no file textures/" + name + ".png or .svg)";
    return nullptr;
  }
  auto t = std::make_shared<Texture>();
  std::string why;
  if (isSvg ? !LoadSvg(svg, *t, why) : !LoadPng(file, *t, why)) {
    error = "texture " + Quote(name) + ": " + why;
    return nullptr;
  }
  t->name = name;
  return t;
}

// Takes its texture through FindAsset rather than loading it, so a sprite and a material naming
// the same picture share one Texture. If that fails, the texture's error is passed on as the
// sprite's.
std::shared_ptr<void> LoadSprite(Content& c, const std::string& name, std::string& error) {
  std::shared_ptr<void> t = c.FindAsset(AssetTraits<Texture>::kind, name, error);
  if (!t) return nullptr;
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->texture = std::static_pointer_cast<Texture>(t);
  return s;
}

// The name is the path below the content folder with its extension, as in "notes/intro.txt";
// unlike for textures, no folder or ending is added.
std::shared_ptr<void> LoadTextAsset(Content& c, const std::string& name, std::string& error) {
  if (!SafeName(name)) {
    error = "bad text file name " + Quote(name);
    return nullptr;
  }
  auto t = std::make_shared<TextAsset>();
  t->name = name;
  t->file = c.FileName(name);
  if (!eng::ReadFile(c.dir() + "/" + name, t->text)) {
    error = "missing text file " + Quote(name);
    return nullptr;
  }
  return t;
}

// Built on the first call with the built-in kinds already in it, so a later registration can
// replace or remove those too.
std::map<std::string, Content::AssetLoader, std::less<>>& AssetKinds() {
  static std::map<std::string, Content::AssetLoader, std::less<>> kinds = {
      {AssetTraits<Material>::kind, LoadMaterial},
      {AssetTraits<Mesh>::kind, LoadMesh},
      {AssetTraits<Texture>::kind, BuiltInAssets::LoadTexture},
      {AssetTraits<Sprite>::kind, LoadSprite},
      {AssetTraits<TextAsset>::kind, LoadTextAsset},
  };
  return kinds;
}

// A vector and not a map, because Load runs the importers in the order they were registered.
std::vector<std::pair<std::string, Content::Importer>>& Importers() {
  static std::vector<std::pair<std::string, Content::Importer>> list;
  return list;
}

// Takes a path in place of a string. The call must stay qualified: lookup in eng itself finds the
// string version first, while an unqualified name could choose this function again.
bool ReadFile(const fs::path& p, std::string& out) { return eng::ReadFile(p.string(), out); }

}  // namespace

// During a load, takes the picture that a job has read ahead, or that job's error. Names not in
// the index, such as "ui/icon" from a sub-folder of textures/, which ReadFolder does not walk, are
// read from disk here, as are all names once the load is over.
std::shared_ptr<void> BuiltInAssets::LoadTexture(Content& c, const std::string& name, std::string& error) {
  if (Content::LoadWork* w = c.work_.get()) {
    if (auto it = w->pictureIndex.find(name); it != w->pictureIndex.end()) {
      Content::LoadWork::Picture& p = w->pictures[it->second];
      w->jobs->Wait(p.job);
      if (!p.texture && !p.error.empty()) {
        error = p.error;
        return nullptr;
      }
      // The texture is handed over once and leaves null behind with an empty error. A second
      // request then matches neither test and falls through to reading the file.
      if (p.texture) return std::exchange(p.texture, nullptr);
    }
  }
  return LoadTextureFile(c.dir(), name, error);
}

// Defined here and not in the header because the members holding TemplateEntry, LoadWork and
// CompileWork need the complete types to be destroyed.
Content::Content() = default;
Content::~Content() = default;

Content& Content::Main() {
  static Content c;
  return c;
}

// An empty loader removes the kind. Assets of that kind already made stay in the map, so FindAsset
// still returns them until the next Load.
void Content::RegisterAssetKind(std::string kind, AssetLoader loader) {
  if (loader)
    AssetKinds()[std::move(kind)] = std::move(loader);
  else
    AssetKinds().erase(kind);
}

bool Content::HasAssetKind(std::string_view kind) { return AssetKinds().count(kind) > 0; }

// A second importer of the same name takes the place of the first, so the running order does not
// change and none runs twice.
void Content::RegisterImporter(std::string name, Importer importer) {
  for (auto& [n, f] : Importers())
    if (n == name) {
      f = std::move(importer);
      return;
    }
  Importers().emplace_back(std::move(name), std::move(importer));
}

std::string Content::FileName(std::string_view relativePath) const {
  if (dir_.empty()) return std::string(relativePath);
  return dir_ + "/" + std::string(relativePath);
}

void Content::AddSource(std::string relativePath, std::string text, std::string_view messageFile) {
  // During a load (from an importer, say) the text belongs to that load only and replaces a file
  // of the same path. Outside one it is kept and put into every later Load, which names it in
  // errors by its own path, as `messageFile` is not stored.
  if (loading_) {
    Source s;
    // Must come before the path is moved into the map key below, since the name may be made from
    // it.
    s.file = FileName(messageFile.empty() ? std::string_view(relativePath) : messageFile);
    s.text = std::move(text);
    sources_[std::move(relativePath)] = std::move(s);
  } else {
    persistentSources_[std::move(relativePath)] = std::move(text);
  }
}

// ---- Assets ----

std::shared_ptr<void> Content::FindAsset(std::string_view kind, const std::string& name, std::string& error) {
  // A picture still being read is waited for (or read here) before the
  // lock is taken: templates compiling on other threads need the lock for
  // their own assets meanwhile.
  if (LoadWork* w = work_.get();
      w && (kind == AssetTraits<Texture>::kind || kind == AssetTraits<Sprite>::kind))
    if (auto it = w->pictureIndex.find(name); it != w->pictureIndex.end())
      w->jobs->Wait(w->pictures[it->second].job);
  // Most lookups find an asset made before: they share the map, and only
  // one that makes an asset takes the loaders' lock.
  auto made = [&]() -> std::shared_ptr<void> {
    const std::shared_lock read(assetsMap_);
    if (auto k = assets_.find(kind); k != assets_.end())
      if (auto it = k->second.find(name); it != k->second.end()) return it->second;
    return nullptr;
  };
  if (std::shared_ptr<void> a = made()) return a;
  const std::lock_guard lock(assetsMutex_);
  if (std::shared_ptr<void> a = made()) return a;  // made meanwhile
  auto loader = AssetKinds().find(kind);
  if (loader == AssetKinds().end()) {
    error = "no loader for asset kind " + std::string(kind) + " (asked for " + Quote(name) + ")";
    return nullptr;
  }
  // Runs with assetsMutex_ held but assetsMap_ free. LoadSprite calls FindAsset again on this same
  // thread, so assetsMutex_ has to be a recursive mutex, and a map lock held here would block that
  // nested lookup. A failure is not stored: the next request for the name tries again.
  std::shared_ptr<void> a = loader->second(*this, name, error);
  if (a) {
    const std::unique_lock write(assetsMap_);
    assets_[std::string(kind)][name] = a;
  }
  return a;
}

void Content::AddAsset(std::string kind, std::string name, std::shared_ptr<void> asset) {
  // Same lock order as in FindAsset. Holding the loaders' lock keeps this from slipping in between
  // another thread's second look at the map and its store, which would then overwrite the asset
  // added here.
  const std::lock_guard lock(assetsMutex_);
  const std::unique_lock write(assetsMap_);
  assets_[std::move(kind)][std::move(name)] = std::move(asset);
}

// ---- Templates ----

void Content::AddTemplate(std::shared_ptr<Template> t) {
  if (!t) return;
  // Load adds the persistent templates back while looping over this very vector. As loading_ is
  // set then, nothing is appended, which would spoil the loop and double the list.
  if (!loading_) persistentTemplates_.push_back(t);
  auto e = std::make_unique<TemplateEntry>();
  e->name = t->name();
  e->code = std::move(t);
  e->state = TemplateEntry::State::Done;
  templates_[e->name] = std::move(e);
}

Content::TemplateEntry* Content::FindEntry(std::string_view name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : it->second.get();
}

const Template* Content::FindTemplate(std::string_view name) const {
  TemplateEntry* e = FindEntry(name);
  return e ? e->get() : nullptr;
}

TemplateRef Content::GetTemplateRef(std::string_view name) const {
  // The value points at the template but counts no reference to it. Load clears the entries, so a
  // ref taken before a Load must be looked up again after it.
  TemplateRef r;
  // Not owning: the content holds its templates for as long as it lives, and
  // templates may refer to each other (or themselves) without a cycle of owners.
  if (const Template* t = FindTemplate(name))
    r.value = std::shared_ptr<const Template>(std::shared_ptr<void>(), t);
  return r;
}

std::vector<std::string> Content::TemplateNames() const {
  std::vector<std::string> out;
  for (auto& [n, e] : templates_) out.push_back(n);
  return out;
}

Content::NestResult Content::Nest(const std::string& name, const Hierarchy*& hierarchy, const Template*& code,
                                  std::string& cycle, TemplateEntry* from) {
  // On Ok exactly one of the two outputs is set: `code` for a template made in code, `hierarchy`
  // for one from a file, by then compiled. Templates in code need no wait, so they are answered
  // first. After that the way depends on whether a parallel compile is running.
  hierarchy = nullptr;
  code = nullptr;
  TemplateEntry* e = FindEntry(name);
  if (!e) return NestResult::Unknown;
  if (e->code) {
    code = e->code.get();
    return NestResult::Ok;
  }
  if (compileWork_) {
    // The number of errors so far marks where the nested template's own errors belong. Only the
    // job compiling `from` writes to it, so no lock is needed.
    if (from) from->nests.emplace_back(from->errors.size(), e);
    // In a cycle the result is thrown away, and Compile reports it.
    if (!compileWork_->WaitFor(from, e)) return NestResult::Unknown;
    hierarchy = &e->parsed->hierarchy;
    return NestResult::Ok;
  }
  // compiling_ holds the chain of templates now being compiled, outermost first. With a, b, c in
  // it and c nesting b, the text becomes "b -> c -> b", leaving out a, which is not part of the
  // circle.
  if (e->state == TemplateEntry::State::Compiling) {
    auto from = std::find(compiling_.begin(), compiling_.end(), name);
    for (auto it = from; it != compiling_.end(); ++it) cycle += *it + " -> ";
    cycle += name;
    return NestResult::Cycle;
  }
  // Compiles the nested template on the spot, in the middle of the outer one, so its hierarchy is
  // complete when returned and its errors land in order. loadErrors_ is set only during Load.
  if (e->state == TemplateEntry::State::Pending && loadErrors_) Compile(*e, *loadErrors_);
  hierarchy = &e->parsed->hierarchy;
  return NestResult::Ok;
}

void Content::Compile(TemplateEntry& e, ContentErrors& errors) {
  // Makes it harmless to call this for every entry: code templates are Done from the start, and a
  // template that another one nested has been compiled already.
  if (e.state != TemplateEntry::State::Pending) return;
  e.state = TemplateEntry::State::Compiling;
  compiling_.push_back(e.name);
  const Source& s = sources_[e.source];
  ojson j;
  if (ParseSource(s, errors, j)) {
    Compiler c{*this, errors, s.file, &e.parsed->hierarchy};
    c.ReadObject(j, "", -1, e.name);
    c.ResolveAll();
  }
  // Runs even when parsing failed, so a broken template still ends Done with a finished hierarchy
  // that others can nest; the failure shows only in the errors.
  e.parsed->hierarchy.Finish();
  compiling_.pop_back();
  e.state = TemplateEntry::State::Done;
}

bool Content::CompileAll(ContentErrors& errors) {
  // Compiles each pending template and each scene in a job of its own. Returns false if the
  // templates nest in a circle, with every template set back to Pending for the serial Compile.
  auto w = std::make_unique<CompileWork>();
  for (auto& [name, e] : templates_)
    if (e->parsed && e->state == TemplateEntry::State::Pending) w->templates.push_back(e.get());
  for (auto& [rel, s] : sources_)
    if (rel.rfind("scenes/", 0) == 0) w->scenes.push_back({&rel, &s, nullptr, {}});
  // The largest files first: the long compiles (and those that others
  // nest) start early. Item i < templates.size() is that template, the
  // rest are the scenes.
  auto length = [this](const Source& s) {
    // The text of a file from disk stays in work_, and its Source has only the index. ReadFolder
    // has waited for all the reads, so the size can be taken without waiting.
    return s.job >= 0 && work_ ? work_->parsed[static_cast<size_t>(s.job)].text.size() : s.text.size();
  };
  std::vector<std::pair<size_t, size_t>> bySize;  // length, item
  for (size_t i = 0; i < w->templates.size(); ++i)
    bySize.emplace_back(length(sources_.find(w->templates[i]->source)->second), i);
  for (size_t i = 0; i < w->scenes.size(); ++i)
    bySize.emplace_back(length(*w->scenes[i].source), w->templates.size() + i);
  std::stable_sort(bySize.begin(), bySize.end(), [](auto& a, auto& b) { return a.first > b.first; });
  // Say two templates have lengths 10 and 50 and the only scene 30. Sorted, `items` becomes 1, 2,
  // 0: template 1 is job 0, the scene (item 2) is job 1 and template 0 is job 2. Every `job` must
  // be set before the start, as WaitFor uses it.
  for (size_t job = 0; job < bySize.size(); ++job) {
    w->items.push_back(bySize[job].second);
    if (bySize[job].second < w->templates.size()) w->templates[bySize[job].second]->job = job;
  }
  CompileWork* raw = w.get();
  // Has to be in place before Start: a set compileWork_ is what makes Nest wait for jobs instead
  // of compiling recursively. The jobs use `raw`, as `w` is empty from here on.
  compileWork_ = std::move(w);
  raw->jobs = std::make_unique<Jobs>(raw->items.size(), [this, raw](size_t job) {
    const size_t i = raw->items[job];
    if (i >= raw->templates.size()) {
      CompileWork::Scene& scene = raw->scenes[i - raw->templates.size()];
      scene.hierarchy = CompileScene(*scene.source, scene.errors);
      return;
    }
    TemplateEntry& e = *raw->templates[i];
    // find and not [], as Compile uses: all jobs read this map at once, and [] could insert.
    const Source& s = sources_.find(e.source)->second;
    ojson j;
    // Errors go to the entry's own list, since the load's list is not locked and the order in
    // which jobs end varies from run to run.
    if (ParseSource(s, e.errors, j)) {
      Compiler c{*this, e.errors, s.file, &e.parsed->hierarchy};
      c.entry = &e;
      c.ReadObject(j, "", -1, e.name);
      c.ResolveAll();
    }
    e.parsed->hierarchy.Finish();
    e.state = TemplateEntry::State::Done;
  });
  raw->jobs->Start();
  raw->jobs->WaitAll();
  // Clears the member, so that a later Nest takes the serial way, and keeps the results alive
  // until the end of this function.
  std::unique_ptr<CompileWork> done = std::move(compileWork_);
  // Some templates were compiled with a nested one refused, so none of the results are kept.
  // Hierarchies, errors and nests are emptied, or the second compile would add to what is left;
  // the scenes' results go with `done`.
  if (done->cycle) {
    for (TemplateEntry* e : done->templates) {
      e->parsed->hierarchy = Hierarchy{};
      e->errors.clear();
      e->nests.clear();
      e->state = TemplateEntry::State::Pending;
    }
    return false;
  }
  // Each template's errors where Compile would have found them: a nested
  // template's own at the point where it is first nested.
  std::function<void(TemplateEntry&)> passOn = [&](TemplateEntry& e) {
    if (e.passedOn) return;
    e.passedOn = true;
    size_t next = 0;
    auto upTo = [&](size_t end) {
      for (; next < end; ++next) errors.Add(e.errors[next].file, e.errors[next].path, e.errors[next].message);
    };
    // If A has errors a0, a1, a2 and nested B after the first, its nest is (1, B): a0 is passed
    // on, then all of B's, then a1 and a2. A template nested in several places gives its errors
    // only at the first, through passedOn.
    for (auto& [at, nested] : e.nests) {
      upTo(at);
      passOn(*nested);
    }
    upTo(e.errors.size());
    e.errors.clear();
    e.nests.clear();
  };
  for (TemplateEntry* e : done->templates) passOn(*e);
  for (CompileWork::Scene& scene : done->scenes) {
    for (const ContentError& err : scene.errors.list()) errors.Add(err.file, err.path, err.message);
    AddScene(*scene.rel, std::move(scene.hierarchy));
  }
  return true;
}

// ---- Loading ----

void Content::ReadFolder(ContentErrors& errors) {
  // Lists the files and pictures, starts the jobs and returns once the files' bytes are in.
  // Parsing and pictures go on in the background while Load continues; ParseSource and the texture
  // loader wait for those they need.
  std::error_code ec;
  if (!fs::is_directory(dir_, ec)) {
    errors.Add(dir_, "/", "content folder not found");
    return;
  }
  auto w = std::make_unique<LoadWork>();
  for (const char* top : {"layers.json", "materials.json"})
    if (fs::is_regular_file(fs::path(dir_) / top, ec)) w->parsed.emplace_back().rel = top;
  // Only the two folders of JSON files are walked, not the pictures and drawings beside them.
  for (const char* folder : {"templates", "scenes"}) {
    // A missing templates or scenes folder sets this code and the loop does not run, so it is no
    // error here.
    std::error_code walk;
    for (auto it = fs::recursive_directory_iterator(fs::path(dir_) / folder, walk);
         !walk && it != fs::recursive_directory_iterator(); it.increment(walk)) {
      if (it->path().extension() != ".json" || !it->is_regular_file(walk)) continue;
      // Lexically: the iterator's paths all start with the folder's.
      w->parsed.emplace_back().rel = it->path().lexically_relative(dir_).generic_string();
    }
  }
  // Directories list files in no fixed order; sorting makes the jobs and messages the same
  // everywhere. It has to come before the tasks take references to the elements.
  std::sort(w->parsed.begin(), w->parsed.end(),
            [](const LoadWork::Parsed& a, const LoadWork::Parsed& b) { return a.rel < b.rel; });
  // Every picture of textures/, for the texture loader to take when content
  // names it; an SVG and a PNG of one name are one picture.
  std::set<std::string, std::less<>> svgs;
  for (const auto& e : fs::directory_iterator(fs::path(dir_) / "textures", ec)) {
    const fs::path& p = e.path();
    if ((p.extension() == ".svg" || p.extension() == ".png") && e.is_regular_file(ec)) {
      w->pictureIndex.emplace(p.stem().string(), 0);
      if (p.extension() == ".svg") svgs.insert(p.stem().string());
    }
  }
  // Indexes are given only now that the set of names is complete. A name found as both .svg and
  // .png was entered once, so it gets a single picture and a single job.
  for (auto& [name, index] : w->pictureIndex) {
    index = w->pictures.size();
    w->pictures.push_back({name, nullptr, {}, 0});
  }

  // The jobs, in the order the workers take them up: the files' bytes, the
  // first SVG picture, the files' documents, the other pictures.
  LoadWork* raw = w.get();
  for (LoadWork::Parsed& p : w->parsed) {
    p.file = FileName(p.rel);
    // A job's number is its index in `tasks`, so it must be taken just before the push.
    p.readJob = w->tasks.size();
    w->tasks.push_back([this, &p] { p.read = ReadFile(fs::path(dir_) / p.rel, p.text); });
  }
  const std::string dir = dir_;
  auto loadPicture = [dir](LoadWork::Picture& p) { p.texture = LoadTextureFile(dir, p.name, p.error); };
  // The SVG library (and the XML parser under it) sets itself up on its
  // first document; rather than count on that being safe on two threads at
  // once, the other SVG pictures wait for the first one.
  LoadWork::Picture* firstSvg = nullptr;
  for (LoadWork::Picture& p : w->pictures)
    if (svgs.count(p.name)) {
      firstSvg = &p;
      p.job = w->tasks.size();
      w->tasks.push_back([&p, loadPicture] { loadPicture(p); });
      break;
    }
  for (LoadWork::Parsed& p : w->parsed) {
    p.parseJob = w->tasks.size();
    w->tasks.push_back([raw, &p] {
      // Waits go only to jobs with lower numbers, here the read job and below the first SVG, so no
      // two jobs can wait for each other.
      raw->jobs->Wait(p.readJob);
      if (p.read) p.ok = ParseJson(p.text, p.file, p.errors, p.json);
    });
  }
  for (LoadWork::Picture& p : w->pictures) {
    if (&p == firstSvg) continue;
    p.job = w->tasks.size();
    w->tasks.push_back([raw, &p, wait = svgs.count(p.name) ? firstSvg : nullptr, loadPicture] {
      if (wait) raw->jobs->Wait(wait->job);
      loadPicture(p);
    });
  }
  // The task list is complete here and must not grow any more, as the workers call into it by
  // index.
  w->jobs = std::make_unique<Jobs>(w->tasks.size(), [raw](size_t i) { raw->tasks[i](); });
  w->jobs->Start();
  work_ = std::move(w);

  for (size_t i = 0; i < raw->parsed.size(); ++i) {
    LoadWork::Parsed& p = raw->parsed[i];
    raw->jobs->Wait(p.readJob);
    // An unreadable file gets no Source, so later stages treat it as absent: for scenes/game.json,
    // Load adds its "missing file" error as well.
    if (!p.read) {
      errors.Add(p.file, "/", "cannot read the file");
      continue;
    }
    Source& s = sources_[p.rel];
    s.file = p.file;
    s.fromDisk = true;
    // Despite its name this is the index into `parsed`, not a job number; readJob and parseJob of
    // that element are the numbers to wait for.
    s.job = static_cast<int>(i);
  }
}

bool Content::ParseSource(const Source& s, ContentErrors& errors, ojson& out) {
  // Sources given as text, and any source when no reading work exists, are parsed here on the
  // calling thread.
  if (s.job < 0 || !work_) return ParseJson(s.text, s.file, errors, out);
  LoadWork::Parsed& p = work_->parsed[static_cast<size_t>(s.job)];
  work_->jobs->Wait(p.parseJob);
  // Happens when Load compiles again after a cycle. Parsing anew also reports the syntax errors
  // again, which is needed because those of the first round were thrown away. `taken` has no lock,
  // so a file must not be parsed by two threads at once.
  if (p.taken) return ParseJson(p.text, p.file, errors, out);
  p.taken = true;
  for (const ContentError& e : p.errors.list()) errors.Add(e.file, e.path, e.message);
  out = std::move(p.json);
  return p.ok;
}

void Content::LoadLayers(ContentErrors& errors) {
  // Done before looking for the file, so a folder without layers.json does not keep the layers of
  // the folder loaded before.
  Layers::Reset();
  auto it = sources_.find("layers.json");
  if (it == sources_.end()) return;
  ojson j;
  if (!ParseSource(it->second, errors, j)) return;
  if (!j.is_object()) {
    errors.Add(it->second.file, "/", "expected an object of layer names and numbers, got " + JsonTypeName(j));
    return;
  }
  for (auto l = j.begin(); l != j.end(); ++l) {
    const std::string path = JsonPointerSegment(l.key());
    // Compared as long long, so that a huge number is refused before it is narrowed to int. A
    // number written 3.0 is refused too, since JSON's floating numbers do not count as integers.
    if (!l->is_number_integer() || l->get<long long>() < 0 || l->get<long long>() > 31) {
      errors.Add(it->second.file, path, "expected a layer number from 0 to 31");
      continue;
    }
    const int n = l->get<int>();
    const int used = Layers::NameToLayer(l.key());
    // Giving a name the number it already has is allowed. With "Enemy" at layer 8, {"Enemy": 8}
    // passes and {"Enemy": 9} is an error.
    if (used >= 0 && used != n) {
      errors.Add(it->second.file, path,
                 "layer name " + Quote(l.key()) + " is already layer " + std::to_string(used));
      continue;
    }
    Layers::Set(n, l.key());
  }
}

void Content::LoadMaterials(ContentErrors& errors) {
  auto it = sources_.find("materials.json");
  if (it == sources_.end()) return;
  const std::string& file = it->second.file;
  ojson j;
  if (!ParseSource(it->second, errors, j)) return;
  // contains comes before the [] because on a non-const object [] would insert a missing key.
  if (!j.is_object() || !j.contains("materials") || !j["materials"].is_array()) {
    errors.Add(file, "/", "expected {\"materials\": [...]}");
    return;
  }
  // No hierarchy is given: this compiler is only used to check keys, read plain values and report
  // errors.
  Compiler c{*this, errors, file, nullptr};
  c.CheckKeys(j, "", {"materials"});
  const ojson& list = j["materials"];
  // Written without a lock, as no compile jobs run yet and the picture jobs do not touch the
  // assets. The reference has to stay valid while reading a mainTexture adds textures under
  // another kind.
  auto& materials = assets_[AssetTraits<Material>::kind];
  for (size_t i = 0; i < list.size(); ++i) {
    const ojson& m = list[i];
    const std::string path = "/materials/" + std::to_string(i);
    if (!m.is_object()) {
      c.Error(path, "expected an object, got " + JsonTypeName(m));
      continue;
    }
    c.CheckKeys(m, path, {"name", "color", "mainTexture", "shader", "transparent", "keepHue"});
    auto name = m.find("name");
    if (name == m.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
      c.Error(path + "/name", "every material needs a name");
      continue;
    }
    auto mat = std::make_shared<Material>();
    mat->name = name->get<std::string>();
    if (materials.count(mat->name)) {
      c.Error(path + "/name", "material " + Quote(mat->name) + " is defined twice");
      continue;
    }
    // Reused for all fields, and looked at only after ReadValue succeeds. A field that is absent
    // or wrong leaves the material's default.
    Value v;
    if (auto f = m.find("color");
        f != m.end() && c.ReadValue(*FieldTypeOf<Color>::Get(), *f, path + "/color", v))
      mat->color = Color(v.num);
    if (auto f = m.find("mainTexture");
        f != m.end() &&
        c.ReadValue(*FieldTypeOf<std::shared_ptr<Texture>>::Get(), *f, path + "/mainTexture", v))
      mat->mainTexture = std::static_pointer_cast<Texture>(v.asset);
    if (auto f = m.find("shader"); f != m.end()) {
      static const std::pair<const char*, ShaderKind> kinds[] = {{"Lit", ShaderKind::Lit},
                                                                 {"Unlit", ShaderKind::Unlit},
                                                                 {"Particle", ShaderKind::Particle},
                                                                 {"UI", ShaderKind::UI}};
      bool found = false;
      for (auto& [n, k] : kinds)
        if (f->is_string() && f->get_ref<const std::string&>() == n) {
          mat->shader = k;
          found = true;
        }
      if (!found)
        c.Error(path + "/shader", "expected \"Lit\", \"Unlit\", \"Particle\" or \"UI\", got " +
                                      f->dump(-1, ' ', false, ojson::error_handler_t::replace));
    }
    if (auto f = m.find("transparent");
        f != m.end() && c.ReadValue(*FieldTypeOf<bool>::Get(), *f, path + "/transparent", v))
      mat->transparent = v.i != 0;
    if (auto f = m.find("keepHue");
        f != m.end() && c.ReadValue(*FieldTypeOf<bool>::Get(), *f, path + "/keepHue", v))
      mat->keepHue = v.i != 0;
    // Stored even if some of its fields had errors, so that objects using it do not each add an
    // "unknown material" error on top.
    materials[mat->name] = std::move(mat);
  }
}

std::unique_ptr<Hierarchy> Content::CompileScene(const Source& s, ContentErrors& errors) {
  // Returns a finished hierarchy even if the file is broken, so a null scene_ after Load means
  // that there was no source for it, not that it had errors.
  auto h = std::make_unique<Hierarchy>();
  ojson j;
  if (ParseSource(s, errors, j)) {
    Compiler c{*this, errors, s.file, h.get()};
    if (!j.is_object() || !j.contains("roots") || !j["roots"].is_array()) {
      errors.Add(s.file, "/", "expected {\"roots\": [objects...]}");
    } else {
      c.CheckKeys(j, "", {"roots"});
      const ojson& roots = j["roots"];
      for (size_t i = 0; i < roots.size(); ++i)
        c.ReadObject(roots[i], "/roots/" + std::to_string(i), -1, "GameObject");
      c.ResolveAll();
    }
  }
  h->Finish();
  return h;
}

void Content::AddScene(const std::string& rel, std::unique_ptr<Hierarchy> h) {
  // The game scene is kept apart and so never appears among the others. "scenes/cave.json" has 16
  // characters; without the 7 of the folder and the 5 of the ending, 4 remain: "cave".
  if (rel == "scenes/game.json") {
    scene_ = std::move(h);
  } else if (constexpr std::string_view kFolder = "scenes/", kJson = ".json";
             h && rel.ends_with(kJson) && rel.find('/', kFolder.size()) == std::string::npos) {
    // Another scene, named by its file; those in sub-folders are not scenes.
    otherScenes_[rel.substr(kFolder.size(), rel.size() - kFolder.size() - kJson.size())] = std::move(h);
  }
}

bool Content::Load(const std::string& dir, ContentErrors& errors) {
  // The caller's list may already hold errors, so success is judged by whether this load added
  // any.
  const size_t before = errors.size();
  dir_ = dir;
  while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
  sources_.clear();
  assets_.clear();
  templates_.clear();
  scene_.reset();
  otherScenes_.clear();
  compiling_.clear();
  work_.reset();
  // From here AddSource and AddTemplate add to this load only, and loadErrors_ lets Nest compile
  // pending templates. Both are set back at the end.
  loading_ = true;
  loadErrors_ = &errors;

  ReadFolder(errors);
  // Copied after the folder is read, so a text given by code wins over a file of the same path.
  for (auto& [rel, text] : persistentSources_) {
    Source s;
    s.file = FileName(rel);
    s.text = text;
    sources_[rel] = std::move(s);
  }
  LoadLayers(errors);
  LoadMaterials(errors);
  for (auto& t : persistentTemplates_) AddTemplate(t);
  // Importers see layers and materials already loaded, and run before the template entries are
  // made, so sources they add under templates/ or scenes/ are compiled with the rest.
  for (auto& [name, importer] : Importers()) importer(*this, errors);

  // Every template file gets its entry first, so that references between
  // templates resolve whatever the order.
  for (auto& [rel, s] : sources_) {
    if (rel.rfind("templates/", 0) != 0 || rel.size() < 5 || rel.substr(rel.size() - 5) != ".json") continue;
    // Only the file's own name counts: "templates/cave/bat.json" and "templates/town/bat.json" are
    // both "bat". Sources come in path order, so the first keeps the name and the second is
    // reported.
    const std::string name = fs::path(rel).stem().string();
    if (TemplateEntry* other = FindEntry(name)) {
      errors.Add(
          s.file, "/",
          "template name " + Quote(name) + " is already used by " +
              (other->source.empty() ? std::string("a template made in code") : FileName(other->source)));
      continue;
    }
    auto e = std::make_unique<TemplateEntry>();
    e->name = name;
    e->source = rel;
    e->parsed = std::make_shared<ContentTemplate>(name);
    templates_[name] = std::move(e);
  }
  if (!CompileAll(errors)) {
    // Templates before scenes, the same order in which CompileAll passes on its errors.
    for (auto& [name, e] : templates_) Compile(*e, errors);
    for (auto& [rel, s] : sources_)
      if (rel.rfind("scenes/", 0) == 0) AddScene(rel, CompileScene(s, errors));
  }
  const bool haveGame = scene_ != nullptr;
  if (!haveGame) errors.Add(FileName("scenes/game.json"), "/", "missing file: the game scene");

  // Must wait until everything is compiled, as ParseSource takes the documents from here. Pictures
  // that no content asked for are dropped with it.
  work_.reset();
  loading_ = false;
  loadErrors_ = nullptr;
  return errors.size() == before;
}

// ---- The scene ----

std::vector<std::unique_ptr<GameObject>> Content::BuildScene() const {
  if (!scene_) return {};
  return scene_->Build();
}

std::vector<std::string> Content::SceneNames() const {
  std::vector<std::string> names;
  if (scene_) names.emplace_back("game");
  for (auto& [name, h] : otherScenes_) names.push_back(name);
  return names;
}

std::vector<std::unique_ptr<GameObject>> Content::BuildScene(std::string_view name) const {
  if (name == "game") return BuildScene();
  auto it = otherScenes_.find(name);
  if (it == otherScenes_.end() || !it->second) return {};
  return it->second->Build();
}

void Content::RegisterScenes(Engine& engine) const {
  // Calls back into this object, which must therefore outlive the engine's use of it; after
  // another Load it builds the new game scene.
  engine.RegisterScene(0, [this] { return BuildScene(); });
  int index = 1;
  for (auto& [name, h] : otherScenes_) {
    // Points at the hierarchy itself. Load clears otherScenes_, so the scenes have to be
    // registered again after each Load.
    const Hierarchy* scene = h.get();
    engine.RegisterScene(index++, [scene] { return scene->Build(); });
  }
}

int Content::SceneIndex(std::string_view name) const {
  if (name == "game") return scene_ ? 0 : -1;
  // Must number the scenes as RegisterScenes does. Index 0 stays reserved for the game scene even
  // when there is none, so in that case a name's place in SceneNames is one lower than its index.
  int index = 1;
  for (auto& [n, h] : otherScenes_) {
    if (n == name) return index;
    ++index;
  }
  return -1;
}

bool Content::ApplyOverride(const std::string& text, ContentErrors& errors) {
  const std::string file = "--set";
  const size_t colon = text.find(':');
  const size_t eq = text.find('=', colon == std::string::npos ? 0 : colon);
  const size_t dot = colon == std::string::npos ? std::string::npos : text.find('.', colon);
  // "Player/Gun:Weapon.damage=5" has its colon at 10, dot at 17 and equals sign at 24, giving
  // "Player/Gun", "Weapon", "damage" and the JSON 5. Dot and equals sign are sought after the
  // colon, so an object's path may contain both. In "A:B=1.5" the dot belongs to the value, so it
  // lies beyond the equals sign and the text is refused.
  if (colon == std::string::npos || eq == std::string::npos || dot == std::string::npos || dot > eq) {
    errors.Add(file, "/" + text, "expected OBJECT/PATH:Component.field=JSON");
    return false;
  }
  const std::string target = "/" + text.substr(0, eq);
  const std::string objectPath = text.substr(0, colon);
  const std::string typeName = text.substr(colon + 1, dot - colon - 1);
  const std::string fieldName = text.substr(dot + 1, eq - dot - 1);
  if (!scene_) {
    errors.Add(file, target, "no game scene is loaded");
    return false;
  }
  const int node = scene_->Find(objectPath);
  if (node < 0) {
    errors.Add(file, target, "no object " + Quote(objectPath) + " in the scene");
    return false;
  }
  Compiler c{*this, errors, file, scene_.get()};
  if (!TypeRegistry::Get().Find(typeName)) {
    errors.Add(file, target, "unknown component type " + Quote(typeName));
    return false;
  }
  const int k = c.FindComponent(node, typeName);
  if (k < 0) {
    errors.Add(file, target, "no component " + typeName + " on " + Quote(objectPath));
    return false;
  }
  ComponentEntry& comp = scene_->nodes[static_cast<size_t>(node)].components[static_cast<size_t>(k)];
  const FieldInfo* f = comp.type->FindField(fieldName);
  if (!f) {
    errors.Add(file, target, "unknown field " + Quote(fieldName) + " of " + comp.type->name);
    return false;
  }
  ojson j;
  // A list of its own, so that the syntax error can be reported under the override's target. Only
  // the first is passed on, which relies on ParseJson adding at least one when it fails.
  ContentErrors syntax;
  if (!ParseJson(text.substr(eq + 1), file, syntax, j)) {
    errors.Add(file, target, syntax[0].message);
    return false;
  }
  const size_t before = errors.size();
  Value v;
  c.owner = node;
  if (!c.ReadField(*f, j, target, v)) return false;
  c.Resolve(v);
  c.CheckCalls();
  // Resolve and CheckCalls return nothing used here and report only through `errors`, hence the
  // count. The component's fields are changed only after this, so a refused override leaves them
  // as they were.
  if (errors.size() != before) return false;
  // Keeps one entry per field: a value from the scene file or an earlier override is replaced, and
  // only a field not yet given is appended.
  for (FieldValue& fv : comp.fields)
    if (fv.field == f) {
      fv.value = std::move(v);
      return true;
    }
  comp.fields.push_back({f, std::move(v)});
  return true;
}

void RegisterContentTypes() {
  TypeRegistry& r = TypeRegistry::Get();
  // The numbers must match the enumerators of ShaderKind. LoadMaterials has its own table of the
  // same four names, so a new shader kind has to be added in both places.
  r.Enum<ShaderKind>("ShaderKind", {{"Lit", 0}, {"Unlit", 1}, {"Particle", 2}, {"UI", 3}});
  r.Enum<CurveWrap>("CurveWrap", {{"Hold", 0}, {"Repeat", 1}, {"PingPong", 2}});
}

}  // namespace eng
