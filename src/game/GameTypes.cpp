#include "game/GameTypes.h"

#include "collections/ChestRoom.h"
#include "collections/SelectRewardModel.h"
#include "collections/Shop.h"
#include "collections/SpinWheel.h"
#include "drawing/AddMeToParticleControll.h"
#include "drawing/BatterFill.h"
#include "drawing/FixPipicaOnCollision.h"
#include "drawing/FolowSpline.h"
#include "drawing/GuideShowPathTrail.h"
#include "drawing/ParticleMasterControll.h"
#include "drawing/PipicaControll.h"
#include "drawing/RaycastRider.h"
#include "drawing/ShowPathTrail.h"
#include "drawing/SplineRiderControll.h"
#include "game/CameraManagment.h"
#include "game/CameraZoomManagment.h"
#include "game/GameDataClass.h"
#include "game/GameManager.h"
#include "game/GetPathsFromTemplate.h"
#include "game/LevelProgression.h"
#include "game/PaintHint.h"
#include "game/PhaseTwoPrefa.h"
#include "game/StartHelpers.h"
#include "game/TapToPlay.h"
#include "game/TheWorld.h"
#include "phases/AnimateMe.h"
#include "phases/BakePancake.h"
#include "phases/ButterSlide.h"
#include "phases/FlipEffect.h"
#include "phases/FlipThePancake.h"
#include "phases/PanLevitate.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/ConsentRecord.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "ui/EffectsManager.h"
#include "ui/GameSounds.h"
#include "ui/UIControll.h"

namespace game {

void RegisterGameTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::TypeRegistry& r = eng::TypeRegistry::Get();
  RegisterDrawingGameTypes();
  eng::ConsentRecord::Register(r);
  // Records and enumerations first: component fields refer to them.
  PancakeItem::Register(r);
  ZolvoSauce::ShopItemData::Register(r);
  ZolvoSauce::SpinWheelReward::Register(r);
  ZolvoSauce::Shop::Register(r);
  ZolvoSauce::ChestRoom::Register(r);
  ZolvoSauce::SpinWheel::Register(r);
  SelectRewardModel::Register(r);
  GameDataClass::Register(r);
  UIControll::Register(r);
  AdsManager::Register(r);
  AnalyticsManager::Register(r);
  CameraManagment::Register(r);
  CameraZoomManagment::Register(r);
  SplineRiderControll::Register(r);
  PipicaControll::Register(r);
  ParticleMasterControll::Register(r);
  AddMeToParticleControll::Register(r);
  ShowPathTrail::Register(r);
  GuideShowPathTrail::Register(r);
  FolowSpline::Register(r);
  FixPipicaOnCollision::Register(r);
  RaycastRider::Register(r);
  BatterFill::Register(r);
  AnimateMe::Register(r);
  BakePancake::Register(r);
  PanLevitate::Register(r);
  FlipThePancake::Register(r);
  FlipEffect::Register(r);
  ButterSlide::Register(r);
  EffectsManager::Register(r);
  GameSounds::Register(r);
  PaintHint::Register(r);
  GameManager::Register(r);
  TheWorld::Register(r);
  LevelProgression::Register(r);
  PhaseTwoPrefa::Register(r);
  TapToPlay::Register(r);
  RegisterStartHelperTypes(r);
}

}  // namespace game
