/*
 * Turns the game's calls to outside services into EventLog records, tagged by service.
 * GameAnalytics also keeps a small state: Initialize starts a frame count, the next Tick opens
 * remoteValues to readers and tells the listeners, and until then lookups give the caller's
 * fallback. The services hang off one ServiceSet, built on first use.
 */
#include "platform/services/Services.h"

#include "platform/services/EventLog.h"

namespace eng {

namespace {
const char* HapticName(HapticKind k) {
  switch (k) {
    case HapticKind::LightImpact:
      return "LightImpact";
    case HapticKind::HeavyImpact:
      return "HeavyImpact";
    case HapticKind::Selection:
      return "Selection";
  }
  return "?";
}
}  // namespace

void Haptics::Play(HapticKind kind) { EventLog::Get().Write("haptics", HapticName(kind)); }

void GameAnalytics::Initialize() {
  initialized_ = true;
  framesSinceInit_ = 0;
  EventLog::Get().Write("analytics", "initialize");
}

// Does nothing before Initialize, as the count starts at -1. Initialize sets it to 0, the first
// Tick after that makes it 1 and raises the event, and later Ticks only count on.
void GameAnalytics::Tick() {
  if (framesSinceInit_ < 0) return;
  if (++framesSinceInit_ == 1) {
    // Set before the event is raised, so a listener that calls GetRemoteConfigValue at once gets
    // the remote values.
    remoteReady_ = true;
    OnRemoteConfigUpdated.Invoke();
  }
}

std::string GameAnalytics::GetRemoteConfigValue(const std::string& key, const std::string& fallback) const {
  if (!IsRemoteConfigReady()) return fallback;
  auto it = remoteValues.find(key);
  return it == remoteValues.end() ? fallback : it->second;
}

void GameAnalytics::NewDesignEvent(const std::string& name) {
  EventLog::Get().Write("analytics", "design", {{"name", name}});
}

void GameAnalytics::NewDesignEvent(const std::string& name, float value) {
  EventLog::Get().Write("analytics", "design", {{"name", name}, {"value", value}});
}

void GameAnalytics::NewProgressionEvent(ProgressionStatus status, const std::string& level) {
  const char* s = status == ProgressionStatus::Start      ? "Start"
                  : status == ProgressionStatus::Complete ? "Complete"
                                                          : "Fail";
  EventLog::Get().Write("analytics", "progression", {{"status", s}, {"level", level}});
}

void GameAnalytics::NewResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                                     const std::string& itemType, const std::string& itemId) {
  EventLog::Get().Write("analytics", "resource",
                        {{"flow", flow == ResourceFlow::Source ? "Source" : "Sink"},
                         {"currency", currency},
                         {"amount", amount},
                         {"itemType", itemType},
                         {"itemId", itemId}});
}

void AppEvents::Init(std::function<void()> onInitialized, std::function<void(bool)> /*onHide*/) {
  // Set before the callback, which runs inside this call and so already sees IsInitialized() true.
  initialized_ = true;
  EventLog::Get().Write("appEvents", "init");
  if (onInitialized) onInitialized();
}

void AppEvents::ActivateApp() { EventLog::Get().Write("appEvents", "activateApp"); }

void AppEvents::LogAppEvent(const std::string& name, float valueToSum,
                            const std::map<std::string, std::string>& parameters) {
  // Starts as an object so that empty parameters are written as {} and not as null.
  nlohmann::json p = nlohmann::json::object();
  for (auto& [k, v] : parameters) p[k] = v;
  EventLog::Get().Write("appEvents", "appEvent",
                        {{"name", name}, {"valueToSum", valueToSum}, {"parameters", p}});
}

void Attribution::Connect(const std::string& /*apiKey*/) {
  // The key is a secret of the deployment: it is never written out.
  EventLog::Get().Write("attribution", "connect");
}

void RatePrompt::IncrementCustomCounter() {
  ++counter;
  EventLog::Get().Write("ratePrompt", "incrementCustomCounter", {{"counter", counter}});
}

ServiceSet& ServiceSet::Get() {
  static ServiceSet s;
  return s;
}

// Destroys the current services and puts default ones in. Pointers taken from the set earlier
// dangle after this, and listeners on the old analytics object are gone.
void ServiceSet::Reset() { *this = ServiceSet(); }

}  // namespace eng
