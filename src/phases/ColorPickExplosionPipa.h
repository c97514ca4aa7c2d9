#pragma once
// The dispenser bursts at the start of every colour group after the first
// and drops back from above; each pick flashes its colour part.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/MeshRenderer.h"

class PickColorForPancake;
class PipicaControll;
class TapToPlay;

class ColorPickExplosionPipa : public eng::Behaviour {
 public:
  // Level data.
  eng::TemplateRef ps_pipaExplosion;
  std::vector<eng::Ref<eng::MeshRenderer>> mshrnd_renderersToDisable;
  eng::Ref<eng::GameObject> pipaTopPartToDisable;
  eng::Ref<eng::GameObject> paintingTool;  // drops back to where it stood
  float lerpSpeed = 2;
  // Run-time state.
  float f_startHeight = 0;
  eng::Ref<PipicaControll> pipicaControll;
  eng::Ref<TapToPlay> tapToPlay;
  eng::Ref<PickColorForPancake> pickColorForPancake;

  static constexpr float kDropFrom = 15;

  void Start() override;

  void ExplodePipa();
  void CreatePipa();
  eng::Sequence FallFromTheSky();
  void PipaBlip();
  void InvokedBlip();

  static void Register(eng::TypeRegistry& r);

 private:
  void ShowTool(bool on);
  bool exploding_ = false;  // from the burst until the tool has landed
};
