#pragma once
// An animated pancake or pan model of a world: plays its flip on request
// (once, never in a bonus level) and moves the game on from the flip
// animation's events.
#include <string>

#include "game/ISetStartReferences.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"

class CameraManagment;

using OnPancakeFlipping = eng::Event<>;

class AnimateMe : public eng::Behaviour, public ISetStartReferences, public IAnimatable {
 public:
  // Level data.
  eng::Ref<eng::Animator> animator;
  std::string animTrigger;
  // Found at set-up.
  eng::Ref<CameraManagment> cameraManagment;
  // Run-time state.
  bool done = false;

  // Raised when a flip starts.
  static inline OnPancakeFlipping OnPancakeFlippingHandler;

  void SetStartReferences() override;
  void StartAnimation() override;
  // Animation events of the flip.
  void StartPhase3();
  void Phase3Begin();
  void Flipped();

  // Gives a freshly built finished model (its root, its parts as children)
  // the flip and the baking set in the content template "FinishedPancake":
  // the template root's animator, AnimateMe and BakePancake go onto the
  // model's root, its children under the model's root, and the model's
  // parts under the template's child "Pancake" (which the clips animate).
  // Without that template the model stays as built.
  static void FitFinishedModel(eng::GameObject& model);
  static void FitFinishedModel(eng::GameObject& model, const eng::Template& rig);

  static void Register(eng::TypeRegistry& r);
};
