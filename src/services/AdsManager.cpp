#include "services/AdsManager.h"

#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"
#include "ui/UIControll.h"

void AdsManager::Awake() {}
void AdsManager::OnEnable() {}
void AdsManager::OnDisable() {}
void AdsManager::Start() {}
void AdsManager::Update() {}
void AdsManager::OnDestroy() {}
void AdsManager::OnApplicationPause(bool) {}
void AdsManager::LoadTimerInfo() {}
void AdsManager::SaveTimerInfo() {}

void AdsManager::IncreaseLevelsPlayedCount() {
  auto& s = engine().store();
  s.SetInt("levelsPlayedInSession", s.GetInt("levelsPlayedInSession") + 1);
}

void AdsManager::Showintertistial() {}
void AdsManager::ResetIntertistialAdsTimer() {}
void AdsManager::LoadBanner() {}
void AdsManager::ShowBannerBrav() {}
void AdsManager::SetAdTimers() {}
void AdsManager::ShowDoubleProgress() {}
void AdsManager::ShowBonusChest() {}
void AdsManager::ShowRewardVideoAd5x() {}
void AdsManager::Fake5xReward() {}
eng::Sequence AdsManager::postoneMyAd() { co_return; }
void AdsManager::ShowRewardVideoForPipa() {}
void AdsManager::ShowRewardVideoForPan() {}
void AdsManager::ShowRewardVideoShopPanel1() {}
void AdsManager::ShowRewardVideoShopPanel2() {}
void AdsManager::ShowRewardVideoShopPanel3() {}
void AdsManager::ShowRewardVideoShopPanel4() {}
void AdsManager::RewardedVideoAdRewardedEvent(std::string) {}
void AdsManager::RewardedVideoAdClosedEvent() {}
void AdsManager::RewardedVideoAdShowFailedEvent(std::string) {}
void AdsManager::InterstitialAdShowSucceededEvent() {}
void AdsManager::InterstitialAdShowFailedEvent(std::string) {}
void AdsManager::InterstitialAdClickedEvent() {}
void AdsManager::InterstitialAdClosedEvent() {}

void AdsManager::Register(eng::TypeRegistry& r) {
  r.Component<AdsManager>("AdsManager")
      .field("fstIntLvlDL", &AdsManager::fstIntLvlDL)
      .field("fstIntScndDL", &AdsManager::fstIntScndDL)
      .field("intLvlDL", &AdsManager::intLvlDL)
      .field("intScndDL", &AdsManager::intScndDL)
      .field("fstIntLvlDS", &AdsManager::fstIntLvlDS)
      .field("fstIntScndDS", &AdsManager::fstIntScndDS)
      .field("intLvlDS", &AdsManager::intLvlDS)
      .field("intScndDS", &AdsManager::intScndDS)
      .field("_uIControll", &AdsManager::_uIControll)
      .method("IncreaseLevelsPlayedCount", &AdsManager::IncreaseLevelsPlayedCount)
      .method("Showintertistial", &AdsManager::Showintertistial)
      .method("ResetIntertistialAdsTimer", &AdsManager::ResetIntertistialAdsTimer)
      .method("LoadBanner", &AdsManager::LoadBanner)
      .method("SetAdTimers", &AdsManager::SetAdTimers)
      .method("ShowDoubleProgress", &AdsManager::ShowDoubleProgress)
      .method("ShowBonusChest", &AdsManager::ShowBonusChest)
      .method("ShowRewardVideoAd5x", &AdsManager::ShowRewardVideoAd5x)
      .method("Fake5xReward", &AdsManager::Fake5xReward)
      .method("postoneMyAd", &AdsManager::postoneMyAd)
      .method("ShowRewardVideoForPipa", &AdsManager::ShowRewardVideoForPipa)
      .method("ShowRewardVideoForPan", &AdsManager::ShowRewardVideoForPan)
      .method("ShowRewardVideoShopPanel1", &AdsManager::ShowRewardVideoShopPanel1)
      .method("ShowRewardVideoShopPanel2", &AdsManager::ShowRewardVideoShopPanel2)
      .method("ShowRewardVideoShopPanel3", &AdsManager::ShowRewardVideoShopPanel3)
      .method("ShowRewardVideoShopPanel4", &AdsManager::ShowRewardVideoShopPanel4);
}
