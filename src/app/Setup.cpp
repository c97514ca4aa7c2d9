#include "app/Setup.h"

#include <malloc.h>

#include <filesystem>
#include <utility>

#include "drawing/DrawingModel.h"
#include "drawing/PaintDiscs.h"
#include "game/GameTypes.h"
#include "game/GetPathsFromTemplate.h"
#include "obstacles/DrawingWithObstacles.h"
#include "platform/anim/Animator.h"
#include "platform/content/Content.h"
#include "platform/content/PlatformTypes.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/spline/SplineTypes.h"
#include "platform/ui/Ui.h"
#include "ui/GameSounds.h"
#include "ui/LocalizationManager.h"

namespace app {

namespace fs = std::filesystem;

void RegisterAllTypes() {
  eng::RegisterPlatformTypes();
  game::RegisterGameTypes();
  // Paint hides most of its own discs; the renderer skips those.
  eng::ParticleSystemRenderer::hiddenDisc = &PaintDiscHidden;
}

namespace {
// "file: the rest" or "file: /json/path: the rest" from the drawing
// importer, as a content error.
void AddImportError(eng::ContentErrors& errors, const std::string& line) {
  const size_t colon = line.find(": ");
  if (colon == std::string::npos) {
    errors.Add("drawings", "/", line);
    return;
  }
  const std::string file = line.substr(0, colon), rest = line.substr(colon + 2);
  const size_t pathEnd = rest.find(": ");
  if (rest.starts_with('/') && pathEnd != std::string::npos)
    errors.Add(file, rest.substr(0, pathEnd), rest.substr(pathEnd + 2));
  else
    errors.Add(file, "/", rest);
}
}  // namespace

bool LoadGameContent(const std::string& dir, const std::vector<std::string>& sets,
                     eng::ContentErrors& errors) {
  // The allocator grows each thread's heap by a page at a time, every step
  // a call that takes the address space's lock: with the workers compiling
  // side by side, those calls queued behind each other for a third of the
  // compile. Larger steps only reserve address space; the pages are still
  // taken when first used.
  mallopt(M_TOP_PAD, 2 << 20);
  // The sounds are made on the workers too, for the first scene to take.
  GameSounds::PrepareSounds();
  // The drawings' SVG files are parsed on the workers while the types are
  // registered and the content folder is read; the importer takes them up.
  std::string folder = dir;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // Held for this load only (the importer stays registered).
  auto ahead = std::make_shared<std::shared_ptr<eng::DrawingPreparse>>(PreparseDrawingTemplates(folder));
  RegisterAllTypes();
  eng::Content::RegisterImporter("drawings", [ahead](eng::Content& content, eng::ContentErrors& errs) {
    std::vector<std::string> problems;
    auto lookup = [&content](const std::string& name) { return content.GetAsset<eng::Material>(name); };
    const std::shared_ptr<eng::DrawingPreparse> parsed = std::exchange(*ahead, nullptr);
    for (auto& set :
         LoadDrawingTemplates(content.dir(), lookup, DrawingGameHooks(), problems, 2.5f, parsed.get())) {
      // Every line is one path of the drawing template.
      const int lines = static_cast<int>(set.drawing->lines.size());
      content.AddTemplate(DrawingWithObstacles::Attach(content, set.drawing->name, set.spline, lines, errs));
      content.AddTemplate(set.model);
    }
    for (auto& p : problems) AddImportError(errs, p);
  });
  // Language files are read by the game at run time; the check names file and line.
  eng::Content::RegisterImporter("languages", [](eng::Content& content, eng::ContentErrors& errs) {
    LocalizationManager::CheckLanguageFiles(content, errs);
  });
  eng::Content& content = eng::Content::Main();
  bool ok = content.Load(dir, errors);
  ahead->reset();
  for (const std::string& s : sets) ok = content.ApplyOverride(s, errors) && ok;
  return ok && errors.empty();
}

StoreOpening::StoreOpening(const std::string& folder) : folder_(folder), path_(folder + "/store.db") {
  madeFolder_ = fs::create_directories(folder_, folderError_);
  if (folderError_) return;
  std::error_code ec;
  madeFile_ = !fs::exists(path_, ec);
  job_.emplace(1, [this](size_t) { opened_ = store_->Open(path_, lines_); });
  job_->Start();
}

StoreOpening::~StoreOpening() {
  job_.reset();  // an opening no worker began is dropped; a begun one ends first
  if (taken_) return;
  store_.reset();
  std::error_code ec;
  if (madeFile_)
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix, ec);
  if (madeFolder_) fs::remove(folder_, ec);  // only while empty
}

std::unique_ptr<eng::KeyValueStore> StoreOpening::Take() {
  taken_ = true;
  if (job_) job_->Wait(0);
  for (const std::string& line : lines_) eng::Log::Error(line);
  lines_.clear();
  if (!opened_) store_.reset();
  return std::move(store_);
}

std::string FindContentDir(const std::string& requested) {
  if (!requested.empty()) return requested;
#ifdef PANCAKE_SOURCE_CONTENT
  if (fs::exists(PANCAKE_SOURCE_CONTENT)) return PANCAKE_SOURCE_CONTENT;
#endif
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec)
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
      if (fs::exists(p / "content" / "scenes" / "game.json")) return (p / "content").string();
  return "content";
}

}  // namespace app
