#pragma once
// Ad pacing and rewarded videos. For now: the level counter the analytics
// report advances; pacing comes with the ads work.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class AdsManager : public eng::Behaviour {
 public:
  void IncreaseLevelsPlayedCount();
  static void Register(eng::TypeRegistry& r);
};
