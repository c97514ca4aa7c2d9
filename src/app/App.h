#pragma once
// The front end: sets up the data folder, the log, the store and the engine,
// then runs the frame loop, headless or in a window.
#include "app/CommandLine.h"

namespace app {

// Returns the process exit status: 0 success, 2 content or usage errors, 1 other failures.
int Run(const Options& options);

}  // namespace app
