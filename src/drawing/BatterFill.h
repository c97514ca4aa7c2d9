#pragma once
// On a paint effect: while it paints a fill line, batter also runs from the
// line's centre out to the dispenser, so that going once round the line
// covers the shape it encloses (a fan swept by the dispenser). The discs
// stop half a disc short of the dispenser, so the fill stays inside the line.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/ParticleSystem.h"

class BatterFill : public eng::Behaviour {
 public:
  float fillSize = 0.4f;  // diameter of the inner discs
  float fanStep = 0.08f;  // dispenser travel between two fans

  void Start() override;
  void LateUpdate() override;

  static void Register(eng::TypeRegistry& r);

 private:
  void Fan(eng::ParticleSystem& ps, const eng::vec3& to, float step);
  bool active_ = false;
  eng::vec3 centre_{0.0f};
  eng::vec3 last_{0.0f};
  bool hasLast_ = false;
  bool centreDone_ = false;
  float nearest_ = 0;  // from the centre to the closest point of the line
  int fans_ = 0;
};
