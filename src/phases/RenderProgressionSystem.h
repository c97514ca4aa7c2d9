#pragma once
// The order papers on a kitchen wall: the four drawings of the group are made
// as finished pancakes at four hidden render positions, each filmed by its
// reward camera into its paper's picture. The background colour says done,
// current or still to come; a mask hides the pancakes not yet reached. Once
// the cameras have drawn, the whole rig is switched off; the pictures stay.
#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"

class RenderProgressionSystem : public eng::Behaviour {
 public:
  static constexpr int kPapers = 4;
  enum Background { kDone = 0, kCurrent = 1, kToCome = 2 };

  // Level data.
  std::array<eng::Ref<eng::GameObject>, kPapers> positions;
  std::array<eng::Ref<eng::GameObject>, kPapers> stencilCubes;
  std::vector<eng::Ref<eng::Camera>> rewardCams;
  std::vector<eng::Color> backgroundColors;

  void OnEnable() override;

  void InstantiatePancakesToTheirRenderPositions();
  void DisableThisObject();

  static void Register(eng::TypeRegistry& r);

 private:
  void Background(size_t camera, int which);
  bool started_ = false;
};
