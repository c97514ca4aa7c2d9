#pragma once
// Reports progress to the analytics services, under the player's consent.
// For now: start-up and the level reports the game's spine makes; the rest
// of the funnel comes with the ads and analytics work.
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

  void Track_Analytic_Level_Started();
  void Track_Analytic_LeveledUp();
  bool HasConsent() const;
  void WatchedIS();
  void WatchedRV(std::string rewardVideoType);

  static void Register(eng::TypeRegistry& r);
};
