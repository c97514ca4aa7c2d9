#include "services/AdsManager.h"

#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

void AdsManager::IncreaseLevelsPlayedCount() {
  auto& s = eng::Engine::Current().store();
  s.SetInt("levelsPlayedInSession", s.GetInt("levelsPlayedInSession") + 1);
}

void AdsManager::Register(eng::TypeRegistry& r) {
  r.Component<AdsManager>("AdsManager")
      .method("IncreaseLevelsPlayedCount", &AdsManager::IncreaseLevelsPlayedCount);
}
