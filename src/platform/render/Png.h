#pragma once
#include <string>

#include "platform/render/Texture.h"

namespace eng {

// PNG files through stb. Textures hold rows bottom-up; files hold them top-down.
// LoadPng reads the file and checks its chunks at once; the pixels are
// unpacked when first read (a start-up that shows none of them pays nothing).
bool LoadPng(const std::string& path, Texture& out, std::string& error);
// Without `alpha` the file holds RGB only (a picture that must stay opaque).
bool WritePng(const std::string& path, const Texture& texture, std::string& error, bool alpha = true);

}  // namespace eng
