/*
 * Runs a level from spawn to exit and pays out rewards. Set-up turns the saved level into a list
 * index, chooses a normal, bonus or stacking world and spawns it; the phase setter then starts the
 * later phases, which other components follow through events. The flip raises and saves the level,
 * and phase three either builds a stacking world in the same scene or reloads the scene. The
 * stored BonusLevel and StackingLevel flags carry the choice across that reload, and the last
 * entry of sessionWorlds is the current world.
 */
#include "game/GameManager.h"

#include "collections/SelectRewardModel.h"
#include "drawing/SplineRiderControll.h"
#include "game/CameraZoomManagment.h"
#include "game/GetPathsFromTemplate.h"
#include "game/SessionInfo.h"
#include "game/SetActive.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "ui/UIControll.h"

using eng::vec3;

namespace {
constexpr float kWorldSpacing = 30.0f;
// Seconds added to the current time when phase two starts; bakingTime is therefore a moment on the
// clock, not a duration.
constexpr float kBakingDelay = 0.9f;
constexpr float kVibrationGap = 0.15f;
}  // namespace

// ---- Lifecycle ----

void GameManager::Awake() {
  if (!drawSplines) {
    if (CameraZoomManagment* z = cameraZoom.get()) z->enabled(false);
    // The straight rig has line zooms of its own.
    for (CameraZoomManagment* z : scene()->FindObjectsOfType<CameraZoomManagment>(true)) z->enabled(false);
  }
  // Has to be set before SetupGamePhaseOne, which sends the level start through _Ins() and would
  // skip it if there were no instance.
  _Ins(this);
  levelIncreased = false;
  sessionWorlds.clear();
  if (eng::GameObject* a = scene()->FindWithTag("Analytics"))
    _analyticsManager = a->GetComponent<AnalyticsManager>();
  if (auto* shop = shopRef.get()) shop->OnSelectedItemChanged.Add(this, &GameManager::HandleShopSelection);
  if (auto* room = chestRoomRef.get()) {
    room->OnChestOpened.Add(this, &GameManager::HandleChestReward);
    room->FilterRewardsCallback.Add(this, &GameManager::FilterChestRoomRewards);
  }
  if (auto* wheel = wheelRef.get()) wheel->OnSpinFinished.Add(this, &GameManager::HandleSpinWheelReward);
}

// The latch keeps a later disable and enable from spawning a second level. Set-up reads the saved
// level and kitchen, so the game data must have been loaded by now.
void GameManager::OnEnable() {
  if (setUp_) return;
  setUp_ = true;
  SetupGamePhaseOne();
}

// SetupGamePhaseOne sets the timer back to 0, so a stacking world built in the same scene goes on
// with the running time.
void GameManager::Update() { levelTimer += time().deltaTime(); }

// ---- Phases ----

void GameManager::GamePhase(int value) {
  // While syrupLevelActive is set, phase changes are ignored altogether, and the set-up methods
  // likewise leave gamePhase as it is.
  if (syrupLevelActive) return;
  // Stored before any event goes out: CameraZoomManagment::NoZoomLastSpline reads the phase from
  // its listener and does nothing while it is still 0.
  gamePhase = value;
  // The value counts from 0 and the method names from one, so 1 starts phase two at once and 2
  // starts phase three after a second. Other values are just stored.
  if (value == 2)
    Invoke("StartPhaseThree", 1.0f);
  else if (value == 1)
    StartPhaseTwo();
}

// bakingTime is set before the events, so a listener can already read it.
void GameManager::StartPhaseTwo() {
  bakingTime = time().time() + kBakingDelay;
  OnPhaseChangedHandler.Invoke();
  OnPhaseTwoStartedHandler.Invoke();
}

// ---- Level set-up ----

