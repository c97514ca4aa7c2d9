/*
 * Passes a finger press on the button to PickColor with whatever code AssignMaterial stored last;
 * with no PickColorForPancake set, the press does nothing.
 */
#include "phases/ColorPickHandler.h"

#include "phases/PickColorForPancake.h"

void ColorPickHandler::OnPointerDown(const eng::PointerEventData&) {
  if (PickColorForPancake* pick = pickColorForPancake.get()) pick->PickColor(myIndexMat);
}

void ColorPickHandler::Register(eng::TypeRegistry& r) {
  r.Component<ColorPickHandler>("ColorPickHandler")
      .field("myIndexMat", &ColorPickHandler::myIndexMat)
      .field("pickColorForPancake", &ColorPickHandler::pickColorForPancake)
      .method("AssignMaterial", &ColorPickHandler::AssignMaterial);
}
