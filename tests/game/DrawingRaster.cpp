/*
 * Draws model parts into an image on the CPU, looking down the y axis, and tiles finished images
 * into a grid. RasterizeModel maps a triangle's x and z to pixels, finds the covered pixels by
 * barycentric weights, keeps the highest surface found so far and shades it with a fixed light.
 * ContactSheet copies such images row by row into one larger texture. Both write RGBA bytes
 * straight into the pixel buffer and then mark the texture as changed.
 */
#include "DrawingRaster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace spline_test {

using eng::vec2;
using eng::vec3;

eng::Texture RasterizeModel(const std::vector<ModelPart>& parts, int size, float extent) {
  eng::Texture tex(size, size);
  auto& px = tex.pixels();
  // Starts at the lowest float, so the first surface at a pixel wins whatever its height, even
  // below zero.
  std::vector<float> depth(static_cast<size_t>(size) * size, -std::numeric_limits<float>::max());
  for (size_t i = 0; i < px.size(); i += 4) px[i] = 40, px[i + 1] = 40, px[i + 2] = 48, px[i + 3] = 255;
  const vec3 light = glm::normalize(vec3(-0.4f, 1.0f, -0.5f));
  auto toPixel = [&](const vec3& p) {
    // Seen as the game's camera sees the pan: -X to the right.
    return vec2((extent - p.x) / (2 * extent) * size, (p.z + extent) / (2 * extent) * size);
  };
  for (const ModelPart& part : parts) {
    const eng::Mesh& m = *part.mesh;
    const eng::Color c = part.material ? part.material->color : eng::Color::White();
    for (const auto& sm : m.submeshes)
      for (size_t t = 0; t + 2 < sm.size(); t += 3) {
        const vec3 P[3] = {m.positions[sm[t]], m.positions[sm[t + 1]], m.positions[sm[t + 2]]};
        const vec3 N[3] = {m.normals[sm[t]], m.normals[sm[t + 1]], m.normals[sm[t + 2]]};
        const vec2 S[3] = {toPixel(P[0]), toPixel(P[1]), toPixel(P[2])};
        // Twice the signed area. The sign stays in, so the divisions below give positive weights
        // inside for either winding, and a sliver is skipped before it could divide by zero.
        const float area = (S[1].x - S[0].x) * (S[2].y - S[0].y) - (S[2].x - S[0].x) * (S[1].y - S[0].y);
        if (std::abs(area) < 1e-9f) continue;
        // Clamping the box to the image keeps the writes in range; a triangle wholly outside
        // leaves an empty loop.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({S[0].x, S[1].x, S[2].x}))));
        const int x1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({S[0].x, S[1].x, S[2].x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({S[0].y, S[1].y, S[2].y}))));
        const int y1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({S[0].y, S[1].y, S[2].y}))));
        for (int y = y0; y <= y1; ++y)
          for (int x = x0; x <= x1; ++x) {
            const vec2 q(x + 0.5f, y + 0.5f);
            const float w0 = ((S[1].x - q.x) * (S[2].y - q.y) - (S[2].x - q.x) * (S[1].y - q.y)) / area;
            const float w1 = ((S[2].x - q.x) * (S[0].y - q.y) - (S[0].x - q.x) * (S[2].y - q.y)) / area;
            const float w2 = 1 - w0 - w1;
            // The small tolerance keeps pixel centres on a shared edge from being lost to rounding
            // in both triangles.
            if (w0 < -1e-5f || w1 < -1e-5f || w2 < -1e-5f) continue;
            const float h = w0 * P[0].y + w1 * P[1].y + w2 * P[2].y;
            const size_t di = static_cast<size_t>(y) * size + x;
            // At equal height the surface drawn first stays, so the order of the parts decides
            // between coplanar ones.
            if (h <= depth[di]) continue;
            depth[di] = h;
            const vec3 n = glm::normalize(w0 * N[0] + w1 * N[1] + w2 * N[2]);
            // Runs from 0.6, facing away from the light, to 1.0, facing it.
            const float shade = 0.6f + 0.4f * std::max(0.0f, glm::dot(n, light));
            // Texture rows run bottom-up; image row y is the file's row y.
            const size_t o = (static_cast<size_t>(size - 1 - y) * size + x) * 4;
            px[o] = static_cast<uint8_t>(std::clamp(c.r * shade, 0.0f, 1.0f) * 255);
            px[o + 1] = static_cast<uint8_t>(std::clamp(c.g * shade, 0.0f, 1.0f) * 255);
            px[o + 2] = static_cast<uint8_t>(std::clamp(c.b * shade, 0.0f, 1.0f) * 255);
          }
      }
  }
  tex.MarkChanged();
  return tex;
}

eng::Texture ContactSheet(const std::vector<eng::Texture>& pictures, int columns) {
  if (pictures.empty()) return eng::Texture(1, 1);
  // The first picture's size is used for the whole sheet, so the pictures must share it.
  const int w = pictures[0].width(), h = pictures[0].height();
  // Rounds up: 7 pictures in 3 columns give (7 + 2) / 3 = 3 rows. `columns` must be at least 1.
  const int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
  eng::Texture sheet(w * columns, h * rows);
  auto& out = sheet.pixels();
  for (size_t i = 0; i < pictures.size(); ++i) {
    // Sheet rows are bottom-up too: the first picture goes top left.
    const int cx = static_cast<int>(i) % columns, cy = rows - 1 - static_cast<int>(i) / columns;
    for (int y = 0; y < h; ++y)
      std::copy_n(&pictures[i].pixels()[static_cast<size_t>(y) * w * 4], w * 4,
                  &out[(static_cast<size_t>(cy * h + y) * w * columns + cx * w) * 4]);
  }
  sheet.MarkChanged();
  return sheet;
}

}  // namespace spline_test
