/*
 * Draws triangles into an RGBA byte texture on the CPU. Batches are blended in list order, so
 * later ones cover earlier ones, and each pixel of a triangle gets the interpolated vertex colour,
 * multiplied by a bilinear texture sample if the batch has a texture. Window y is used directly as
 * the row index, with no flip. The target must already hold four bytes for each pixel of its width
 * and height.
 */
#include "platform/ui/SoftRaster.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

vec4 Sample(const Texture& t, vec2 uv) {
  const int w = t.width(), h = t.height();
  // A texture without pixels samples as white, which leaves the vertex colour unchanged.
  if (w == 0 || h == 0 || t.pixels().empty()) return vec4(1.0f);
  // Texel centres lie at half steps: in a width of 4, u = 0.5 gives 1.5, an even mix of texels 1
  // and 2.
  const float fx = std::clamp(uv.x, 0.0f, 1.0f) * static_cast<float>(w) - 0.5f;
  const float fy = std::clamp(uv.y, 0.0f, 1.0f) * static_cast<float>(h) - 0.5f;
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float ax = fx - static_cast<float>(x0), ay = fy - static_cast<float>(y0);
  auto at = [&](int x, int y) {
    // At u = 0 the left neighbour is -1; clamping repeats the edge texel and keeps the read in
    // bounds.
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const uint8_t* p =
        &t.pixels()[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    return vec4(p[0], p[1], p[2], p[3]) / 255.0f;
  };
  return glm::mix(glm::mix(at(x0, y0), at(x0 + 1, y0), ax), glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), ax),
                  ay);
}

// Twice the signed area of the triangle a, b, p: the sign tells the side of the line p is on, and
// zero means on it.
float Edge(vec2 a, vec2 b, vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

}  // namespace

void FillTexture(Texture& target, const Color& c) {
  auto& px = target.pixels();
  // Rounds to the nearest byte, so 0.5 becomes 128.
  const uint8_t v[4] = {static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255)),
                        static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255)),
                        static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255)),
                        static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0f, 1.0f) * 255))};
  for (size_t i = 0; i + 3 < px.size(); i += 4)
    std::copy(v, v + 4, px.begin() + static_cast<std::ptrdiff_t>(i));
  target.MarkChanged();
}

void RasterizeOverlay(const std::vector<DrawBatch2D>& batches, Texture& target) {
  const int W = target.width(), H = target.height();
  auto& px = target.pixels();
  for (const DrawBatch2D& b : batches) {
    int cx0 = 0, cy0 = 0, cx1 = W, cy1 = H;
    // A clip without size means no scissor. Otherwise it grows to whole pixels: x 10.4 with width
    // 5 covers columns 10 to 15.
    if (b.clip.z > 0 && b.clip.w > 0) {
      cx0 = std::max(0, static_cast<int>(std::floor(b.clip.x)));
      cy0 = std::max(0, static_cast<int>(std::floor(b.clip.y)));
      cx1 = std::min(W, static_cast<int>(std::ceil(b.clip.x + b.clip.z)));
      cy1 = std::min(H, static_cast<int>(std::ceil(b.clip.y + b.clip.w)));
    }
    for (size_t i = 0; i + 2 < b.vertices.size(); i += 3) {
      const Vertex2D& A = b.vertices[i];
      const Vertex2D& B = b.vertices[i + 1];
      const Vertex2D& C = b.vertices[i + 2];
      const float area = Edge(A.position, B.position, C.position);
      // Skips triangles with almost no area, as the weights below divide by it.
      if (std::abs(area) < 1e-8f) continue;
      const vec2 lo = glm::min(glm::min(A.position, B.position), C.position);
      const vec2 hi = glm::max(glm::max(A.position, B.position), C.position);
      // The triangle's bounds cut to the clip, which itself lies within the target; this keeps the
      // pixel index below valid.
      const int x0 = std::max(cx0, static_cast<int>(std::floor(lo.x))),
                x1 = std::min(cx1, static_cast<int>(std::ceil(hi.x)));
      const int y0 = std::max(cy0, static_cast<int>(std::floor(lo.y))),
                y1 = std::min(cy1, static_cast<int>(std::ceil(hi.y)));
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          const vec2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
          // Dividing by the signed area makes the weights positive inside for either winding. They
          // sum to 1, so the third follows from the other two.
          const float w0 = Edge(B.position, C.position, p) / area;
          const float w1 = Edge(C.position, A.position, p) / area;
          const float w2 = 1.0f - w0 - w1;
          if (w0 < 0 || w1 < 0 || w2 < 0) continue;
          const vec4 col = A.color.ToVec4() * w0 + B.color.ToVec4() * w1 + C.color.ToVec4() * w2;
          vec4 src = col;
          if (b.texture) src *= Sample(*b.texture, A.uv * w0 + B.uv * w1 + C.uv * w2);
          uint8_t* d = &px[(static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x)) * 4];
          const float a = std::clamp(src.a, 0.0f, 1.0f);
          for (int k = 0; k < 3; ++k) {
            // Straight alpha: white at 0.5 over a byte of 100 gives 127.5 + 50, stored as 178.
            const float v = std::clamp(src[k], 0.0f, 1.0f) * 255.0f * a + static_cast<float>(d[k]) * (1 - a);
            d[k] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
          }
          // Alpha adds up as coverage and is not scaled by itself: 0.5 over an opaque 255 stays
          // 255.
          const float da = a * 255.0f + static_cast<float>(d[3]) * (1 - a);
          d[3] = static_cast<uint8_t>(std::lround(std::clamp(da, 0.0f, 255.0f)));
        }
    }
  }
  target.MarkChanged();
}

}  // namespace eng
