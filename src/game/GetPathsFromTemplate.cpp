/*
 * Supplies the callbacks that attach the game's own components to a drawing's root, its line
 * objects and its finished model, and registers the three component types involved.
 */
#include "game/GetPathsFromTemplate.h"

#include "phases/AnimateMe.h"
#include "phases/ColorPickerSPlines.h"
#include "phases/SyncSplineMatControll.h"

void GetPathsFromTemplate::Register(eng::TypeRegistry& r) {
  r.Component<GetPathsFromTemplate>("GetPathsFromTemplate")
      .field("splinePaths", &GetPathsFromTemplate::splinePaths);
}

DrawingHooks DrawingGameHooks() {
  DrawingHooks h;
  // Paths are appended in the order received, which becomes the painting order that `GetPaths`
  // returns.
  h.spline.splineRoot = [](eng::GameObject& root, const std::vector<eng::SplinePath*>& paths) {
    auto* g = root.AddComponent<GetPathsFromTemplate>();
    for (eng::SplinePath* p : paths) g->splinePaths.emplace_back(p);
  };
  // The shadow colour is the line colour at 70 percent with alpha kept: red 1.0 becomes 0.7, and
  // 0.5 becomes 0.35.
  h.spline.splineLine = [](eng::GameObject& obj, eng::SplinePath&, const eng::DrawingLine& line) {
    auto* c = obj.AddComponent<ColorPickerSPlines>();
    c->splineMat = line.material;
    c->upperMainColor = line.color;
    // The shaded side of the batter ridge.
    c->lowerShadowColor =
        eng::Color(line.color.r * 0.7f, line.color.g * 0.7f, line.color.b * 0.7f, line.color.a);
  };
  h.modelRoot = [](eng::GameObject& root) {
    AnimateMe::FitFinishedModel(root);
    root.AddComponent<SyncSplineMatControll>();
  };
  return h;
}

void RegisterDrawingGameTypes() {
  eng::TypeRegistry& r = eng::TypeRegistry::Get();
  GetPathsFromTemplate::Register(r);
  ColorPickerSPlines::Register(r);
  SyncSplineMatControll::Register(r);
}
