#pragma once
// On every finished pancake model: gives the model's parts the colours the
// player chose for their lines, through the link between model parts and
// lines that SplinesToModelMatMaper_Editor worked out at level start (kept
// in GameDataClass). Each model claims `_Ins` when it is created, and the
// bake runs the sync right after, so `_Ins` is always the model just made.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/spline/SplinePath.h"

class SyncSplineMatControll : public eng::Behaviour {
 public:
  // Slot codes of the link: below kKeepCode a line; above kPaletteCode the
  // palette entry code - kPaletteCode; anything between keeps the model's own.
  static constexpr int kKeepCode = 1000;
  static constexpr int kPaletteCode = 1100;

  // Run-time state.
  std::vector<eng::Ref<eng::SplinePath>> allPaths;
  eng::Ref<eng::MeshRenderer> currentMeshrenderer;

  static SyncSplineMatControll* _Ins() { return ins_.get(); }
  static void _Ins(SyncSplineMatControll* s) { ins_ = s; }

  void Awake() override;

  void SyncRendererMatsWithSplines();
  void GetCorrectMeshRenderer(const std::string& name);

  static void Register(eng::TypeRegistry& r);

 private:
  // The model renderer of `name`, or null when the model has none.
  eng::MeshRenderer* ModelRenderer(const std::string& name);
  static inline eng::Ref<SyncSplineMatControll> ins_;
};
