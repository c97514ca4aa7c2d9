#pragma once
// What a drawing becomes in the game: the drawing template "<Name>_Spline"
// (the engine's spline template, with the game's components on it) and the
// finished pancake "<Name>" (a base disc and one mesh part per line, in
// painting order, each in its line's material).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/spline/Drawing.h"
#include "platform/spline/SplineTemplate.h"

struct ModelOptions {
  float baseRadius = 2.8f;      // the plain pancake under the drawing
  float baseThickness = 0.08f;  // below y = 0
  float layerStep = 0.002f;     // each part lies this much above the one before
  float ribbonWidth = 0.14f;    // outline batter
  float ribbonHeight = 0.04f;
  float openFillWidth = 0.3f;  // a fill line that is not closed is a wide ribbon
  float fillThickness = 0.008f;
  std::shared_ptr<eng::Material> baseMaterial;  // null: a plain batter colour
  // Lines listed together become one part with a material slot (submesh)
  // each, in the listed order, named after the first line and standing at
  // its place among the parts.
  std::vector<std::vector<std::string>> sharedParts;
};

// The base disc's object name; colour sync leaves parts of this name alone.
inline constexpr const char* kBasePartName = "Exclude";

struct ModelPart {
  std::string name;
  std::shared_ptr<eng::Mesh> mesh;
  std::shared_ptr<eng::Material> material;                // slot 0
  std::vector<std::shared_ptr<eng::Material>> moreSlots;  // a shared part's further slots
};

// Outline batter: a rounded ribbon on y = base, open ends capped.
std::shared_ptr<eng::Mesh> MakeBatterRibbon(const std::vector<eng::vec3>& vertices, bool closed, float width,
                                            float height, float base);
// A closed line's area as a flat slab from y = base to base + thickness.
// `triangulated` is false when the outline crosses itself and a fan stood in.
std::shared_ptr<eng::Mesh> MakeFillShape(const std::vector<eng::vec3>& vertices, float base, float thickness,
                                         bool* triangulated = nullptr);
// The pancake: a disc of `segments` sides, its top at y = 0.
std::shared_ptr<eng::Mesh> MakePancakeDisc(float radius, float thickness, int segments = 72);

// The base disc first, then one part per line in painting order (lines of
// one shared part together, at the first one's place).
std::vector<ModelPart> BuildModelParts(const eng::Drawing& d, const ModelOptions& options);

// The game's components go on the built objects through these.
struct DrawingHooks {
  eng::DrawingTemplateHooks spline;
  // The finished model's root.
  std::function<void(eng::GameObject& root)> modelRoot;
};

// "<Name>": the finished pancake, parts as children with MeshFilter and MeshRenderer.
std::shared_ptr<eng::Template> MakeModelTemplate(std::shared_ptr<const eng::Drawing> drawing,
                                                 const ModelOptions& options = {},
                                                 std::function<void(eng::GameObject& root)> modelRoot = {});

// Both templates of one drawing.
struct DrawingTemplateSet {
  std::shared_ptr<const eng::Drawing> drawing;
  std::shared_ptr<eng::Template> spline;  // "<Name>_Spline"
  std::shared_ptr<eng::Template> model;   // "<Name>"
};

// Everything at once, for the content importer: reads `contentDir`/palette.json,
// imports `contentDir`/drawings/*.svg with materials from `materials` (null:
// made here), and makes both templates of each drawing. The base disc takes
// the material named "Batter" when the lookup has one. `contentDir`/modelparts.json,
// when present, lists each drawing's shared parts:
//   {"Apple": [["AppleFill", "LeafFill"]]}
// `ahead` (from PreparseDrawingTemplates) saves parsing the SVG files again.
std::vector<DrawingTemplateSet> LoadDrawingTemplates(const std::string& contentDir,
                                                     const eng::MaterialLookup& materials,
                                                     const DrawingHooks& hooks,
                                                     std::vector<std::string>& errors, float radius = 2.5f,
                                                     eng::DrawingPreparse* ahead = nullptr);

// Starts parsing `contentDir`/drawings/*.svg on the workers, for a
// LoadDrawingTemplates of the same folder and radius to take up; null when
// the palette cannot be read (LoadDrawingTemplates then says so).
std::shared_ptr<eng::DrawingPreparse> PreparseDrawingTemplates(const std::string& contentDir,
                                                               float radius = 2.5f);
