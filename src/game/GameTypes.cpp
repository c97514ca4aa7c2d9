/*
 * Fills the type registry with the game's components and records, one static `Register` call per
 * type, so that they can be found by the names given there. Each type describes itself, as
 * PaintHint does with its fields and PhaseTwoPrefa with a field and a method; the function here
 * only decides which types take part. Three groups come in through helper functions instead of
 * single calls: the drawing types, the tool types and the start helpers. A new type needs its
 * header above and a call below, or a place in one of those groups.
 */
#include "game/GameTypes.h"

#include "collections/ChestKey.h"
#include "collections/ChestRoom.h"
#include "collections/SelectRewardModel.h"
#include "collections/Shop.h"
#include "collections/ShopScreen.h"
#include "collections/SkinSelectors.h"
#include "collections/SpinWheel.h"
#include "collections/SpinWheelScreen.h"
#include "drawing/AddMeToParticleControll.h"
#include "drawing/BatterFill.h"
#include "drawing/DestroyParticlesOnEnemyHit.h"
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
#include "obstacles/DestroyEnemy.h"
#include "obstacles/EnemiesSelector.h"
#include "obstacles/EnemyAttackLogic.h"
#include "obstacles/EnemyMovementLogic.h"
#include "obstacles/EnemyTipManager.h"
#include "obstacles/ModularEnemyController.h"
#include "obstacles/PositionOverTime.h"
#include "obstacles/RotatingEnemySelector.h"
#include "obstacles/RotationOverTime.h"
#include "obstacles/ScaleOverTime.h"
#include "obstacles/SelectRandomEnemy.h"
#include "obstacles/SinMovement.h"
#include "phases/AnimateMe.h"
#include "phases/BakePancake.h"
#include "phases/BonusWorldManager.h"
#include "phases/ButterSlide.h"
#include "phases/ColorPickData_Last4Pancakes.h"
#include "phases/ColorPickExplosionPipa.h"
#include "phases/ColorPickHandler.h"
#include "phases/ColorPickOrderMatchupSystem.h"
#include "phases/DelayAnimationStart.h"
#include "phases/DisableProgressionSyrupWorld.h"
#include "phases/FlipEffect.h"
#include "phases/FlipThePancake.h"
#include "phases/FruitColorMatcher.h"
#include "phases/PanLevitate.h"
#include "phases/PancakeTriggerStack.h"
#include "phases/PickColorForPancake.h"
#include "phases/RenderProgressionSystem.h"
#include "phases/SpawnLast4Pancakes.h"
#include "phases/SplinesToModelMatMaper_Editor.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/ConsentRecord.h"
#include "services/ABTestManager.h"
#include "services/AdCard.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/Consent.h"
#include "services/DeveloperPanel.h"
#include "tools/ToolTypes.h"
#include "ui/ActivateFinishingParticles.h"
#include "ui/EffectsManager.h"
#include "ui/EmmitStars.h"
#include "ui/FXParticleCanvasLerp.h"
#include "ui/FinishingParticleMovement.h"
#include "ui/GameSounds.h"
#include "ui/GradingText.h"
#include "ui/LocalizationManager.h"
#include "ui/LocalizationUIText.h"
#include "ui/ProgressBarEnds.h"
#include "ui/SettingsScreen.h"
#include "ui/UIControll.h"

