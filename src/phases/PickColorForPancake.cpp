/*
 * Groups a drawing's lines by paint material and offers colours as the rider reaches each line.
 * Outside colour-pick mode Start does nothing; otherwise DelayedStart runs half a second later,
 * subscribes to the rider's events, finds the rider, builds the groups and shows the first
 * buttons. After that, rider events lead to DisplayNewBatchOfColors and taps lead to PickColor.
 * int_currentBatch indexes L_splinePairs and moves on once per group, so the groups must stay in
 * the order of their first lines.
 */
#include "phases/PickColorForPancake.h"

#include <algorithm>

#include "drawing/SplineRiderControll.h"
#include "game/GameDataClass.h"
#include "game/GameManager.h"
#include "game/TapToPlay.h"
#include "phases/ColorPickHandler.h"
#include "phases/ColorPickerSPlines.h"
#include "phases/FruitColorMatcher.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"

namespace {
const std::vector<std::shared_ptr<eng::Material>>& Palette() {
  // The function returns a reference, so the empty case needs a vector that outlives the call.
  static const std::vector<std::shared_ptr<eng::Material>> none;
  GameManager* gm = GameManager::_Ins();
  GameDataClass* data = gm ? gm->gameData.get() : nullptr;
  return data ? data->PancakeMaterials : none;
}

int IndexOf(const std::shared_ptr<eng::Material>& m) {
  GameManager* gm = GameManager::_Ins();
  GameDataClass* data = gm ? gm->gameData.get() : nullptr;
  return data ? data->PancakeMaterialIndex(m) : -1;
}

// Returns null for a line out of range, a missing path or a path without a ColorPickerSPlines, so
// callers can pass in a counter unchecked.
std::shared_ptr<eng::Material> LineMat(const SplineRiderControll& rider, int line) {
  if (line < 0 || static_cast<size_t>(line) >= rider.splinePaths.size()) return nullptr;
  eng::SplinePath* p = rider.splinePaths[static_cast<size_t>(line)].get();
  ColorPickerSPlines* pick = p ? p->GetComponent<ColorPickerSPlines>() : nullptr;
  return pick ? pick->splineMat : nullptr;
}
}  // namespace

void PickColorForPancake::Start() {
  GameManager* gm = GameManager::_Ins();
  if (!gm || !gm->pickPancakeColors_AB) return;
  L_splinePairs.clear();
  tapToPlay = scene()->FindObjectOfType<TapToPlay>();
  fruitColorMatcher = GetComponent<FruitColorMatcher>();
  Invoke("DelayedStart", 0.5f);
}

void PickColorForPancake::DelayedStart() {
  color_ChoiceForPancake = {0, 0, 0};
  int_splinesUsedInBatches.clear();
  Listen(SplineRiderControll::OnSplineChangedHandler, &PickColorForPancake::DisplayNewBatchOfColors);
  Listen(SplineRiderControll::OnLastHandler, &PickColorForPancake::DisplayNewBatchOfColors);
  // The rider of the world in play; a scene holds one world at a time.
  splineRider = nullptr;
  if (GameManager* gm = GameManager::_Ins())
    if (eng::GameObject* world = gm->GetCurrentWorld())
      splineRider = world->GetComponentInChildren<SplineRiderControll>();
  // Used when there is no current world or it holds no rider.
  if (!splineRider) splineRider = scene()->FindObjectOfType<SplineRiderControll>();
  // Must come before the first display, which needs the groups to tell whether a line starts one.
  GetSplinePairs();
  DisplayNewBatchOfColors();
}

// Runs before any pick can recolour a line. Grouping again after a recolouring could merge lines
// whose design colours differ.
void PickColorForPancake::GetSplinePairs() {
  L_splinePairs.clear();
  int_splinesUsedInBatches.clear();
  SplineRiderControll* rider = splineRider.get();
  if (!rider) return;
  const int n = static_cast<int>(rider->splinePaths.size());
  auto used = [&](int i) {
    return std::find(int_splinesUsedInBatches.begin(), int_splinesUsedInBatches.end(), i) !=
           int_splinesUsedInBatches.end();
  };
  // Takes the first line not yet grouped and gathers the later ones with the same material object.
  // Materials A, B, A, C, B give the groups {0, 2}, {1, 4} and {3}.
  for (int i = 0; i < n; ++i) {
    if (used(i)) continue;
    mat_lastUsedMat = LineMat(*rider, i);
    std::vector<int> group{i};
    int_splinesUsedInBatches.push_back(i);
    for (int j = i + 1; j < n; ++j)
      if (!used(j) && LineMat(*rider, j) == mat_lastUsedMat) {
        group.push_back(j);
        int_splinesUsedInBatches.push_back(j);
      }
    L_splinePairs.push_back(std::move(group));
  }
}

