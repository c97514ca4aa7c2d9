/*
 * Holds the session state that the rest of the game reads and changes through public fields,
 * reached by the static `_Ins()`. Control leaves through the static events: LevelProgression looks
 * for its rider on `OnLevelStartedHandler`, and PhaseTwoPrefa puts the finished model in the pan
 * on `OnPhaseChangedHandler`. Those listeners then come back for details, such as `spawnlevel`,
 * `currentPancakeDataList` and `currentSpline`, so these must be right before the matching event
 * is raised.
 */
#pragma once
// The session controller of the game scene: picks the drawing of the level,
// creates the kitchen world and the drawing, holds the phase of the level
// (0 painting, 1 baking, 2 flipped), raises the game-wide events, raises the
// level on a flip, decides the bonus and stacking cadence, and leaves the
// level by reloading the scene or creating a stacking world beside it.
#include <array>
#include <string>
#include <vector>

#include "collections/ChestRoom.h"
#include "collections/Shop.h"
#include "collections/SpinWheel.h"
#include "game/GameDataClass.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"

// Used only through eng::Ref here, so a declaration is enough; a source file that calls into one
// of these includes its header itself, as LevelProgression.cpp does for UIControll.
class AdsManager;
class AnalyticsManager;
class UIControll;
class CameraZoomManagment;
namespace eng {
class Text;
}

using PhaseChanged = eng::Event<>;
using LevelFinished = eng::Event<>;
using LevelStarted = eng::Event<>;
using PaintingStarted = eng::Event<>;

class GameManager : public eng::Behaviour {
 public:
  // The numbers are written out, so reordering the names leaves MainList at 4.
  enum class ABTesting : int { Food = 0, Fruit = 1, Emoticons = 2, Pokemon = 3, MainList = 4, ColorPick = 5 };

  // Level data.
  ABTesting abTestType = ABTesting::MainList;
  float splineMoveSpeed = 0;
  bool speedRun = false;
  eng::Ref<eng::Camera> mainCam;
  eng::Ref<AdsManager> _adsManager;
  std::vector<eng::TemplateRef> theWorldsToSpawn;
  std::vector<eng::TemplateRef> syrupPancakeWorldToSpawn;
  std::vector<eng::TemplateRef> bonusWorldToSpawn;
  eng::Ref<GameDataClass> gameData;
  eng::Ref<UIControll> uIControll;
  bool playBonus = false;
  bool playSyrup = false;
  eng::Ref<ZolvoSauce::Shop> shopRef;
  eng::Ref<ZolvoSauce::SpinWheel> wheelRef;
  eng::Ref<ZolvoSauce::ChestRoom> chestRoomRef;
  eng::Ref<CameraZoomManagment> cameraZoom;
  // Set by the A/B variant.
  bool drawSplines = false;
  bool t_drawAssistOn_f_Off = true;
  // When set, PhaseTwoPrefa recolours the finished model and saves its materials, and PaintHint
  // holds the first level's hint back until a colour is picked.
  bool pickPancakeColors_AB = false;
  bool bool_straightCameraSystem = false;

  // Run-time state.
  eng::Ref<AnalyticsManager> _analyticsManager;
  std::vector<eng::Ref<eng::GameObject>> sessionWorlds;
  bool syrupLevelActive = false;
  int gamePhase = 0;
  int worldCounter = 0;
  bool gameStarted = false;
  float nextVib = 0;
  bool levelIncreased = false;
  // Parent of the finished model that PhaseTwoPrefa creates; when it is null the pan takes that
  // place.
  eng::Ref<eng::GameObject> currentSpline;
  eng::Ref<eng::GameObject> currentWorld;
  float bakingTime = 0;
  // While true, LevelProgression ignores distance events, so the progress bar stays where it was.
  bool levelFinished = false;
  // In a bonus level PhaseTwoPrefa adds no finished model and PaintHint shows no hint.
  bool bonusLevel = false;
  // Index into `currentPancakeDataList`. PhaseTwoPrefa checks it first: with four entries 3 picks
  // the last one, while 4 or -1 gives no model.
  int spawnlevel = 0;
  float levelTimer = 0;
  bool keyPickedUp = false;
  std::vector<PancakeItem> currentPancakeDataList;

  // The game-wide events; static, so they outlive a scene reload.
  static inline PhaseChanged OnPhaseChangedHandler;
  static inline PhaseChanged OnPhaseTwoStartedHandler;
  static inline PhaseChanged OnPancakeFlippedHandler;
  static inline PhaseChanged OnPhaseThreeStartedHandler;
  static inline LevelFinished OnLevelFinishedHandler;
  // LevelProgression searches the current world for its rider during this event, so that world has
  // to exist by then.
  static inline LevelStarted OnLevelStartedHandler;
  static inline PaintingStarted OnPaintingStartedHandler;

  // Null while no instance is set, so callers test the result before using it.
  static GameManager* _Ins() { return ins_.get(); }
  static void _Ins(GameManager* g) { ins_ = g; }

  int GamePhase() const { return gamePhase; }
  void GamePhase(int value);

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  void StartPhaseTwo();
  void SetupGamePhaseOne();
  void GetSpawnLevel();
  void SetupBonusLevel();
  void SetupPancakesStacking();
  eng::vec3 GetNextSpawnPosition() const;
  eng::GameObject* GetCurrentWorld() const;
  // Returned by value with a fixed size, so the caller gets its own four items whatever the level
  // index.
  std::array<PancakeItem, 4> GetCurrent4Pancakes(int levelIndex);
  void LEVELSTART();
  void OnPaintingStartedInvoker();
  void OnPankakeFlippedInvoker();
  void InitiateStartPhase3();
  eng::Sequence StartPhaseThre();
  void StartPhaseThree();
  void RestartLevel();
  void StartTheGame();
  void InvokedRestartAndLevelUp();
  void CheckChestRoom();
  void DrawAsistButton(eng::Text* buttonText);
  void TurnOnOFFVibration(int vibration);
  void DrawVibrate();
  void OnEnemyHitVibrate();
  void VibrateShopButtonClick();
  void DeleteAllSavedKeys();

  static void Register(eng::TypeRegistry& r);

 private:
  const std::vector<PancakeItem>* ListFor(ABTesting type) const;
  eng::GameObject* Spawn(const eng::TemplateRef& t, const eng::vec3& position);
  void HandOverPaths();
  void SpawnLevel(const eng::TemplateRef* drawing, const eng::TemplateRef* world, const eng::vec3& worldAt);
  void NextKitchen();
  void PayStars(int amount);
  void HandleShopSelection(ZolvoSauce::ShopSelectionEventData eventData);
  void HandleSpinWheelReward(ZolvoSauce::SpinWheelReward rewardData);
  void HandleChestReward(ZolvoSauce::ChestRewardInstance rewardData);
  // The pool comes by reference, so changes reach the caller's own vector.
  void FilterChestRoomRewards(std::vector<ZolvoSauce::ChestReward*>& rewardPool);

  static inline eng::Ref<GameManager> ins_;
  bool setUp_ = false;
};