void GameManager::GetSpawnLevel() {
  GameDataClass* data = gameData.get();
  const int n = data ? static_cast<int>(data->SplinePancakeItems.size()) : 0;
  const int level = data ? data->Level() : 0;
  spawnlevel = level;
  // With 12 entries, levels 0 to 7 use the entry of their own number. After that the period is 7:
  // level 8 gives 1 + 0 % 7 = 1, level 14 gives 7, and level 15 is back at 1. The early return
  // also keeps the left side of the remainder from going negative for levels of 0 and up.
  if (level <= n - 5) return;
  // Past the first levels the entries repeat from 1, N - 5 of them a round,
  // for as long as the player goes on; a list of five or fewer repeats all
  // but entry 0. 64-bit, so that no saved level overflows the sum.
  const long long period = n > 5 ? n - 5 : n - 1;
  // A list with one entry or none has nothing to repeat. Leaving here also avoids a remainder by
  // zero.
  if (period <= 0) {
    spawnlevel = 0;
    return;
  }
  spawnlevel = static_cast<int>(1 + (static_cast<long long>(level) - n + 4) % period);
}

// Returns a pointer into the game data, not a copy. It is null without game data or for a value
// outside the enum, and SetupGamePhaseOne then keeps the list it already had.
const std::vector<PancakeItem>* GameManager::ListFor(ABTesting type) const {
  GameDataClass* d = gameData.get();
  if (!d) return nullptr;
  switch (type) {
    case ABTesting::Food:
      return &d->SplinePancakeItemsFood;
    case ABTesting::Fruit:
      return &d->SplinePancakeItemsFruits;
    case ABTesting::Emoticons:
      return &d->SplinePancakeItemsEmoticons;
    case ABTesting::Pokemon:
      return &d->SplinePancakeItemsPokemons;
    case ABTesting::MainList:
      return &d->SplinePancakeItems;
    case ABTesting::ColorPick:
      return &d->SplinePancakeItemsColorPickAB_Test;
  }
  return nullptr;
}

// Returns the group of four that holds the given index: index 6 starts at 6 - 6 % 4 = 4 and gives
// entries 4 to 7. A negative index gives four empty items.
std::array<PancakeItem, 4> GameManager::GetCurrent4Pancakes(int levelIndex) {
  std::array<PancakeItem, 4> four{};
  if (levelIndex < 0) return four;
  const int start = levelIndex - levelIndex % 4;
  for (int i = 0; i < 4; ++i) {
    const size_t at = static_cast<size_t>(start + i);
    // Past the end of the list the slot stays empty.
    if (at >= currentPancakeDataList.size()) continue;
    // Stamps the position into the working list as well as into the returned copy; the authored
    // list in the game data is not touched.
    currentPancakeDataList[at].pancakeIndex = start + i;
    four[static_cast<size_t>(i)] = currentPancakeDataList[at];
  }
  return four;
}

// An empty template gives null instead of an object. The new object takes this manager's local
// rotation.
eng::GameObject* GameManager::Spawn(const eng::TemplateRef& t, const eng::vec3& position) {
  if (!t) return nullptr;
  return eng::Instantiate(*t.get(), position, transform().localRotation());
}

// Connects the two halves of a level: the rider found in the current world gets the paths of the
// current drawing. If any part is missing, the rider's paths stay as they were.
void GameManager::HandOverPaths() {
  eng::GameObject* world = currentWorld.get();
  eng::GameObject* drawing = currentSpline.get();
  if (!world || !drawing) return;
  auto* rider = world->GetComponentInChildren<SplineRiderControll>();
  auto* paths = drawing->GetComponent<GetPathsFromTemplate>();
  if (rider && paths) rider->splinePaths = paths->GetPaths();
}

// The drawing comes first: the world's rider sets itself up from it while
// the world is being created.
void GameManager::SpawnLevel(const eng::TemplateRef* drawing, const eng::TemplateRef* world,
                             const eng::vec3& worldAt) {
  if (drawing) currentSpline = Spawn(*drawing, GetNextSpawnPosition());
  if (world) currentWorld = Spawn(*world, worldAt);
  HandOverPaths();
  // GetCurrentWorld returns the last entry, so this push is what makes the new world the current
  // one.
  if (currentWorld) sessionWorlds.push_back(currentWorld);
}