void PickColorForPancake::DisplayNewBatchOfColors() {
  SplineRiderControll* rider = splineRider.get();
  if (!rider) return;
  const int c = rider->splineCounter;
  const std::shared_ptr<eng::Material> own = LineMat(*rider, c);
  // Members are added in rising order, so the front of a group is its first line.
  const bool startsGroup =
      std::any_of(L_splinePairs.begin(), L_splinePairs.end(),
                  [c](const std::vector<int>& g) { return !g.empty() && g.front() == c; });
  const auto& palette = Palette();
  auto material = [&](int i) {
    return i >= 0 && static_cast<size_t>(i) < palette.size() ? palette[static_cast<size_t>(i)] : nullptr;
  };
  if (startsGroup) {
    if (int_explodeCounterStart > 0) OnColorDisplayHandler.Invoke();
    ++int_explodeCounterStart;
    const std::array<int, 3> random = RandomColors(own);
    // The button shows the design colour but carries kKeepDesign rather than a palette index, so
    // that PickColor leaves the lines as they are.
    ShowButton(0, kKeepDesign, own);
    for (int b = 1; b <= 2; ++b) {
      if (random[static_cast<size_t>(b)] >= 0)
        ShowButton(b, random[static_cast<size_t>(b)], material(random[static_cast<size_t>(b)]));
      else  // a palette too small for this line: fewer choices, never a wrong one
        ShowButton(b, -1, nullptr);
    }
    // Holds palette indexes, not button codes, because the fruit matcher looks them up in the
    // palette. With the design colour at index 4 and draws of 7 and 2 this is {4, 7, 2}, while
    // button 0 carries 1000.
    color_ChoiceForPancake = {IndexOf(own), random[1], random[2]};
  } else {
    HideButtons();
    ShowButton(1, kGoOn, own);
    // The middle slot belongs to the one visible button; the zeros stand for the two hidden ones.
    color_ChoiceForPancake = {0, IndexOf(own), 0};
  }
  if (FruitColorMatcher* f = fruitColorMatcher.get())
    f->SetMatchingFruit({color_ChoiceForPancake.begin(), color_ChoiceForPancake.end()});
}

std::array<int, 3> PickColorForPancake::RandomColors(const std::shared_ptr<eng::Material>& own) {
  // Drawing again whenever the own colour comes up is a draw among the others.
  const auto& palette = Palette();
  std::vector<int> left;
  for (size_t i = 0; i < palette.size(); ++i)
    if (palette[i] != own) left.push_back(static_cast<int>(i));
  // Only the second and third are shown: they are drawn first, so a short
  // palette still fills the buttons.
  std::array<int, 3> out{-1, -1, -1};
  for (size_t slot : {1u, 2u, 0u}) {
    if (left.empty()) break;
    // Each drawn entry leaves the list, which keeps the three results distinct. With only two
    // other colours, slots 1 and 2 get them and slot 0 stays -1.
    const int k = engine().random().Range(0, static_cast<int>(left.size()));
    out[slot] = left[static_cast<size_t>(k)];
    left.erase(left.begin() + k);
  }
  return out;
}

void PickColorForPancake::ShowButton(int button, int code, const std::shared_ptr<eng::Material>& look) {
  ColorPickHandler* h = img_colorPickers[static_cast<size_t>(button)].get();
  if (!h) return;
  h->AssignMaterial(code);
  // Without a look the button keeps its previous colour.
  if (auto* img = h->GetComponent<eng::Image>(); img && look) img->color = look->color;
  // Only a negative code hides the button; 1000 and 1001 are not palette indexes but still show
  // it.
  h->gameObject()->SetActive(code >= 0);
}

void PickColorForPancake::HideButtons() {
  for (auto& b : img_colorPickers)
    if (ColorPickHandler* h = b.get()) h->gameObject()->SetActive(false);
}

void PickColorForPancake::PickColor(int colorIndex) {
  if (TapToPlay* t = tapToPlay.get()) t->ColorPickStartGame();
  SplineRiderControll* rider = splineRider.get();
  if (rider) {
    // Set for every code, since the rider waits for a tap even at lines that only go on.
    rider->bool_colorSelected = true;
    rider->resetByLettingGo = false;
  }
  HideButtons();
  if (colorIndex == kGoOn) return;
  // Keeping the design colour skips the recolouring but still counts the group as decided below.
  if (colorIndex != kKeepDesign) {
    // The whole group is recoloured at once, so its later lines need no choice of their own.
    chosenColor = colorIndex;
    if (rider && int_currentBatch >= 0 && static_cast<size_t>(int_currentBatch) < L_splinePairs.size())
      rider->SetNewColor(chosenColor, L_splinePairs[static_cast<size_t>(int_currentBatch)]);
  }
  ++int_currentBatch;
}

void PickColorForPancake::Register(eng::TypeRegistry& r) {
  r.Component<PickColorForPancake>("PickColorForPancake")
      .field("img_colorPickers", &PickColorForPancake::img_colorPickers)
      .field("L_splinePairs", &PickColorForPancake::L_splinePairs)
      .field("int_splinesUsedInBatches", &PickColorForPancake::int_splinesUsedInBatches)
      .field("mat_lastUsedMat", &PickColorForPancake::mat_lastUsedMat)
      .field("color_ChoiceForPancake", &PickColorForPancake::color_ChoiceForPancake)
      .field("chosenColor", &PickColorForPancake::chosenColor)
      .field("int_currentBatch", &PickColorForPancake::int_currentBatch)
      .field("int_explodeCounterStart", &PickColorForPancake::int_explodeCounterStart)
      .field("splineRider", &PickColorForPancake::splineRider)
      .field("tapToPlay", &PickColorForPancake::tapToPlay)
      .field("fruitColorMatcher", &PickColorForPancake::fruitColorMatcher)
      .method("DelayedStart", &PickColorForPancake::DelayedStart)
      .method("GetSplinePairs", &PickColorForPancake::GetSplinePairs)
      .method("DisplayNewBatchOfColors", &PickColorForPancake::DisplayNewBatchOfColors)
      .method("PickColor", &PickColorForPancake::PickColor);
}
