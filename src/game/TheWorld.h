#pragma once
// The root of a kitchen world: moves the world to its slot along x, sets
// its parts up in a fixed order, shows the order papers of the camera rig
// in use, and switches its behaviours off when the level is left.
#include <memory>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Texture.h"

class ShowPathTrail;
class SplineRiderControll;
class AddMeToParticleControll;
class AnimateMe;
class PipicaControll;
class ParticleMasterControll;
class EffectsManager;

class TheWorld : public eng::Behaviour {
 public:
  // Level data.
  eng::vec3 startPositionSelf{0.0f};
  eng::Ref<eng::GameObject> cameraPosition;
  eng::Ref<ShowPathTrail> pathTrail;
  eng::Ref<SplineRiderControll> splineRider;
  eng::Ref<PipicaControll> pipicaControll;
  eng::Ref<ParticleMasterControll> particleMasterControll;
  eng::Ref<EffectsManager> effectsManager;
  std::vector<eng::Ref<eng::Animator>> orderPapers;
  std::vector<eng::Ref<eng::Animator>> orderPapers_ABTest;
  eng::Ref<eng::GameObject> bonusPaperOriginal;
  eng::Ref<eng::GameObject> bonusPaperStraightCam;
  eng::Ref<eng::GameObject> panAnimated;
  bool syrupLevel = false;
  // Run-time state.
  std::vector<eng::Ref<AddMeToParticleControll>> addMeToParticleControll;
  std::vector<eng::Ref<AnimateMe>> animateMes;
  std::shared_ptr<eng::Texture> activeTexture;

  void OnEnable() override;

  void DeactivateScriptsForMe();
  void ActivateAnimator(int objectIndex);
  std::shared_ptr<eng::Texture> GetActiveTexture() const { return activeTexture; }

  static void Register(eng::TypeRegistry& r);

 private:
  void SetupTheWorld();
  bool started_ = false;
};