// Written once, already wrapped, so the store never holds a kitchen past the list.
void GameManager::NextKitchen() {
  GameDataClass* data = gameData.get();
  if (!data) return;
  // With three kitchens the saved value runs 0, 1, 2, 0. With an empty list it is set to 0.
  const int next = data->CurrentKitchen() + 1;
  data->CurrentKitchen(next >= static_cast<int>(theWorldsToSpawn.size()) ? 0 : next);
}

// The order matters: the index is computed first, the list is copied and padded next, and the
// group of four is taken from the padded list before any world is spawned, so that objects created
// with the world can already read it.
void GameManager::SetupGamePhaseOne() {
  levelTimer = 0;
  GetSpawnLevel();
  if (!syrupLevelActive) gamePhase = 0;
  levelIncreased = false;
  // A copy, so that the padding below and the index stamping in GetCurrent4Pancakes leave the
  // authored lists alone.
  if (const auto* list = ListFor(abTestType)) currentPancakeDataList = *list;
  // The index comes from the main list; a shorter A/B list repeats itself up
  // to the main list's length so that every level has its drawing.
  if (GameDataClass* d = gameData.get()) {
    const size_t n = currentPancakeDataList.size(), main = d->SplinePancakeItems.size();
    // With 3 A/B entries and 10 main entries, slots 3 to 9 get entries 0, 1, 2, 0, 1, 2, 0. An
    // empty list stays empty, which also avoids i % 0. push_back may take an element of its own
    // vector even when it has to reallocate.
    for (size_t i = n; n > 0 && i < main; ++i)
      currentPancakeDataList.push_back(currentPancakeDataList[i % n]);
  }
  GameDataClass* data = gameData.get();
  if (data) data->current4Pancakes = GetCurrent4Pancakes(spawnlevel);
  // A saved kitchen that is not one of ours (an edited or foreign store)
  // would leave the level without a world.
  const int kitchens = static_cast<int>(theWorldsToSpawn.size());
  if (data && kitchens > 0 && (data->CurrentKitchen() < 0 || data->CurrentKitchen() >= kitchens)) {
    eng::Log::Warning("saved game: \"CurrentKitchen\" was " + std::to_string(data->CurrentKitchen()) +
                      ", out of range 0 to " + std::to_string(kitchens - 1) + "; using 0");
    data->CurrentKitchen(0);
  }
  // The bonus flag goes up before the bonus world is made: the world reads it
  // while it is created, to leave its order papers alone.
  if (playBonus) {
    // playBonus and playSyrup force their world whatever the saved flags say. Both branches return
    // before the LEVELSTART call at the end.
    bonusLevel = true;
    SetupBonusLevel();
    return;
  }
  if (playSyrup) {
    SetupPancakesStacking();
    return;
  }
  // A stored BonusLevel of 0 means that a bonus world is due. The spawnlevel test keeps entry 0 a
  // normal level even then, and without game data the normal branch runs as well.
  if (!data || data->BonusLevel() != 0 || spawnlevel <= 0) {
    // An index outside its list turns into a null pointer, which SpawnLevel skips, so the drawing
    // and the world can each be absent without an invalid access.
    const bool drawn = spawnlevel >= 0 && static_cast<size_t>(spawnlevel) < currentPancakeDataList.size();
    const bool known = data && data->CurrentKitchen() >= 0 &&
                       static_cast<size_t>(data->CurrentKitchen()) < theWorldsToSpawn.size();
    SpawnLevel(drawn ? &currentPancakeDataList[static_cast<size_t>(spawnlevel)].splinePancake : nullptr,
               known ? &theWorldsToSpawn[static_cast<size_t>(data->CurrentKitchen())] : nullptr, vec3(0));
    if (data) {
      // Marks both extra worlds as not due. OnPankakeFlippedInvoker tests for BonusLevel 1 before
      // it sets the pair back to 0.
      data->BonusLevel(1);
      data->StackingLevel(1);
    }
    bonusLevel = false;
  } else {
    bonusLevel = true;
    SetupBonusLevel();
  }
  levelFinished = false;
  // Comes last, so that listeners find the world spawned, its paths handed over and levelFinished
  // false.
  if (GameManager* ins = _Ins()) ins->LEVELSTART();
}

