#pragma once
// Interface pictures authored as SVG, rasterised by librsvg so that the art
// stays editable in any vector editor. The picture is drawn at its own size
// in pixels (its width and height, or its view box) times `scale`; the result
// is straight (not premultiplied) RGBA, rows bottom-up like every texture.
// The file is read and checked at once (a broken one is refused here), but
// drawn only when its pixels are first read; a drawing that fails then
// leaves the picture clear and logs an error naming it.
#include <string>

#include "platform/render/Texture.h"

namespace eng {

// False with a reason when the file cannot be read or is not a drawable SVG.
bool LoadSvg(const std::string& path, Texture& out, std::string& error, float scale = 1.0f);
// The same from SVG text in memory.
bool RasterizeSvg(const std::string& text, Texture& out, std::string& error, float scale = 1.0f);

}  // namespace eng
