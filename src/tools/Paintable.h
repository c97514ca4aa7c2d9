#pragma once
// A surface that is painted with brush blobs, and whose render texture can
// be saved as a picture into the data folder.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/FieldType.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Texture.h"

class Paintable : public eng::Behaviour {
 public:
  eng::TemplateRef Brush;
  float BrushSize = 0.1f;
  std::shared_ptr<eng::Texture> RTexture;

  // A blob just above `position`, so that it shows on the surface it lies on.
  eng::GameObject* CreateSphere(eng::vec3 position);
  void Save();

  static void Register(eng::TypeRegistry& r);

 private:
  // The picture is complete only once the frame has been drawn.
  eng::Sequence SaveAtEndOfFrame();
};
