// Fuzz target for the two date-time texts the game reads back: the stored
// time of the last wheel spin ("12/24/2026 08:30:00") and the world clock's
// answer ("2026-12-24T08:30:00.123+01:00"). An input is tried as both. A
// text that reads must give a real date that writes and reads back the
// same; anything else, or a crash, is a bug.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/device/DateTime.h"

namespace {
void MustRoundTrip(const eng::DateTime& t) {
  eng::DateTime again;
  if (!eng::DateTime::Parse(t.ToText(), again) || !(again == t)) std::abort();
  (void)t.AddSeconds(86400);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  eng::DateTime t;
  if (eng::DateTime::Parse(text, t)) MustRoundTrip(t);
  if (eng::DateTime::ParseIso(text, t)) MustRoundTrip(t);
  return 0;
}
