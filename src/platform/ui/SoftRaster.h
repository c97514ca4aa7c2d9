#pragma once
// Fills overlay batches into a texture on the CPU: screenshots of screens
// in tests and headless runs, with no GL context. Straight alpha blending,
// bilinear sampling, scissor rectangles as the renderer applies them.
#include <vector>

#include "platform/render/Draw2D.h"
#include "platform/render/Texture.h"

namespace eng {

void RasterizeOverlay(const std::vector<DrawBatch2D>& batches, Texture& target);
// Fills the whole texture with one colour.
void FillTexture(Texture& target, const Color& c);

}  // namespace eng
