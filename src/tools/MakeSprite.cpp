/*
 * Photographs a row of models one by one. Releasing S draws the camera into a temporary square
 * texture, writes that as a numbered PNG and then swaps the visible child of the holder. `counter`
 * ties the two together: it names the file and selects the child.
 */
#include "tools/MakeSprite.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Png.h"
#include "platform/render/Renderer.h"

void MakeSprite::Start() { renderCam = GetComponent<eng::Camera>(); }

void MakeSprite::Update() {
  if (engine().input().GetKeyUp(eng::Key::S)) TakeSnapShot();
}

void MakeSprite::TakeSnapShot() {
  // Looked up again in case the call comes before Start has filled the reference.
  eng::Camera* cam = renderCam.get();
  if (!cam) cam = GetComponent<eng::Camera>();
  if (!cam) {
    eng::Log::Error("MakeSprite: no camera on " + name());
    return;
  }
  // Matches the square target; unlike the target, the aspect is not put back afterwards.
  cam->aspect(1);
  // A target of its own for this one picture; the camera goes back to where it drew before.
  auto target = std::make_shared<eng::Texture>(kSize, kSize);
  target->name = "MakeSprite";
  target->isRenderTarget = true;
  auto previous = cam->targetTexture;
  cam->targetTexture = target;
  cam->Render();
  cam->targetTexture = previous;
  eng::Texture picture;
  std::string error;
  // Taken before ShowNextModel raises `counter`, so a counter of 12 writes "312.png" for child 12.
  const std::string file = FileName();
  if (!eng::ReadRenderTarget(*target, picture))
    eng::Log::Error("MakeSprite: nothing was drawn for " + file + " (no picture renderer)");
  else if (!eng::WritePng(file, picture, error, false))
    eng::Log::Error("MakeSprite: " + error);
  else
    eng::Log::Info("MakeSprite: wrote " + file);
  // Steps on even when reading or writing failed.
  ShowNextModel();
}

void MakeSprite::ShowNextModel() {
  ++counter;
  eng::GameObject* holder = rewardHolder.get();
  if (!holder) return;
  const int count = holder->transform().childCount();
  // Past the last child only the hiding happens: with three children, going from 2 to 3 hides
  // child 2 and shows nothing.
  if (counter < count) holder->transform().GetChild(counter)->gameObject()->SetActive(true);
  if (counter - 1 >= 0 && counter - 1 < count)
    holder->transform().GetChild(counter - 1)->gameObject()->SetActive(false);
}

void MakeSprite::Register(eng::TypeRegistry& r) {
  r.Component<MakeSprite>("MakeSprite")
      .field("rewardHolder", &MakeSprite::rewardHolder)
      .field("renderCam", &MakeSprite::renderCam)
      .field("counter", &MakeSprite::counter)
      .method("TakeSnapShot", &MakeSprite::TakeSnapShot);
}