namespace game {

// Leaving a type out still compiles, because nothing here checks the list against the classes that
// exist; the type is then simply absent from what this function registers.
void RegisterGameTypes() {
  // Held by reference, so the calls below add to the shared registry and not to a copy.
  eng::TypeRegistry& r = eng::TypeRegistry::Get();
  // Takes no argument because it fetches the same registry itself. It adds GetPathsFromTemplate,
  // ColorPickerSPlines and SyncSplineMatControll, which do not appear in the list below, so
  // removing this call would drop all three.
  RegisterDrawingGameTypes();
  RegisterToolTypes(r);
  eng::ConsentRecord::Register(r);
  // A plain record, not a component: it has no base class and lives by value inside lists such as
  // GameManager's `currentPancakeDataList`.
  PancakeItem::Register(r);
  ZolvoSauce::ShopItemData::Register(r);
  ZolvoSauce::SpinWheelReward::Register(r);
  TextKeyValue::Register(r);
  Language::Register(r);
  // The shop, chest room and spin wheel types sit in the ZolvoSauce namespace and need the prefix,
  // while SelectRewardModel and ChestKey from the same folder are global.
  ZolvoSauce::Shop::Register(r);
  ZolvoSauce::ShopScreen::Register(r);
  ZolvoSauce::ChestRoom::Register(r);
  ZolvoSauce::SpinWheel::Register(r);
  ZolvoSauce::SpinWheelCooldown::Register(r);
  ZolvoSauce::SpinWheelScreen::Register(r);
  SelectRewardModel::Register(r);
  GameDataClass::Register(r);
  UIControll::Register(r);
  AdsManager::Register(r);
  AdCard::Register(r);
  ABTestManager::Register(r);
  ConsentToggle::Register(r);
  Consent::Register(r);
  GdprManager::Register(r);
  DeveloperPanel::Register(r);
  PipicaModelSelector::Register(r);
  PanSelector::Register(r);
  // Has no header of its own name among the includes; like PanSelector and GdprManager it is
  // declared in a header named after something else.
  KeySpawner::Register(r);
  ChestKey::Register(r);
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
  DestroyParticlesOnEnemyHit::Register(r);
  FixPipicaOnCollision::Register(r);
  RaycastRider::Register(r);
  BatterFill::Register(r);
  AnimateMe::Register(r);
  BakePancake::Register(r);
  PanLevitate::Register(r);
  FlipThePancake::Register(r);
  FlipEffect::Register(r);
  ButterSlide::Register(r);
  DisableProgressionSyrupWorld::Register(r);
  BonusWorldManager::Register(r);
  SpawnLast4Pancakes::Register(r);
  PickColorForPancake::Register(r);
  ColorPickHandler::Register(r);
  FruitColorIcons::Register(r);
  FruitColorMatcher::Register(r);
  ColorPickExplosionPipa::Register(r);
  ColorPickOrderMatchupSystem::Register(r);
  // No preprocessor condition surrounds this call, so the type is registered in every build
  // despite its suffix.
  SplinesToModelMatMaper_Editor::Register(r);
  ColorPickData_Last4Pancakes::Register(r);
  PancakeTriggerStack::Register(r);
  DelayAnimationStart::Register(r);
  RenderProgressionSystem::Register(r);
  EffectsManager::Register(r);
  GameSounds::Register(r);
  // Registers fields only. The names are strings, so renaming a C++ member does not rename its
  // registry entry, and the two have to be kept in step by hand.
  PaintHint::Register(r);
  GameManager::Register(r);
  TheWorld::Register(r);
  // Registers two methods without arguments and no fields, so the running distances are not
  // described to the registry.
  LevelProgression::Register(r);
  // Exposes `pancakeBaked`, the flag that lets the model be placed once: when it is already true,
  // `ActivateBakedModel` returns at once.
  PhaseTwoPrefa::Register(r);
  TapToPlay::Register(r);
  ModularEnemyController::Register(r);
  EnemiesSelector::Register(r);
  RotatingEnemySelector::Register(r);
  PositionOverTime::Register(r);
  RotationOverTime::Register(r);
  ScaleOverTime::Register(r);
  SinMovement::Register(r);
  EnemyMovementLogic::Register(r);
  SelectRandomEnemy::Register(r);
  DestroyEnemy::Register(r);
  EnemyAttackLogic::Register(r);
  EnemyTipManager::Register(r);
  LocalizationManager::Register(r);
  LocalizationUIText::Register(r);
  GradingText::Register(r);
  FXParticleCanvasLerp::Register(r);
  ActivateFinishingParticles::Register(r);
  FinishingParticleMovement::Register(r);
  EmmitStars::Register(r);
  SettingsScreen::Register(r);
  ProgressBarEnds::Register(r);
  // A group call like the one for the tool types; it is handed the registry instead of fetching
  // it.
  RegisterStartHelperTypes(r);
}

}  // namespace game
