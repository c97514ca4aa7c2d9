/*
 * Places scaled copies of the brush on a surface and saves the render texture as a PNG. Placing
 * and saving are independent: CreateSphere adds objects to the scene, while Save reads only
 * `RTexture`, in a coroutine.
 */
#include "tools/Paintable.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"

eng::GameObject* Paintable::CreateSphere(eng::vec3 position) {
  // Without a brush the caller gets null and nothing is placed.
  if (!Brush) return nullptr;
  eng::GameObject* blob =
      eng::Instantiate(*Brush.get(), position + eng::vec3(0, 0.01f, 0), eng::quat(1, 0, 0, 0));
  blob->transform().localScale(eng::vec3(BrushSize));
  return blob;
}

// Returns before anything is written; success or failure shows up only in the log.
void Paintable::Save() { StartCoroutine(SaveAtEndOfFrame(), "SaveAtEndOfFrame"); }

eng::Sequence Paintable::SaveAtEndOfFrame() {
  co_await eng::EndOfFrame{};
  // Checked after the wait, so it is the texture set at the end of the frame that counts.
  if (!RTexture) {
    eng::Log::Error("Paintable: no render texture to save");
    co_return;
  }
  eng::Texture picture;
  if (!eng::ReadRenderTarget(*RTexture, picture)) {
    eng::Log::Error("Paintable: render texture " + RTexture->name + " has not been drawn");
    co_return;
  }
  // The name is fixed, so every save goes to the same path.
  const std::string path = eng::DataFolder() + "/savedImage.png";
  std::string error;
  if (!eng::WritePng(path, picture, error)) {
    eng::Log::Error("Paintable: " + error);
    co_return;
  }
  eng::Log::Info(path);
}

void Paintable::Register(eng::TypeRegistry& r) {
  r.Component<Paintable>("Paintable")
      .field("Brush", &Paintable::Brush)
      .field("BrushSize", &Paintable::BrushSize)
      .field("RTexture", &Paintable::RTexture)
      .method("Save", &Paintable::Save);
}