void GameManager::SetupBonusLevel() {
  levelFinished = false;
  GameDataClass* data = gameData.get();
  const eng::TemplateRef* drawing = nullptr;
  if (data && !data->SplineSyrupItems.empty()) {
    // The result is used directly as an index, so Range must leave out its upper bound. The empty
    // check above guarantees at least one entry to pick.
    const int pick = engine().random().Range(0, static_cast<int>(data->SplineSyrupItems.size()));
    drawing = &data->SplineSyrupItems[static_cast<size_t>(pick)].splinePancake;
  }
  SpawnLevel(drawing, bonusWorldToSpawn.empty() ? nullptr : &bonusWorldToSpawn[0], vec3(0));
}

void GameManager::SetupPancakesStacking() {
  // Does not affect the world spawned below, which comes from syrupPancakeWorldToSpawn. The new
  // kitchen is stored now and read when SetupGamePhaseOne next builds a normal level.
  NextKitchen();
  levelFinished = false;
  if (!syrupLevelActive) gamePhase = 0;
  // The stacking world brings its own content: no drawing, no paths.
  if (!syrupPancakeWorldToSpawn.empty()) {
    currentWorld = Spawn(syrupPancakeWorldToSpawn[0], GetNextSpawnPosition());
    if (currentWorld) sessionWorlds.push_back(currentWorld);
  }
  if (GameDataClass* data = gameData.get()) data->StackingLevel(0);
}

// Worlds line up along x: a worldCounter of 0 gives the origin and 2 gives x = 60.
eng::vec3 GameManager::GetNextSpawnPosition() const { return {worldCounter * kWorldSpacing, 0, 0}; }

// Null until a first world has been spawned, so callers have to check.
eng::GameObject* GameManager::GetCurrentWorld() const {
  return sessionWorlds.empty() ? nullptr : sessionWorlds.back().get();
}

void GameManager::LEVELSTART() {
  OnLevelStartedHandler.Invoke();
  if (AnalyticsManager* a = _analyticsManager.get()) a->Track_Analytic_Level_Started();
}

void GameManager::OnPaintingStartedInvoker() { OnPaintingStartedHandler.Invoke(); }

// ---- Flip, level-up and leaving ----

void GameManager::OnPankakeFlippedInvoker() {
  // Goes out on every call, while the part after the latch runs once until Awake or
  // SetupGamePhaseOne clears levelIncreased. A second flip in the same level therefore cannot
  // raise the level twice.
  OnPancakeFlippedHandler.Invoke();
  if (levelIncreased) return;
  // Tracked while the game data still holds the level that was just played.
  if (AnalyticsManager* a = _analyticsManager.get()) a->Track_Analytic_LeveledUp();
  levelIncreased = true;
  GameDataClass* data = gameData.get();
  if (data) {
    data->level.value += 1;
    data->SaveGame();
  }
  // Recomputed from the raised level, because the test below must look at the coming entry and not
  // at the one just finished.
  GetSpawnLevel();
  levelFinished = true;
  // Tests the wrapped index, not the level. Going from level 3 to 4 makes a bonus due; with 12
  // entries level 11 does so too, as its index is 1 + 3 % 7 = 4, but level 12, with index 5, does
  // not. The lower limit rules out index 0, which is also divisible by four.
  if (data && spawnlevel % 4 == 0 && data->BonusLevel() == 1 && spawnlevel >= 2) {
    data->BonusLevel(0);
    data->StackingLevel(0);
  }
  OnLevelFinishedHandler.Invoke();
  // Added after the event, so a listener that reads ChestKeys during it does not yet see this
  // level's key.
  if (keyPickedUp && data) data->ChestKeys(data->ChestKeys() + 1);
}

