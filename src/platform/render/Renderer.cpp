/*
 * Runs the frame for whichever renderer is in use and keeps track of the active one. LateFrame
 * advances particles and camera brains; Render gathers the scene's enabled cameras, orders them
 * and calls the virtual steps that a concrete renderer fills in. The helpers below it save the
 * screen as a picture, read a render target through the active renderer and register the component
 * types.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Draw2D.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Png.h"
#include "platform/render/VirtualCamera.h"

namespace eng {

namespace {
Renderer*& ActiveRenderer() {
  static Renderer* r = nullptr;
  return r;
}
}  // namespace

// previous_ takes the old active renderer before the body replaces it, so that the destructor can
// put it back.
Renderer::Renderer(Engine& engine) : engine_(engine), previous_(ActiveRenderer()) {
  ActiveRenderer() = this;
  engine_.AddSystem(this);
}

Renderer::~Renderer() {
  engine_.RemoveSystem(this);
  if (ActiveRenderer() == this) ActiveRenderer() = previous_;
}

Renderer* Renderer::Active() { return ActiveRenderer(); }

void Renderer::LateFrame(float dt) {
  SimulateParticleSystems(engine_.scene(), dt);
  StepCameraBrains(engine_.scene(), dt);
}

void Renderer::Render() {
  engine_.input().screenSize(screenSize());
  std::vector<Camera*>& cams = cameras_;
  cams.clear();
  for (Camera* c : Camera::all())
    if (c->scene() == &engine_.scene() && c->isActiveAndEnabled()) cams.push_back(c);
  // Those drawing into a texture first, then by depth; a stable insertion
  // sort: a handful of cameras, and no buffer to allocate each frame.
  const auto before = [](const Camera* a, const Camera* b) {
    if (static_cast<bool>(a->targetTexture) != static_cast<bool>(b->targetTexture))
      return static_cast<bool>(a->targetTexture);
    return a->depth < b->depth;
  };
  // A screen camera at depth 1, another at depth 0 and a texture camera at depth 5 are drawn in
  // the order 5, 0, 1.
  for (size_t i = 1; i < cams.size(); ++i)
    for (size_t j = i; j > 0 && before(cams[j], cams[j - 1]); --j) std::swap(cams[j], cams[j - 1]);
  bool screenStarted = false;
  for (Camera* c : cams) {
    // Thanks to the sort, no texture camera follows once the screen has been started.
    if (!c->targetTexture && !screenStarted) {
      BeginScreen();
      screenStarted = true;
    }
    RenderCamera(*c);
  }
  // The overlay needs a started screen even when no camera draws to it.
  if (!screenStarted) BeginScreen();
  DrawOverlay();
  EndScreen();
  Overlay2D::Get().Clear();
  ++frames_;
}

vec2 NullRenderer::screenSize() const { return engine().input().screenSize(); }

bool SaveScreenshot(Renderer& renderer, const std::string& file, std::string& error) {
  Texture picture;
  if (!renderer.ReadScreen(picture)) {
    error = "screenshot " + file + ": this renderer draws no pictures";
    return false;
  }
  return WritePng(file, picture, error);
}

bool ReadRenderTarget(const Texture& target, Texture& out) {
  Renderer* r = Renderer::Active();
  return r && r->ReadRenderTarget(target, out);
}

void RegisterRenderTypes() {
  TypeRegistry& r = TypeRegistry::Get();
  MeshFilter::Register(r);
  MeshRenderer::Register(r);
  Camera::Register(r);
  Light::Register(r);
  VirtualCamera::Register(r);
  CameraBrain::Register(r);
  ParticleSystem::Register(r);
}

}  // namespace eng
