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
  const eng::vec3 from((c[0] + c[1]) * 0.5f, depth), to((c[2] + c[3]) * 0.5f, depth);
  // The bar and the camera stand still most frames: work the ends out again
  // only when the bar's ends, the camera's place or its lens change. A clean
  // transform bumps its version on any later move of it or above it.
  const eng::Transform& eye = camera->transform();
  eye.localToWorldMatrix();
  const Seen seen{
      from,        to, camera->projectionMatrix(), camera->pixelSize(), eye.version(), camera->handle(),
      fx->handle()};
  if (seen == seen_ && fx->startPosition == start_ && fx->finishPosition == finish_) return;
  fx->startPosition = start_ = camera->ScreenToWorldPoint(from);
  fx->finishPosition = finish_ = camera->ScreenToWorldPoint(to);
  seen_ = seen;
}

void ProgressBarEnds::Register(eng::TypeRegistry& r) {
  r.Component<ProgressBarEnds>("ProgressBarEnds")
      .field("bar", &ProgressBarEnds::bar)
      .field("overlayCamera", &ProgressBarEnds::overlayCamera)
      .field("sparkles", &ProgressBarEnds::sparkles)
      .field("depth", &ProgressBarEnds::depth);
}
