#pragma once
// Switches the game into one of eight test variants when the scene is
// created: the drawing control, the colour-pick mode and the camera rig.
// The variant is the level data's; a developer drop-down can store another
// and reload the level.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

class GameManager;
namespace eng {
class Dropdown;
}

enum class AB_Tests : int {
  OriginialGame = 0,
  OriginalGameNewCamera = 1,
  SnappedDrawingAssistFillOn = 2,
  SnappedDrawingNewCamera = 3,
  CollorPickingOriginalGame = 4,
  ColorPickSnappedDrawingAssistFillOn = 5,
  ColorPickOriginalNewCamera = 6,
  ColorPickSnappedNewCamera = 7,
};

class ABTestManager : public eng::Behaviour {
 public:
  eng::Ref<GameManager> gameManager;
  AB_Tests aB_Tests = AB_Tests::OriginialGame;
  eng::Ref<eng::GameObject> canvas_ColorPickAB;
  eng::Ref<eng::GameObject> go_OriginalCameras;
  eng::Ref<eng::GameObject> go_StraightCameraSystem;
  eng::Ref<eng::GameObject> canvas_OriginalHoldToDraw;
  eng::Ref<eng::GameObject> canvas_newDragToDraw;
  eng::Ref<eng::Behaviour> pickColorScript;  // the colour-pick component, enabled by its variants
  eng::Ref<eng::Dropdown> dropDownTest;
  static inline int indexOfTest = 0;  // lives as long as the process

  static ABTestManager* _Ins() { return ins_.get(); }

  void Awake() override;
  void CameraTNewFOld(bool t_New_f_original);
  void SetTest(int test) { aB_Tests = static_cast<AB_Tests>(test); }
  void SetNewTest();
  void LoadNewTest();

  static void Register(eng::TypeRegistry& r);

 private:
  void Apply();
  static inline eng::Ref<ABTestManager> ins_;
};
