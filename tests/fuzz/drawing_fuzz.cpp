// Fuzz target for the SVG drawing reader: an input is one SVG file. It is
// parsed into a drawing with a small palette; a drawing that loads is built
// into its spline template and its finished pancake model, as the content
// loader does. Any crash, leak, stall or sanitizer report is a bug.
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/DrawingModel.h"
#include "platform/core/Log.h"
#include "platform/spline/Drawing.h"
#include "platform/spline/SplineTemplate.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  eng::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const eng::DrawingImportOptions options = [] {
    eng::DrawingImportOptions o;
    o.palette = {{"Cocoa", eng::Color(0.35f, 0.23f, 0.13f)},
                 {"Strawberry", eng::Color(0.91f, 0.26f, 0.31f)},
                 {"Mint", eng::Color(0.36f, 0.73f, 0.39f)}};
    return o;
  }();
  const std::string svg(reinterpret_cast<const char*>(data), size);
  auto drawing = std::make_shared<eng::Drawing>();
  std::vector<std::string> errors;
  if (!eng::ParseDrawing(svg, "fuzz.svg", "Fuzz", options, *drawing, errors)) return 0;
  (void)BuildModelParts(*drawing, ModelOptions{});
  if (auto t = eng::MakeSplineTemplate(drawing)) (void)t->Build();
  return 0;
}
