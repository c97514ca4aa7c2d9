#pragma once
// Start-up shared by the front ends, the tests and the benchmarks: every
// type registered, the game's content loaded and checked, and the store
// opened on a worker meanwhile.
//
//   StoreOpening opening(dataDir);
//   if (!LoadGameContent(dir, sets, errors)) ...
//   std::unique_ptr<eng::KeyValueStore> store = opening.Take();
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/content/Content.h"
#include "platform/core/Jobs.h"
#include "platform/store/KeyValueStore.h"

namespace app {

// Registers every engine type, then every game type, with the type
// registry; the app, the tests and the benchmarks all start here.
void RegisterAllTypes();

// Loads `dir` into Content::Main() with the drawings imported, then applies
// the --set overrides. Every problem goes to `errors`; true when clean.
bool LoadGameContent(const std::string& dir, const std::vector<std::string>& sets,
                     eng::ContentErrors& errors);

// The data folder's store opened on a worker: a few milliseconds of SQLite
// that overlap the content load instead of following it.
class StoreOpening {
 public:
  // Makes `folder` if it is missing, then opens folder/store.db.
  explicit StoreOpening(const std::string& folder);
  // A store never taken (the run stopped on a content error) leaves nothing
  // the opening made: no new store file, no new folder.
  ~StoreOpening();
  StoreOpening(const StoreOpening&) = delete;
  StoreOpening& operator=(const StoreOpening&) = delete;

  // Why the folder could not be made; no store opens then.
  const std::error_code& folderError() const { return folderError_; }
  // Waits for the opening, writes its error lines to the log on this
  // thread, and hands the store over: null when not even a store in memory
  // could be made. Once only.
  std::unique_ptr<eng::KeyValueStore> Take();

 private:
  std::string folder_, path_;
  std::error_code folderError_;
  bool madeFolder_ = false, madeFile_ = false, taken_ = false;
  std::unique_ptr<eng::KeyValueStore> store_ = std::make_unique<eng::KeyValueStore>();
  std::vector<std::string> lines_;
  bool opened_ = false;
  std::optional<eng::Jobs> job_;
};

// The content folder: `requested` if given, else the one beside the sources
// or the executable.
std::string FindContentDir(const std::string& requested);

}  // namespace app
