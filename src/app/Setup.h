#pragma once
// Start-up shared by the front ends, the tests and the benchmarks: every
// type registered, the game's content loaded and checked, and the store
// opened on a worker meanwhile.
//
//   StoreOpening opening(dataDir + "/store.db");  // the folder exists
//   if (!LoadGameContent(dir, sets, errors)) ...
//   std::unique_ptr<eng::KeyValueStore> store = opening.Take();
#include <memory>
#include <string>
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

// The store file opened on a worker: a few milliseconds of SQLite that
// overlap the content load instead of following it.
class StoreOpening {
 public:
  explicit StoreOpening(std::string path);
  // Waits for the opening, writes its error lines to the log on this
  // thread, and hands the store over: null when not even a store in memory
  // could be made. Once only.
  std::unique_ptr<eng::KeyValueStore> Take();

 private:
  std::string path_;
  std::unique_ptr<eng::KeyValueStore> store_ = std::make_unique<eng::KeyValueStore>();
  std::vector<std::string> lines_;
  bool opened_ = false;
  eng::Jobs job_;  // last: its end waits for the opening, before the rest goes
};

// The content folder: `requested` if given, else the one beside the sources
// or the executable.
std::string FindContentDir(const std::string& requested);

}  // namespace app
