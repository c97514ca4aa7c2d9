#pragma once
// The renderer: an engine system that, after the late ticks, steps particle
// systems and camera brains, then draws every active camera (render targets
// first, then the screen in increasing depth) and the screen overlay
// (Overlay2D), which it clears afterwards.
//
// GLRenderer draws with OpenGL 3.3 core; NullRenderer draws nothing (headless
// runs without screenshots, tests) but still simulates.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Texture.h"

namespace eng {

class Camera;

class Renderer : public EngineSystem {
 public:
  // Hooks itself into the engine's loop; the newest renderer is the active one.
  explicit Renderer(Engine& engine);
  ~Renderer() override;

  static Renderer* Active();
  Engine& engine() const { return engine_; }

  void LateFrame(float dt) override;
  void Render() override;

  // Draws one camera into its target now.
  virtual void RenderCamera(Camera& camera) = 0;
  // The picture last drawn to the screen, rows bottom-up. False when there is none.
  virtual bool ReadScreen(Texture& out) = 0;
  // The pixels of a render target that a camera drew into.
  virtual bool ReadRenderTarget(const Texture& target, Texture& out) = 0;
  // Screen size in pixels.
  virtual vec2 screenSize() const = 0;
  virtual bool drawsPictures() const = 0;

  int framesRendered() const { return frames_; }

 protected:
  virtual void BeginScreen() {}
  virtual void DrawOverlay() {}
  virtual void EndScreen() {}

 private:
  Engine& engine_;
  Renderer* previous_ = nullptr;
  int frames_ = 0;
  std::vector<Camera*> cameras_;  // this frame's, kept to spare an allocation
};

class NullRenderer final : public Renderer {
 public:
  using Renderer::Renderer;
  void RenderCamera(Camera&) override {}
  bool ReadScreen(Texture&) override { return false; }
  bool ReadRenderTarget(const Texture&, Texture&) override { return false; }
  vec2 screenSize() const override;
  bool drawsPictures() const override { return false; }
};

// Reads the screen and writes it as PNG; errors go to `error`.
bool SaveScreenshot(Renderer& renderer, const std::string& file, std::string& error);
// Reads a render target into `out` (sized like the target) through the active renderer.
bool ReadRenderTarget(const Texture& target, Texture& out);

// Registers MeshFilter, MeshRenderer, Camera, Light, VirtualCamera,
// CameraBrain, ParticleSystem and ParticleSystemRenderer.
void RegisterRenderTypes();

}  // namespace eng
