#pragma once
// The outside services the game reports to, behind small interfaces. The
// local implementations record every call in events.jsonl (EventLog); none
// of them reaches the network.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/ServiceConfig.h"

namespace eng {

enum class HapticKind { LightImpact, HeavyImpact, Selection };

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void Play(HapticKind kind);
};

enum class ProgressionStatus { Start, Complete, Fail };
enum class ResourceFlow { Source, Sink };

class GameAnalytics {
 public:
  virtual ~GameAnalytics() = default;
  virtual void Initialize();
  bool initialized() const { return initialized_; }
  virtual bool IsRemoteConfigReady() const { return initialized_ && remoteReady_; }
  virtual std::string GetRemoteConfigValue(const std::string& key, const std::string& fallback) const;
  virtual void NewDesignEvent(const std::string& name);
  virtual void NewDesignEvent(const std::string& name, float value);
  virtual void NewProgressionEvent(ProgressionStatus status, const std::string& level);
  virtual void NewResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                                const std::string& itemType, const std::string& itemId);
  // Raised when remote values arrive: one frame after initialisation.
  Event<> OnRemoteConfigUpdated;
  // Remote values of the local service (from config.json).
  std::map<std::string, std::string> remoteValues;
  // Called by the frame loop's owner once a frame.
  void Tick();

 private:
  bool initialized_ = false;
  bool remoteReady_ = false;
  int framesSinceInit_ = -1;
};

class AppEvents {
 public:
  virtual ~AppEvents() = default;
  bool IsInitialized() const { return initialized_; }
  virtual void Init(std::function<void()> onInitialized, std::function<void(bool shown)> onHide);
  virtual void ActivateApp();
  virtual void LogAppEvent(const std::string& name, float valueToSum,
                           const std::map<std::string, std::string>& parameters);

 private:
  bool initialized_ = false;
};

class Attribution {
 public:
  virtual ~Attribution() = default;
  virtual void Connect(const std::string& apiKey);
};

class RatePrompt {
 public:
  virtual ~RatePrompt() = default;
  virtual void IncrementCustomCounter();
  int counter = 0;
};

// The services in use; the app may swap in others before the scene loads.
struct ServiceSet {
  std::unique_ptr<Haptics> haptics = std::make_unique<Haptics>();
  std::unique_ptr<GameAnalytics> analytics = std::make_unique<GameAnalytics>();
  std::unique_ptr<AppEvents> appEvents = std::make_unique<AppEvents>();
  std::unique_ptr<Attribution> attribution = std::make_unique<Attribution>();
  std::unique_ptr<RatePrompt> ratePrompt = std::make_unique<RatePrompt>();
  std::unique_ptr<AdNetwork> ads = std::make_unique<AdNetwork>();
  ServiceConfig config;  // as read from config.json
  static ServiceSet& Get();
  void Reset();
};

}  // namespace eng
