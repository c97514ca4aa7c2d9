// Fuzz target for the consent record (consent.json): an input is the file's
// contents. It is read as the game reads it at start; a record that reads
// is saved back and read again, which must give the same flags. Any crash,
// abort or sanitizer report is a bug: a bad record means no consent.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/services/ConsentRecord.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::Log::SetEcho(false);
  char pattern[] = "/tmp/consent_fuzz_XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) std::abort();
  eng::ConsentRecord::SetPath(std::string(dir) + "/consent.json");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = eng::ConsentRecord::Path();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  eng::ConsentRecord record;
  if (!record.Load()) {
    if (record.accepted || record.personalisedAds || record.analyticsOn) std::abort();
    return 0;
  }
  if (!record.Save()) return 0;
  eng::ConsentRecord again;
  if (!again.Load() || again.accepted != record.accepted || again.personalisedAds != record.personalisedAds ||
      again.analyticsOn != record.analyticsOn)
    std::abort();
  return 0;
}
