#pragma once
// The ad-mediation service, and a local ad network that stands in for a real
// one. The local network is configured (config.json, "ads") to have videos
// or not, to answer a rewarded video with a reward, a plain close or a
// failure, and to take a number of seconds. An ad on screen blocks the game
// until it is closed: the front end draws it as a card (the game's AdCard),
// headless it closes itself after its duration. Every request, show and
// outcome is written to events.jsonl.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Event.h"

namespace eng {

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  virtual void Init(const std::string& appKey);
  virtual void OnApplicationPause(bool paused);
  virtual void SetAdaptersDebug(bool on);
  // Whether the player allows personalised ads.
  virtual void SetConsent(bool personalised);
  virtual void ValidateIntegration();

  virtual bool IsInterstitialReady() const { return interstitialLoaded_; }
  virtual void LoadInterstitial();
  virtual void ShowInterstitial();

  virtual void LoadBanner();
  virtual void DisplayBanner();
  bool bannerLoaded() const { return bannerLoaded_; }
  bool bannerShown() const { return bannerShown_; }

  virtual bool IsRewardedVideoAvailable() const { return settings_.rewardedAvailable; }
  virtual void ShowRewardedVideo(const std::string& placement);

  // Rewarded-video callbacks.
  Event<> RewardedVideoAdOpenedEvent;
  Event<> RewardedVideoAdClosedEvent;
  Event<bool> RewardedVideoAvailabilityChangedEvent;
  Event<> RewardedVideoAdStartedEvent;
  Event<> RewardedVideoAdEndedEvent;
  Event<std::string> RewardedVideoAdRewardedEvent;  // the placement
  Event<std::string> RewardedVideoAdShowFailedEvent;
  // Interstitial callbacks.
  Event<> InterstitialAdReadyEvent;
  Event<std::string> InterstitialAdLoadFailedEvent;
  Event<> InterstitialAdShowSucceededEvent;
  Event<std::string> InterstitialAdShowFailedEvent;
  Event<> InterstitialAdClickedEvent;
  Event<> InterstitialAdOpenedEvent;
  Event<> InterstitialAdClosedEvent;

  enum class Outcome { Rewarded, Closed, Failed };
  struct Settings {
    bool rewardedAvailable = true;
    bool interstitialAvailable = true;
    Outcome rewardedOutcome = Outcome::Rewarded;
    float seconds = 3;
    bool closeByItself = true;  // headless; in a window the player closes the card
  };
  // Reads the "ads" object of the configuration; false with `error` set for
  // a value of the wrong kind (unknown members are ignored).
  static bool ParseSettings(const nlohmann::json& ads, Settings& out, std::string& error);
  void Configure(const Settings& s) { settings_ = s; }
  const Settings& settings() const { return settings_; }

  // The ad on screen.
  struct Showing {
    bool rewarded = false;
    std::string placement;
    float duration = 0;
    float elapsed = 0;
    bool canClose() const { return elapsed >= duration; }
  };
  const std::optional<Showing>& showing() const { return showing_; }
  // Advances the ad on screen by real seconds; closes it when it may close by itself.
  void Tick(float realSeconds);
  // The player closes the ad (only once it may be closed); the outcome follows.
  bool Close();

 private:
  Settings settings_;
  std::optional<Showing> showing_;
  bool interstitialLoaded_ = false;
  bool bannerLoaded_ = false;
  bool bannerShown_ = false;
};

}  // namespace eng
