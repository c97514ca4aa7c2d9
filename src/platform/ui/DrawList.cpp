/*
 * Appends triangles to the last batch while texture and clip stay the same, and opens a new batch
 * otherwise. Only the last batch is compared, so draw order is kept.
 */
#include "platform/ui/DrawList.h"

#include <algorithm>

namespace eng {

// With a pool, slots below *used_ hold this run's batches and later ones are leftovers to
// overwrite. Without one, first_ stops triangles from joining a batch that was there before. A
// later call can grow out_, so the returned reference must not be kept.
std::vector<Vertex2D>& DrawList::Batch(const std::shared_ptr<Texture>& tex, const vec4& clip) {
  if (used_) {
    if (*used_ > 0) {
      DrawBatch2D& last = out_[*used_ - 1];
      if (last.texture == tex && last.clip == clip) return last.vertices;
    }
    if (*used_ == out_.size()) out_.emplace_back();
    DrawBatch2D& b = out_[(*used_)++];
    b.texture = tex;
    b.clip = clip;
    b.vertices.clear();
    return b.vertices;
  }
  if (out_.size() > first_) {
    DrawBatch2D& last = out_.back();
    if (last.texture == tex && last.clip == clip) return last.vertices;
  }
  DrawBatch2D& b = out_.emplace_back();
  b.texture = tex;
  b.clip = clip;
  b.vertices.reserve(384);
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
  const size_t n = v.size();
  if (v.capacity() < n + 6) v.reserve(std::max<size_t>(1024, v.capacity() * 2));
  v.resize(n + 6);
  Vertex2D* d = v.data() + n;
  // Two triangles share the diagonal from corner 0 to corner 2.
  static constexpr int kCorner[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 6; ++i) {
    d[i].position = p[kCorner[i]];
    d[i].uv = uv[kCorner[i]];
    d[i].color = color;
  }
}

}  // namespace eng
