#pragma once
// The screen overlay: triangles in window pixels (origin bottom-left),
// textured and coloured, drawn after the 3D scene in the order given. The
// interface toolkit fills it each frame; the renderer draws and clears it.
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace eng {

struct Vertex2D {
  vec2 position;
  vec2 uv;
  Color color;
};

struct DrawBatch2D {
  std::shared_ptr<Texture> texture;  // null: plain colour
  std::vector<Vertex2D> vertices;    // three per triangle
  // Scissor rectangle in pixels (x, y, w, h); zero size: none.
  vec4 clip{0.0f};
};

class Overlay2D {
 public:
  static Overlay2D& Get();
  std::vector<DrawBatch2D>& batches() { return batches_; }
  void Clear() { batches_.clear(); }

 private:
  std::vector<DrawBatch2D> batches_;
};

}  // namespace eng
