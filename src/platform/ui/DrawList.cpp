#include "DrawList.h"

namespace eng {

std::vector<Vertex2D>& DrawList::Batch(const std::shared_ptr<Texture>& tex, const vec4& clip) {
  if (out_.size() > first_) {
    DrawBatch2D& last = out_.back();
    if (last.texture == tex && last.clip == clip) return last.vertices;
  }
  DrawBatch2D& b = out_.emplace_back();
  b.texture = tex;
  b.clip = clip;
  return b.vertices;
}

void DrawList::Triangle(const std::shared_ptr<Texture>& tex, const vec4& clip, const Vertex2D& a,
                        const Vertex2D& b, const Vertex2D& c) {
  auto& v = Batch(tex, clip);
  v.push_back(a);
  v.push_back(b);
  v.push_back(c);
}

void DrawList::Quad(const std::shared_ptr<Texture>& tex, const vec4& clip, const vec2 p[4], const vec2 uv[4],
                    const Color& color) {
  auto& v = Batch(tex, clip);
  v.push_back({p[0], uv[0], color});
  v.push_back({p[1], uv[1], color});
  v.push_back({p[2], uv[2], color});
  v.push_back({p[0], uv[0], color});
  v.push_back({p[2], uv[2], color});
  v.push_back({p[3], uv[3], color});
}

}  // namespace eng
