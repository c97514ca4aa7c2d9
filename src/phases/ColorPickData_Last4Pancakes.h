#pragma once
// The colours of each baked pancake, kept in the store so that the stacking
// level can repaint its four pancakes as the player coloured them.
//
// One record per drawing, under the drawing's name N, as JSON text:
//   {"N": {"Individuals": [[3, 0]], "Multi": [[5, 8]]}}
// "Individuals" holds the palette index of each single-material part,
// "Multi" every slot of each multi-material part, both in hierarchy order;
// -1 stands for a material outside the palette. Saving and restoring walk
// the model alike, so a record saved from one copy of a template restores
// onto any other copy of it.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshRenderer.h"

class ColorPickData_Last4Pancakes : public eng::Behaviour {
 public:
  struct Record {
    std::vector<int> individuals;
    std::vector<int> multi;
  };

  static ColorPickData_Last4Pancakes* _Ins() { return ins_.get(); }
  static void _Ins(ColorPickData_Last4Pancakes* c) { ins_ = c; }

  void Awake() override;

  void SavePancakeMaterials(const std::vector<eng::MeshRenderer*>& meshRenderers);
  // Empty when there is no readable record for the drawing.
  std::optional<Record> LoadPancakeMaterials(const std::string& name);
  void SyncModelToSavedCustomPancake(eng::GameObject& instantiatedPancake);

  static void Register(eng::TypeRegistry& r);

 private:
  static inline eng::Ref<ColorPickData_Last4Pancakes> ins_;
};