void GameManager::InitiateStartPhase3() { StartCoroutine("StartPhaseThre"); }

// The slower way into phase three: it waits 3 s, against the 1 s used by GamePhase(2), and leaves
// gamePhase unchanged.
eng::Sequence GameManager::StartPhaseThre() {
  co_await eng::WaitSeconds{3.0f};
  StartPhaseThree();
}

void GameManager::StartPhaseThree() {
  eng::Log::Info("#ads test Phase three start");
  GetSpawnLevel();
  // Both events go out while the finished world is still the current one. A listener that needs
  // the next world has to wait, as CameraManagment does.
  OnPhaseChangedHandler.Invoke();
  OnPhaseThreeStartedHandler.Invoke();
  GameDataClass* data = gameData.get();
  // The stacking world needs an index that is a positive multiple of four, no bonus due and
  // StackingLevel at 0. In all other cases the scene is reloaded, and a due bonus is then picked
  // up by SetupGamePhaseOne.
  if (data && spawnlevel % 4 == 0 && spawnlevel >= 1 && data->BonusLevel() == 1 &&
      data->StackingLevel() == 0) {
    if (UIControll* ui = uIControll.get()) SetActive(ui->bonusCanvas, false);
    // Raised before the set-up call, which takes its spawn position from the counter. Otherwise
    // the stacking world would land on the spot of the finished one.
    ++worldCounter;
    SetupPancakesStacking();
  } else {
    engine().LoadScene(0);
    levelFinished = false;
  }
}

void GameManager::RestartLevel() {
  engine().LoadScene(0);
  levelFinished = false;
}

void GameManager::StartTheGame() {
  SessionInfo::IsNewSession = 1;
  levelFinished = false;
}

// Spawns into the running scene instead of reloading it, and leaves the saved level as it is. The
// drawing is the first syrup entry, not a random one as in SetupBonusLevel. SetupGamePhaseOne is
// not involved, so the start event and its analytics are sent from here.
void GameManager::InvokedRestartAndLevelUp() {
  eng::Log::Info("Restart level start");
  NextKitchen();
  if (!syrupLevelActive) gamePhase = 0;
  GameDataClass* data = gameData.get();
  SpawnLevel(data && !data->SplineSyrupItems.empty() ? &data->SplineSyrupItems[0].splinePancake : nullptr,
             syrupPancakeWorldToSpawn.empty() ? nullptr : &syrupPancakeWorldToSpawn[0],
             GetNextSpawnPosition());
  OnLevelStartedHandler.Invoke();
  if (AnalyticsManager* a = _analyticsManager.get()) a->Track_Analytic_Level_Started();
}

// ---- Rewards ----

void GameManager::PayStars(int amount) {
  if (GameDataClass* data = gameData.get()) data->StarsCount(data->StarsCount() + amount);
  // The StarsCount setter has already refreshed the count in the shop; this call updates the
  // separate stars display.
  if (UIControll* ui = uIControll.get()) ui->UpdateStarsDisplay();
}

// The first character of the id decides: "32" is stored as the pan, "12" as the item. An empty id
// takes the item path.
void GameManager::HandleShopSelection(ZolvoSauce::ShopSelectionEventData eventData) {
  GameDataClass* data = gameData.get();
  if (!data) return;
  const std::string& name = eventData.ItemData.itemName;
  if (!name.empty() && name[0] == '3')
    data->ChosenPan(name);
  else
    data->ChosenItem(name);
}

