// Fuzz target for input scripts (--input): an input is one script file. A
// script that loads is fed into the input state frame by frame until every
// event is out. Any crash, abort or sanitizer report is a bug: a bad script
// must be a usage error.
#include <cstdint>
#include <string>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  eng::ScriptedInput script;
  std::string error;
  if (!script.LoadText(text, error)) return 0;
  eng::Input input;
  // Frames and times are bounded, so jumping through them in big steps ends.
  for (int frame = 1; frame <= 2000000000 && !script.Finished(); frame = frame * 2 + 1) {
    script.Feed(input, frame, frame / 60.0);
    input.BeginFrame();
  }
  script.Feed(input, 2000000000, 1e12);
  input.BeginFrame();
  return 0;
}
