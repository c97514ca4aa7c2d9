#include "drawing/FolowSpline.h"

#include "drawing/SplineRiderControll.h"

void FolowSpline::FixedUpdate() {
  eng::GameObject* target = splineToFollow.get();
  if (!target) return;
  transform().position(target->transform().position());
  if (eng::GameObject* c = colloringObject.get()) c->transform().rotation(target->transform().rotation());
}

void FolowSpline::Register(eng::TypeRegistry& r) {
  r.Component<FolowSpline>("FolowSpline")
      .field("splineToFollow", &FolowSpline::splineToFollow)
      .field("colloringObject", &FolowSpline::colloringObject)
      .field("splineRiderControll", &FolowSpline::splineRiderControll)
      .field("disableTemporary", &FolowSpline::disableTemporary);
}
