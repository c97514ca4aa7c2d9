#pragma once
// The start marker of the current line (two trail children used in turn, so
// that no trail is drawn across the jump to the next line) and the pool of
// guide trackers launched from the rider once a second.
#include <vector>

#include "game/ISetStartReferences.h"
#include "platform/core/Component.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"
#include "platform/spline/SplinePath.h"

class SplineRiderControll;

class ShowPathTrail : public eng::Behaviour, public ISetStartReferences {
 public:
  // Level data.
  eng::Ref<SplineRiderControll> splineRider;
  eng::TemplateRef trail_GuideObjectsFireAndForget;
  // Run-time state.
  std::vector<eng::Ref<eng::GameObject>> trackers;
  int int_trackerCounter = 0;
  float nextTracker = 0;
  eng::Ref<eng::GameObject> trail01;
  eng::Ref<eng::GameObject> trail02;
  eng::EndOfPathInstruction endOfPathInstruction = eng::EndOfPathInstruction::Stop;

  void LateUpdate() override;

  void SetStartReferences() override;
  eng::Sequence EnableTrail();
  void OnPathChangedResetDistance();
  void ExchangePaths();
  void DisableOnPhaseTwo();

  static void Register(eng::TypeRegistry& r);
};
