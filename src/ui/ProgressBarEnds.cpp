#include "ui/ProgressBarEnds.h"

#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "ui/FXParticleCanvasLerp.h"

void ProgressBarEnds::LateUpdate() {
  eng::RectTransform* rect = bar.get();
  eng::Camera* camera = overlayCamera.get();
  FXParticleCanvasLerp* fx = sparkles.get();
  if (!rect || !camera || !fx || rect->layoutFrame() < 0) return;
  eng::vec2 c[4];  // lower-left, upper-left, upper-right, lower-right
  rect->GetScreenCorners(c);
  fx->startPosition = camera->ScreenToWorldPoint({(c[0] + c[1]) * 0.5f, depth});
  fx->finishPosition = camera->ScreenToWorldPoint({(c[2] + c[3]) * 0.5f, depth});
}

void ProgressBarEnds::Register(eng::TypeRegistry& r) {
  r.Component<ProgressBarEnds>("ProgressBarEnds")
      .field("bar", &ProgressBarEnds::bar)
      .field("overlayCamera", &ProgressBarEnds::overlayCamera)
      .field("sparkles", &ProgressBarEnds::sparkles)
      .field("depth", &ProgressBarEnds::depth);
}
