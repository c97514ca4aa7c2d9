#pragma once
// In colour-pick mode, once per level: links each part of the finished model
// to the line it belongs to, by finding the part's authored material among
// the lines' design materials. The link goes into GameDataClass, where
// SyncSplineMatControll reads it when the model is baked.
//
// Single-slot parts get a line index each. Multi-slot parts share one slot
// table: slot j of every multi-slot part reads entry j, a line index below
// 1000, or 1100 + palette index for a slot whose material is on no line
// (1099 when it is not in the palette either).
#include <memory>
#include <vector>

#include "game/PancakeItem.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/spline/SplinePath.h"

class SplinesToModelMatMaper_Editor : public eng::Behaviour {
 public:
  // Run-time state.
  std::vector<eng::Ref<eng::SplinePath>> pancakeSplinePaths;
  bool meshRendererMapped = false;

  void OnEnable() override;

  void MapMySplines(const PancakeItem& pancakeItem);

  static void Register(eng::TypeRegistry& r);

 private:
  // Copies of the two templates, outside the scene: the link refers to
  // their renderers and paths.
  std::unique_ptr<eng::GameObject> drawing_;
  std::unique_ptr<eng::GameObject> model_;
  bool started_ = false;
};
