#include "platform/services/ConsentRecord.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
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
  accepted = personalisedAds = analyticsOn = false;
  if (Path().empty()) return false;
  std::string text;
  if (!ReadFile(Path(), text)) return false;
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    const std::string aside = Path() + ".corrupt";
    std::rename(Path().c_str(), aside.c_str());
    Log::Error("consent: " + Path() + " is not a consent record; moved to " + aside +
               " and treating consent as not given");
    return false;
  }
  accepted = j.value("accepted", false);
  personalisedAds = j.value("personalisedAds", false);
  analyticsOn = j.value("analyticsOn", false);
  return true;
}

bool ConsentRecord::Save() const {
  if (Path().empty()) return false;
  const nlohmann::json j = {
      {"accepted", accepted}, {"personalisedAds", personalisedAds}, {"analyticsOn", analyticsOn}};
  // Temporary file then rename: a killed game leaves the old record or the new one.
  const std::string tmp = Path() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) {
      Log::Error("consent: cannot write " + tmp);
      return false;
    }
    out << j.dump(2) << '\n';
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