// A "Pen" reward ignores the amount, and a name that is not known pays nothing and is logged.
void GameManager::HandleSpinWheelReward(ZolvoSauce::SpinWheelReward rewardData) {
  if (rewardData.name == "Pen") {
    if (auto* shop = shopRef.get()) shop->InstaUnlockRandomItem(0);
  } else if (rewardData.name == "Stars") {
    PayStars(rewardData.amount);
  } else {
    eng::Log::Error("Unknown wheel reward.");
  }
}

void GameManager::HandleChestReward(ZolvoSauce::ChestRewardInstance rewardData) {
  GameDataClass* data = gameData.get();
  const std::string& name = rewardData.name;
  if (name.rfind("Pen", 0) == 0) {
    // The item id follows the prefix: "Pen07" unlocks and selects "07".
    const std::string item = name.substr(3);
    int itemId = -1, pageId = -1;
    if (auto* shop = shopRef.get()) {
      shop->GetIdsByName(item, itemId, pageId);
      shop->UnlockItem(itemId, pageId);
    }
    // Selects the item as well as owning it: the setter stores the choice, marks the id as owned
    // and raises OnChosenItemChanged.
    if (data) data->ChosenItem(item);
    if (UIControll* ui = uIControll.get()) {
      if (eng::GameObject* screen = ui->rewardItemsCanvas.get()) {
        // Set before the screen is activated, so that code run by the activation already sees
        // where the reward came from.
        if (auto* model = screen->GetComponent<SelectRewardModel>()) model->isChestRoomReward = true;
        screen->SetActive(true);
      }
    }
  } else if (name == "Stars") {
    PayStars(rewardData.amount);
  } else {
    eng::Log::Error("Unknown chest room reward (" + name + ").");
  }
}

void GameManager::FilterChestRoomRewards(std::vector<ZolvoSauce::ChestReward*>& rewardPool) {
  auto* shop = shopRef.get();
  // The pool stays whole without a shop or while something is still locked. Once nothing is left
  // to unlock, pens are removed so that the draw cannot land on one.
  if (!shop || shop->LockedItemsCount(0) != 0) return;
  std::erase_if(rewardPool, [](const ZolvoSauce::ChestReward* r) { return r->name == "Pen"; });
}

void GameManager::CheckChestRoom() {
  GameDataClass* data = gameData.get();
  // Opens from three keys on. All keys are spent below, so a count of 4 also goes to 0 and nothing
  // carries over.
  if (!data || data->ChestKeys() <= 2) return;
  UIControll* ui = uIControll.get();
  if (ui) SetActive(ui->chestRoomCanvas, true);
  if (auto* room = chestRoomRef.get()) room->StartChestRoom();
  data->ChestKeys(0);
  if (ui) {
    // Swaps the open button for the plain continue button, now that the keys are used up.
    SetActive(ui->levelFinishCanvasOpenChestRoomButton, false);
    SetActive(ui->levelFInishedNoRewardContinueButton, true);
  }
}

// ---- Controls and haptics ----

void GameManager::DrawAsistButton(eng::Text* buttonText) {
  t_drawAssistOn_f_Off = !t_drawAssistOn_f_Off;
  if (buttonText) buttonText->text = t_drawAssistOn_f_Off ? "AssistOn" : "AssistOFF";
}

void GameManager::TurnOnOFFVibration(int vibration) {
  // Expects 0 or 1, the range LoadGame applies to this value on the next start.
  if (GameDataClass* data = gameData.get()) data->HAPTIC_1ON_0OFF(vibration);
}

void GameManager::DrawVibrate() {
  const float now = time().time();
  if (now > nextVib) {
    nextVib = now + kVibrationGap;
    eng::ServiceSet::Get().haptics->Play(eng::HapticKind::LightImpact);
  }
}

void GameManager::OnEnemyHitVibrate() { eng::ServiceSet::Get().haptics->Play(eng::HapticKind::HeavyImpact); }

void GameManager::VibrateShopButtonClick() {
  eng::ServiceSet::Get().haptics->Play(eng::HapticKind::Selection);
}

