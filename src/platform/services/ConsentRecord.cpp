/*
 * Keeps the player's consent choices in a small JSON file, leaning towards no consent whenever the
 * file is missing or unreadable. Load runs when the component awakes and fills the flags; each
 * Store method changes one flag and rewrites the whole record. The path is shared by all instances
 * and has to be set before the first Load, or nothing is read or written.
 */
#include "platform/services/ConsentRecord.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/JsonDepth.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"

namespace eng {

namespace {
std::string& PathRef() {
  static std::string p;
  return p;
}
}  // namespace

void ConsentRecord::SetPath(const std::string& path) { PathRef() = path; }
const std::string& ConsentRecord::Path() { return PathRef(); }

bool ConsentRecord::Load() {
  // Cleared first, so every failing return below leaves consent off, even when an earlier load had
  // set it.
  accepted = personalisedAds = analyticsOn = false;
  if (Path().empty()) return false;
  std::string text;
  if (!ReadFile(Path(), text)) return false;
  std::string deep;
  // Text that fails the depth check is not parsed and becomes null; malformed text yields a
  // discarded value instead of an exception. Neither is an object, so both are moved aside below.
  auto j = JsonDepthWithin(text, deep) ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
  if (!j.is_object()) {
    const std::string aside = Path() + ".corrupt";
    std::rename(Path().c_str(), aside.c_str());
    Log::Error("consent: " + Path() + " is not a consent record; moved to " + aside +
               " and treating consent as not given");
    return false;
  }
  // Only a stored true counts; any other value is no consent.
  auto flag = [&](const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_boolean() && it->get<bool>();
  };
  accepted = flag("accepted");
  personalisedAds = flag("personalisedAds");
  analyticsOn = flag("analyticsOn");
  return true;
}

bool ConsentRecord::Save() const {
  if (Path().empty()) return false;
  const nlohmann::json j = {
      {"accepted", accepted}, {"personalisedAds", personalisedAds}, {"analyticsOn", analyticsOn}};
  // Temporary file then rename: a killed game leaves the old record or the new one.
  const std::string tmp = Path() + ".tmp";
  {
    // The inner scope closes the stream before the rename.
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) {
      Log::Error("consent: cannot write " + tmp);
      return false;
    }
    out << j.dump(2) << '\n';
    // Output is buffered, so a full disk may show only once it is flushed; the check after it
    // keeps a short file from replacing the good record.
    out.flush();
    if (!out) {
      Log::Error("consent: cannot write " + tmp);
      return false;
    }
  }
  if (std::rename(tmp.c_str(), Path().c_str()) != 0) {
    Log::Error("consent: cannot replace " + Path());
    return false;
  }
  return true;
}

void ConsentRecord::StoreAccepted() {
  accepted = true;
  Save();
}

void ConsentRecord::StorePersonalised(bool on) {
  personalisedAds = on;
  // Told before saving, so the network follows the choice even if the file cannot be written.
  ServiceSet::Get().ads->SetConsent(on);
  Save();
}

void ConsentRecord::StoreAnalytics(bool on) {
  analyticsOn = on;
  Save();
}

void ConsentRecord::Register(TypeRegistry& r) {
  r.Component<ConsentRecord>("ConsentRecord")
      .field("accepted", &ConsentRecord::accepted)
      .field("personalisedAds", &ConsentRecord::personalisedAds)
      .field("analyticsOn", &ConsentRecord::analyticsOn);
}

}  // namespace eng
