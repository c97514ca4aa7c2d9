#pragma once
// The colour choice of colour-pick mode. Lines that share a design colour
// form a group; at a group's first line three buttons offer the design
// colour and two others, at its later lines one button goes on in the
// group's colour. The rider waits for a tap at every line.
//
// Colour codes: a palette index (PancakeMaterials), or kKeepDesign (1000)
// and kGoOn (1001).
#include <array>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"

class ColorPickHandler;
class FruitColorMatcher;
class SplineRiderControll;
class TapToPlay;

class PickColorForPancake : public eng::Behaviour {
 public:
  static constexpr int kKeepDesign = 1000;
  static constexpr int kGoOn = 1001;

  // Level data.
  std::array<eng::Ref<ColorPickHandler>, 3> img_colorPickers;  // in screen order
  // Run-time state.
  std::vector<std::vector<int>> L_splinePairs;
  std::vector<int> int_splinesUsedInBatches;
  std::shared_ptr<eng::Material> mat_lastUsedMat;
  std::array<int, 3> color_ChoiceForPancake{};
  int chosenColor = 0;
  int int_currentBatch = 0;
  int int_explodeCounterStart = 0;
  eng::Ref<SplineRiderControll> splineRider;
  eng::Ref<TapToPlay> tapToPlay;
  eng::Ref<FruitColorMatcher> fruitColorMatcher;

  // A new group's buttons are on show (not raised for the first group).
  eng::Event<> OnColorDisplayHandler;

  void Start() override;

  void DelayedStart();
  void GetSplinePairs();
  void DisplayNewBatchOfColors();
  void PickColor(int colorIndex);

  static void Register(eng::TypeRegistry& r);

 private:
  // Three distinct palette indexes whose materials differ from `own`; -1
  // where the palette has run out of other colours.
  std::array<int, 3> RandomColors(const std::shared_ptr<eng::Material>& own);
  void ShowButton(int button, int code, const std::shared_ptr<eng::Material>& look);
  void HideButtons();
};
