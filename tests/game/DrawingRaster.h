#pragma once
// Test helper: renders a finished pancake model straight from above into a
// texture (CPU, depth-tested on height), so that drawings can be looked at
// and checked without a GPU. Image up is -Z, image right is +X.
#include <vector>

#include "drawing/DrawingModel.h"
#include "platform/render/Texture.h"

namespace spline_test {

// `extent`: half the side of the square of the pan that the image covers.
eng::Texture RasterizeModel(const std::vector<ModelPart>& parts, int size, float extent = 3.0f);
// Several pictures side by side, `columns` to a row.
eng::Texture ContactSheet(const std::vector<eng::Texture>& pictures, int columns);

}  // namespace spline_test
