#pragma once
// Ad pacing and rewarded videos. Interstitials are allowed by a countdown or
// by a count of completed levels, with limits that depend on the session;
// rewarded videos are shown for a purpose that is kept in the store, so a
// callback that arrives after a scene load still pays the right reward.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/ConsentRecord.h"

class UIControll;
class AnalyticsManager;
namespace eng {
class AdNetwork;
}

class AdsManager : public eng::Behaviour {
 public:
  // Pacing pairs: DL in the first session, DS later; fst before the
  // session's first interstitial, int after it.
  int fstIntLvlDL = 1;
  float fstIntScndDL = 45;
  int intLvlDL = 3;
  float intScndDL = 50;
  int fstIntLvlDS = 2;
  float fstIntScndDS = 45;
  int intLvlDS = 1;
  float intScndDS = 30;

  int levelsPlayedInSession = 0;
  int firstIntertistialOfSession = 0;
  float allowAdsInTimer = 45;
  float allowAdsSettingTimer = 45;
  int allowAdsLevel = 3;
  int allowAdsSetLevels = 3;
  int allowAdsCounter = 0;
  bool allowIntertistialAds = false;
  std::string rewardVideoType;
  eng::Ref<UIControll> _uIControll;
  eng::Ref<eng::ConsentRecord> consent;

  void Awake() override;
  // Subscriptions end when the manager is disabled (Listen).
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void LoadTimerInfo();
  void SaveTimerInfo();
  void IncreaseLevelsPlayedCount();
  void Showintertistial();
  void ResetIntertistialAdsTimer();
  void LoadBanner();
  void ShowBannerBrav();
  void SetAdTimers();

  void ShowDoubleProgress();
  void ShowBonusChest();
  void ShowRewardVideoAd5x();
  void Fake5xReward();
  eng::Sequence postoneMyAd();
  void ShowRewardVideoForPipa();
  void ShowRewardVideoForPan();
  void ShowRewardVideoShopPanel1();
  void ShowRewardVideoShopPanel2();
  void ShowRewardVideoShopPanel3();
  void ShowRewardVideoShopPanel4();

  // Ad-network callbacks.
  void RewardedVideoAdOpenedEvent();
  void RewardedVideoAdClosedEvent();
  void RewardedVideoAvailabilityChangedEvent(bool available);
  void RewardedVideoAdStartedEvent();
  void RewardedVideoAdEndedEvent();
  void RewardedVideoAdRewardedEvent(std::string placement);
  void RewardedVideoAdShowFailedEvent(std::string error);
  void InterstitialAdReadyEvent();
  void InterstitialAdLoadFailedEvent(std::string error);
  void InterstitialAdShowSucceededEvent();
  void InterstitialAdShowFailedEvent(std::string error);
  void InterstitialAdClickedEvent();
  void InterstitialAdOpenedEvent();
  void InterstitialAdClosedEvent();

  static void Register(eng::TypeRegistry& r);

 private:
  bool ShowRewarded(const std::string& purpose, bool checkAvailable, bool store);
  // Sent only when the player accepted and allows analytics.
  void DesignEvent(const std::string& name);
  AnalyticsManager* Analytics() const;
  std::string Diagnostics() const;
};
