#pragma once
// Drawings from SVG files. Each path element is one line, in document order;
// a path inside a group whose id contains "Fill" is a fill line. A line's
// colour (stroke for outlines, fill for fill lines) picks its palette material.
//
// Pan space: the drawing lies in the XZ plane (Y up), centred on the origin
// and fitted into a circle of `radius`. SVG x maps to -X and SVG y (which
// grows downwards) to +Z, so the game's camera, standing on the +Z side and
// looking down at the pan towards -Z (cameras show their own +X on the
// right, which is world -X for it), sees the drawing as it is in the file.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace eng {

struct PaletteEntry {
  std::string name;
  Color color;
};

// Palette name -> material (the content's asset registry).
using MaterialLookup = std::function<std::shared_ptr<Material>(const std::string& name)>;

struct DrawingLine {
  std::string id;         // the path element's id, unique within the drawing
  std::string fillGroup;  // id of the enclosing "Fill" group; empty for outline lines
  bool closed = false;
  std::vector<vec3> bezierPoints;  // pan space: a0 c c a1 ... (3n+1 points)
  float length = 0;                // length of the sampled line
  Color color;                     // as written in the file
  std::string materialName;        // the palette entry it uses
  std::shared_ptr<Material> material;

  bool isFill() const { return !fillGroup.empty(); }
};

struct Drawing {
  std::string name;  // the file name without ".svg"
  std::string file;
  std::vector<DrawingLine> lines;
};

struct DrawingImportOptions {
  float radius = 2.5f;
  std::vector<PaletteEntry> palette;
  // Null: the import makes one material per palette entry itself (shared by
  // every drawing of one ImportDrawings call).
  MaterialLookup materials;
  // Ids no line may take, because the objects built from the drawing use
  // them for parts of their own.
  std::vector<std::string> reservedIds;
};

// Reads content/palette.json: [{"name": "Cocoa", "color": "#5A3A22"}, ...].
bool LoadPalette(const std::string& path, std::vector<PaletteEntry>& out, std::vector<std::string>& errors);

// Parses one SVG document. `file` names it in messages; `name` is the drawing's name.
bool ParseDrawing(std::string_view svgText, const std::string& file, const std::string& name,
                  const DrawingImportOptions& options, Drawing& out, std::vector<std::string>& errors);
bool ImportDrawing(const std::string& path, const DrawingImportOptions& options, Drawing& out,
                   std::vector<std::string>& errors);
// A folder's drawings parsed ahead on worker threads, before the materials
// they name exist (a load starts this first and imports later); `options`
// without its materials.
struct DrawingPreparse;
std::shared_ptr<DrawingPreparse> PreparseDrawings(const std::string& dir, DrawingImportOptions options);

// Every *.svg of `dir`, sorted by name. Files with errors are left out and
// their errors appended. `ahead`, parsed from the same folder with the same
// options, saves the parsing.
std::vector<Drawing> ImportDrawings(const std::string& dir, const DrawingImportOptions& options,
                                    std::vector<std::string>& errors, DrawingPreparse* ahead = nullptr);

}  // namespace eng
