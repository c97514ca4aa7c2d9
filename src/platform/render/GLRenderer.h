#pragma once
// The OpenGL 3.3 core renderer: lit (one directional light, hemisphere
// ambient, a soft shadow map), unlit, particle (instanced quads or flat
// discs) and UI shaders. A camera is drawn in named passes: collect (one
// walk over the registered mesh renderers), shadow, meshes (opaque, near to
// far), particles, transparent (back to front); then the screen overlay.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/Renderer.h"

namespace eng {

class GLWindow;
class Mesh;
class Material;

class GLRenderer final : public Renderer {
 public:
  // The window's context must be current; it must outlive the renderer.
  GLRenderer(Engine& engine, GLWindow& window);
  ~GLRenderer() override;

  void RenderCamera(Camera& camera) override;
  bool ReadScreen(Texture& out) override;
  bool ReadRenderTarget(const Texture& target, Texture& out) override;
  vec2 screenSize() const override;
  bool drawsPictures() const override { return true; }

  // Draw calls of the last frame (benchmarks).
  int drawCalls() const { return drawCalls_; }
  // Particles drawn in the last frame, after discs hidden by their
  // neighbours are skipped (ParticleSystemRenderer::hiddenDisc).
  int drawnParticles() const { return drawnParticles_; }

 protected:
  void BeginScreen() override;
  void DrawOverlay() override;
  void EndScreen() override;

 private:
  struct Impl;
  struct CameraView;
  bool BindTarget(CameraView& v);
  void CollectPass(CameraView& v);
  void ShadowPass(CameraView& v);
  void ClearTarget(CameraView& v);
  void MeshPass(CameraView& v);
  void ParticlePass(CameraView& v);
  void TransparentPass(CameraView& v);
  void DrawMeshes(const CameraView& v, bool transparent);

  std::unique_ptr<Impl> impl_;
  GLWindow& window_;
  int drawCalls_ = 0;
  int drawnParticles_ = 0;
};

}  // namespace eng
