#pragma once
// Builds overlay batches: consecutive triangles with the same texture and
// scissor share one batch, so a screen costs few draw calls.
#include <memory>
#include <vector>

#include "platform/render/Draw2D.h"

namespace eng {

class DrawList {
 public:
  explicit DrawList(std::vector<DrawBatch2D>& out) : out_(out), first_(out.size()) {}
  // Reuses the batches of `pool` (their vertex memory stays); `*used` counts
  // the batches filled so far.
  DrawList(std::vector<DrawBatch2D>& pool, size_t* used) : out_(pool), used_(used) {}

  void Triangle(const std::shared_ptr<Texture>& tex, const vec4& clip, const Vertex2D& a, const Vertex2D& b,
                const Vertex2D& c);
  // Corners in order lower-left, upper-left, upper-right, lower-right.
  void Quad(const std::shared_ptr<Texture>& tex, const vec4& clip, const vec2 p[4], const vec2 uv[4],
            const Color& color);

 private:
  std::vector<Vertex2D>& Batch(const std::shared_ptr<Texture>& tex, const vec4& clip);
  std::vector<DrawBatch2D>& out_;
  size_t first_ = 0;  // batches before this are someone else's
  size_t* used_ = nullptr;
};

}  // namespace eng
