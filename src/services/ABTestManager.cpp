/*
 * Turns a variant number from 0 to 7 into settings on the game manager, active canvases and a
 * camera rig. Awake publishes the instance and applies the variant the field holds at that moment;
 * changing the field later does not apply it by itself. The drop-down has its own path: a new
 * choice is stored and the level restarted, while loading reads the stored choice back and
 * translates it through a table into a variant.
 */
#include "services/ABTestManager.h"

#include "game/GameManager.h"
#include "game/SetActive.h"
#include "game/TapToPlay.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Selectable.h"
#include "ui/UIControll.h"

namespace {

// The drop-down offers six of the eight variants.
constexpr AB_Tests kDropDownVariants[] = {AB_Tests::OriginialGame,
                                          AB_Tests::OriginalGameNewCamera,
                                          AB_Tests::SnappedDrawingAssistFillOn,
                                          AB_Tests::SnappedDrawingNewCamera,
                                          AB_Tests::CollorPickingOriginalGame,
                                          AB_Tests::ColorPickOriginalNewCamera};
}  // namespace

void ABTestManager::Awake() {
  ins_ = this;
  Apply();
}

void ABTestManager::Apply() {
  const int v = static_cast<int>(aB_Tests);
  if (v < 0 || v > 7) return;  // an unknown variant touches nothing
  GameManager* gm = gameManager.get();
  // These groups overlap, so one variant can switch several features: 5 is snapped drawing with
  // colour picking on the original cameras, 7 has all three features and 0 has none.
  const bool snapped = v == 2 || v == 3 || v == 5 || v == 7;
  const bool colourPick = v >= 4;
  const bool straight = v == 1 || v == 3 || v == 6 || v == 7;
  // Snapped drawing is only ever switched on here; for the other variants the game manager keeps
  // the values it already has.
  if (gm && snapped) {
    gm->drawSplines = true;
    gm->t_drawAssistOn_f_Off = v != 2;  // the assist-fill variant draws without the assist
  }
  if (aB_Tests == AB_Tests::SnappedDrawingAssistFillOn) {
    SetActive(canvas_OriginalHoldToDraw, false);
    SetActive(canvas_newDragToDraw, true);
    if (gm)
      if (UIControll* ui = gm->uIControll.get()) ui->tapToPlay = canvas_newDragToDraw;
    // The panel that starts the game hides the prompt in force.
    if (TapToPlay* tap = engine().scene().FindObjectOfType<TapToPlay>())
      tap->tapToPlayCanvas = canvas_newDragToDraw;
  }
  if (colourPick) {
    if (gm) {
      gm->pickPancakeColors_AB = true;
      gm->abTestType = GameManager::ABTesting::ColorPick;
    }
    SetActive(canvas_ColorPickAB, true);
    if (eng::Behaviour* p = pickColorScript.get()) p->enabled(true);
  }
  // Reached by each variant that passed the range check, with false as well as true, so one rig
  // goes on and the other off.
  CameraTNewFOld(straight);
}

void ABTestManager::CameraTNewFOld(bool t_New_f_original) {
  SetActive(go_StraightCameraSystem, t_New_f_original);
  SetActive(go_OriginalCameras, !t_New_f_original);
  if (GameManager* gm = gameManager.get()) gm->bool_straightCameraSystem = t_New_f_original;
}

// Picking the entry already in force neither writes to the store nor restarts. The index is
// static, so it still holds the choice after the level has been loaded again.
void ABTestManager::SetNewTest() {
  eng::Dropdown* d = dropDownTest.get();
  if (!d || d->value() == indexOfTest) return;
  indexOfTest = d->value();
  engine().store().SetInt("ABTest", indexOfTest);
  if (GameManager* gm = gameManager.get()) gm->RestartLevel();
}

// The stored number is a position in the drop-down, not a variant: 4 gives variant 4, but 5 gives
// variant 6. A number outside 0 to 5 leaves aB_Tests as it was.
void ABTestManager::LoadNewTest() {
  indexOfTest = engine().store().GetInt("ABTest");
  if (indexOfTest >= 0 && indexOfTest <= 5) aB_Tests = kDropDownVariants[indexOfTest];
  if (eng::Dropdown* d = dropDownTest.get()) d->SetValueWithoutNotify(indexOfTest);
}

void ABTestManager::Register(eng::TypeRegistry& r) {
  // These numbers repeat the enum's values, so a new variant has to be added in both places and to
  // the range check in Apply.
  r.Enum<AB_Tests>("AB_Tests", {{"OriginialGame", 0},
                                {"OriginalGameNewCamera", 1},
                                {"SnappedDrawingAssistFillOn", 2},
                                {"SnappedDrawingNewCamera", 3},
                                {"CollorPickingOriginalGame", 4},
                                {"ColorPickSnappedDrawingAssistFillOn", 5},
                                {"ColorPickOriginalNewCamera", 6},
                                {"ColorPickSnappedNewCamera", 7}});
  r.Component<ABTestManager>("ABTestManager")
      .field("gameManager", &ABTestManager::gameManager)
      .field("aB_Tests", &ABTestManager::aB_Tests)
      .field("canvas_ColorPickAB", &ABTestManager::canvas_ColorPickAB)
      .field("go_OriginalCameras", &ABTestManager::go_OriginalCameras)
      .field("go_StraightCameraSystem", &ABTestManager::go_StraightCameraSystem)
      .field("canvas_OriginalHoldToDraw", &ABTestManager::canvas_OriginalHoldToDraw)
      .field("canvas_newDragToDraw", &ABTestManager::canvas_newDragToDraw)
      .field("pickColorScript", &ABTestManager::pickColorScript)
      .field("dropDownTest", &ABTestManager::dropDownTest)
      .method("SetTest", &ABTestManager::SetTest)
      .method("SetNewTest", &ABTestManager::SetNewTest)
      .method("LoadNewTest", &ABTestManager::LoadNewTest);
}
