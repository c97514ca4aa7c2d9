#pragma once
// Start-up shared by the front ends, the tests and the benchmarks: every
// type registered, and the game's content loaded and checked.
#include <string>
#include <vector>

#include "platform/content/Content.h"

namespace app {

// Registers every engine type, then every game type, with the type
// registry; the app, the tests and the benchmarks all start here.
void RegisterAllTypes();

// Loads `dir` into Content::Main() with the drawings imported, then applies
// the --set overrides. Every problem goes to `errors`; true when clean.
bool LoadGameContent(const std::string& dir, const std::vector<std::string>& sets,
                     eng::ContentErrors& errors);

// The content folder: `requested` if given, else the one beside the sources
// or the executable.
std::string FindContentDir(const std::string& requested);

}  // namespace app
