/*
 * Reads the services' settings from JSON, checks them and hands them to the running services. Load
 * reads the file and passes its text to Parse, which stops at the first bad value and names its
 * place in the error. ApplyTo is a separate step, to be called once parsing has succeeded.
 */
#include "platform/services/ServiceConfig.h"

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/services/Services.h"

namespace eng {

namespace {

// True for an empty string too, so the caller checks the length itself.
bool IsLowerHex(const std::string& s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// An absent member is fine and leaves `into` alone; only a value of another type fails.
bool ReadString(const nlohmann::json& j, const char* name, std::string& into, std::string& error) {
  if (!j.contains(name)) return true;
  if (!j[name].is_string()) {
    error = std::string("/") + name + ": must be a string";
    return false;
  }
  into = j[name].get<std::string>();
  return true;
}

}  // namespace

bool ServiceConfig::Parse(const std::string& text, ServiceConfig& out, std::string& error) {
  // With exceptions turned off, bad text gives a discarded value, which is tested next.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!j.is_object()) {
    error = "/: must be an object";
    return false;
  }
  // Everything is gathered here and moved to `out` at the very end, so a failed parse leaves the
  // caller's configuration untouched.
  ServiceConfig c;
  for (auto [name, into] :
       {std::pair{"adMediationAppKey", &c.adMediationAppKey}, std::pair{"attributionKey", &c.attributionKey},
        std::pair{"worldClockUrl", &c.worldClockUrl}, std::pair{"privacyPolicyUrl", &c.privacyPolicyUrl}})
    if (!ReadString(j, name, *into, error)) return false;
  // An empty key is accepted and skips the format check; the same goes for the attribution key
  // below.
  if (!c.adMediationAppKey.empty() && (c.adMediationAppKey.size() != 8 || !IsLowerHex(c.adMediationAppKey))) {
    error = "/adMediationAppKey: must be 8 lower-case hexadecimal characters";
    return false;
  }
  if (!c.attributionKey.empty()) {
    bool ok = c.attributionKey.size() == 32;
    for (char ch : c.attributionKey) ok = ok && ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'));
    if (!ok) {
      error = "/attributionKey: must be 32 upper-case letters and digits";
      return false;
    }
  }
  if (j.contains("ads")) {
    std::string adsError;
    if (!AdNetwork::ParseSettings(j["ads"], c.ads, adsError)) {
      error = "/ads: " + adsError;
      return false;
    }
  }
  if (j.contains("remoteConfig")) {
    const nlohmann::json& r = j["remoteConfig"];
    if (!r.is_object()) {
      error = "/remoteConfig: must be an object";
      return false;
    }
    // Strings are stored without their quotes, while dump() turns 2.5 into "2.5" and true into
    // "true". Null, arrays and nested objects are refused.
    for (auto it = r.begin(); it != r.end(); ++it) {
      // Remote values are strings to the game; numbers are written as they read.
      if (it.value().is_string())
        c.remoteValues[it.key()] = it.value().get<std::string>();
      else if (it.value().is_number() || it.value().is_boolean())
        c.remoteValues[it.key()] = it.value().dump();
      else {
        error = "/remoteConfig/" + it.key() + ": must be a string or a number";
        return false;
      }
    }
  }
  out = std::move(c);
  return true;
}

bool ServiceConfig::Load(const std::string& file, ServiceConfig& out, std::string& error) {
  std::string text;
  if (!ReadFile(file, text)) {
    error = file + ": cannot be read";
    return false;
  }
  if (!Parse(text, out, error)) {
    error = file + ": " + error;
    return false;
  }
  return true;
}

// Needs `ads` and `analytics` to exist already. The remote values replace the earlier set as a
// whole, so keys missing from this configuration disappear.
void ServiceConfig::ApplyTo(ServiceSet& services) const {
  services.config = *this;
  services.ads->Configure(ads);
  services.analytics->remoteValues = remoteValues;
}

}  // namespace eng
