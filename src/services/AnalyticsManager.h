#pragma once
// Starts the outside services, reports the player's progress and the ad and
// reward funnel, keeps the total play time, hands the remote configuration to
// the ad pacing, and marks where play sessions begin and end. Every report to
// the analytics and app-event services waits for the player's consent, except
// where a method says otherwise.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/ConsentRecord.h"

class AnalyticsManager : public eng::Behaviour {
 public:
  float GameplayTime = 0;
  int hitCount = 0;
  eng::Ref<eng::ConsentRecord> consent;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  bool HasConsent() const;
  void InitializeGA();
  void UpdateRemoteConfig();
  void RetriveRemoteConfig();

  void Track_Analytic_Level_Started();
  // Always advances the ad level counter and the rate prompt, consent or not.
  void Track_Analytic_LeveledUp();
  void EnemyHit();
  void RewardRVOffered(std::string CategoryName, std::string RewardedName);
  void RewardVideoOffered(std::string rewardName);
  void WatchedIS();
  void WatchedRV(std::string rewardVideoType);
  void UnlockPipa(std::string PipaName);
  void UnlockPan(std::string PanName);
  void ButtonClickSubmit(std::string ButtonName);

  // Reports the game does not make yet.
  void Track_Unlocks(std::string unlockName, int unlockLevel);
  void Track_Analytic_InApp_Curency_Added(std::string cointype, float amount, std::string itemType,
                                          std::string itemID);
  void Track_Analytic_InApp_Curency_Sinked(std::string currency, float amount, std::string contentType,
                                           std::string itemID);
  void Track_Analytic_Skin_Bougth(std::string skinName);
  void Track_Analytic_Watched_Advertising(std::string advertisingType);
  void Track_Analytic__Failed();

  static void Register(eng::TypeRegistry& r);

 private:
  void Design(const std::string& name);
  void Design(const std::string& name, float value);
  // Zeroes the session counters; `ended` also closes the first session for good.
  void SessionBoundary(bool ended, const std::string& why);
  // Reads the eight pacing values into the live ads manager; false if one does not parse.
  bool ReadPacing(bool logValues);
};
