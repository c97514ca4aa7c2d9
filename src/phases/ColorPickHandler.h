#pragma once
// One colour button of the colour-pick screen: it stands for a colour code
// (a palette index, or 1000 / 1001) and picks it when the finger goes down.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Pointer.h"

class PickColorForPancake;

class ColorPickHandler : public eng::Behaviour, public eng::PointerHandler {
 public:
  int myIndexMat = 0;
  eng::Ref<PickColorForPancake> pickColorForPancake;

  void AssignMaterial(int materialIndex) { myIndexMat = materialIndex; }
  void OnPointerDown(const eng::PointerEventData&) override;

  static void Register(eng::TypeRegistry& r);
};