// Clears the store but not the values GameDataClass holds in memory; a setter called afterwards
// writes its key again.
void GameManager::DeleteAllSavedKeys() { engine().store().DeleteAll(); }

// Invoke and StartCoroutine are given method names as text, among them "StartPhaseThree" and the
// shorter "StartPhaseThre". Renaming a method means changing its entry here and those strings
// together.
void GameManager::Register(eng::TypeRegistry& r) {
  r.Enum<ABTesting>(
      "ABTesting",
      {{"Food", 0}, {"Fruit", 1}, {"Emoticons", 2}, {"Pokemon", 3}, {"MainList", 4}, {"ColorPick", 5}});
  r.Component<GameManager>("GameManager")
      .field("abTestType", &GameManager::abTestType)
      .field("splineMoveSpeed", &GameManager::splineMoveSpeed)
      .field("speedRun", &GameManager::speedRun)
      .field("mainCam", &GameManager::mainCam)
      .field("_adsManager", &GameManager::_adsManager)
      .field("theWorldsToSpawn", &GameManager::theWorldsToSpawn)
      .field("syrupPancakeWorldToSpawn", &GameManager::syrupPancakeWorldToSpawn)
      .field("bonusWorldToSpawn", &GameManager::bonusWorldToSpawn)
      .field("gameData", &GameManager::gameData)
      .field("uIControll", &GameManager::uIControll)
      .field("playBonus", &GameManager::playBonus)
      .field("playSyrup", &GameManager::playSyrup)
      .field("shopRef", &GameManager::shopRef)
      .field("wheelRef", &GameManager::wheelRef)
      .field("chestRoomRef", &GameManager::chestRoomRef)
      .field("cameraZoom", &GameManager::cameraZoom)
      .field("drawSplines", &GameManager::drawSplines)
      .field("t_drawAssistOn_f_Off", &GameManager::t_drawAssistOn_f_Off)
      .field("pickPancakeColors_AB", &GameManager::pickPancakeColors_AB)
      .field("bool_straightCameraSystem", &GameManager::bool_straightCameraSystem)
      .field("syrupLevelActive", &GameManager::syrupLevelActive)
      .field("worldCounter", &GameManager::worldCounter)
      .method("StartPhaseTwo", &GameManager::StartPhaseTwo)
      .method("SetupGamePhaseOne", &GameManager::SetupGamePhaseOne)
      .method("SetupBonusLevel", &GameManager::SetupBonusLevel)
      .method("SetupPancakesStacking", &GameManager::SetupPancakesStacking)
      .method("LEVELSTART", &GameManager::LEVELSTART)
      .method("OnPaintingStartedInvoker", &GameManager::OnPaintingStartedInvoker)
      .method("OnPankakeFlippedInvoker", &GameManager::OnPankakeFlippedInvoker)
      .method("InitiateStartPhase3", &GameManager::InitiateStartPhase3)
      .method("StartPhaseThre", &GameManager::StartPhaseThre)
      .method("StartPhaseThree", &GameManager::StartPhaseThree)
      .method("RestartLevel", &GameManager::RestartLevel)
      .method("StartTheGame", &GameManager::StartTheGame)
      .method("InvokedRestartAndLevelUp", &GameManager::InvokedRestartAndLevelUp)
      .method("CheckChestRoom", &GameManager::CheckChestRoom)
      .method("DrawAsistButton", &GameManager::DrawAsistButton)
      .method("TurnOnOFFVibration", &GameManager::TurnOnOFFVibration)
      .method("DrawVibrate", &GameManager::DrawVibrate)
      .method("OnEnemyHitVibrate", &GameManager::OnEnemyHitVibrate)
      .method("VibrateShopButtonClick", &GameManager::VibrateShopButtonClick)
      .method("DeleteAllSavedKeys", &GameManager::DeleteAllSavedKeys);
}
