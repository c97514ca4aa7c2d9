/*
 * Small components that act on engine-wide state, together with their registration. The hint
 * follows the pointer on every update, the time and frame-rate components write to the clock from
 * their enable, disable and awake callbacks, and the panel's two methods are registered so that
 * they can be reached by name. RegisterStartHelperTypes is the one call that hands these types to
 * the registry, along with the records and data-only components.
 */
#include "game/StartHelpers.h"

#include "game/GameDataClass.h"
#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Texture.h"
#include "platform/store/KeyValueStore.h"

void OnOfInstructions::Update() {
  // With enableInstruction off the two children are forced inactive on each update, not left as
  // they were.
  const bool show = enableInstruction && !engine().input().GetPointer();
  auto& children = gameObject()->children();
  // Children from the third on are left alone, and an object with fewer than two is fine.
  for (size_t i = 0; i < children.size() && i < 2; ++i) children[i]->SetActive(show);
}

void TimeScaleChange::OnEnable() { time().timeScale(0); }
void TimeScaleChange::OnDisable() { time().timeScale(1); }

void TargetFramerate::Awake() { time().targetFrameRate(60); }

void DebugCanvas::ClearPreffs() { engine().store().DeleteAll(); }

void DebugCanvas::PassLevel() {
  // The counters go up before the restart, so level 4 with 2 keys restarts as level 5 with 3.
  // Without game data the level still restarts.
  GameManager* gm = GameManager::_Ins();
  GameDataClass* data = gm ? gm->gameData.get() : nullptr;
  if (data) {
    data->Level(data->Level() + 1);
    data->ChestKeys(data->ChestKeys() + 1);
  }
  if (gm) gm->RestartLevel();
}

void OnOfInstructions::Register(eng::TypeRegistry& r) {
  r.Component<OnOfInstructions>("OnOfInstructions")
      .field("enableInstruction", &OnOfInstructions::enableInstruction);
}
void TimeScaleChange::Register(eng::TypeRegistry& r) { r.Component<TimeScaleChange>("TimeScaleChange"); }
void TargetFramerate::Register(eng::TypeRegistry& r) { r.Component<TargetFramerate>("TargetFramerate"); }
void DebugCanvas::Register(eng::TypeRegistry& r) {
  r.Component<DebugCanvas>("DebugCanvas")
      .method("ClearPreffs", &DebugCanvas::ClearPreffs)
      .method("PassLevel", &DebugCanvas::PassLevel);
}

void RegisterStartHelperTypes(eng::TypeRegistry& r) {
  OnOfInstructions::Register(r);
  TimeScaleChange::Register(r);
  TargetFramerate::Register(r);
  DebugCanvas::Register(r);
  r.Component<Unlocker>("Unlocker").field("unlockables", &Unlocker::unlockables);
  r.Component<PEDestoryTimed>("PEDestoryTimed");
  r.Component<PaintTypeControll>("PaintTypeControll");
  r.Component<ListControllEditor>("ListControllEditor");
  r.Component<PhaseManager>("PhaseManager");
  r.Component<SubmeshesNUVsTest>("SubmeshesNUVsTest").field("partUVs", &SubmeshesNUVsTest::partUVs);
  r.Record<RewardItem>("RewardItem")
      .field("OutlineSprite", &RewardItem::OutlineSprite)
      .field("FillSprite", &RewardItem::FillSprite)
      .field("Model", &RewardItem::Model)
      .field("truePipicaFalsaPan", &RewardItem::truePipicaFalsaPan);
  r.Record<PlayerData>("PlayerData")
      .field("hasAccepted", &PlayerData::hasAccepted)
      .field("personalisedAds", &PlayerData::personalisedAds)
      .field("analyticsOn", &PlayerData::analyticsOn);
}
