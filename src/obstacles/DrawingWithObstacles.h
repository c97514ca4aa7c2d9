#pragma once
// A drawing's obstacles are authored beside its SVG: "drawings/<Name>.json"
// is an ordinary template file (checked like every other) whose root's
// children are the obstacles, nested from obstacle templates with their
// placement and field overrides. This template builds the drawing
// ("<Name>_Spline") and moves those children under its root, so that they
// move with the drawing and a key level finds them as the drawing's direct
// "Enemy" children. A KeySpot on the file's root gives the drawing a
// KeySpawner whose key (the template "ChestKey") lies on that spot.
#include <memory>
#include <string>

#include "platform/core/Template.h"

namespace eng {
class Content;
class ContentErrors;
}  // namespace eng

class DrawingWithObstacles : public eng::Template {
 public:
  DrawingWithObstacles(std::shared_ptr<eng::Template> drawing, const eng::Content& content,
                       std::string obstacles);
  const std::string& name() const override { return drawing_->name(); }
  std::unique_ptr<eng::GameObject> Build() const override;
  static constexpr const char* kKeyTemplate = "ChestKey";

  // For the drawing importer: with a "drawings/<drawing name>.json" in the
  // content folder, hands that file to the content as the template
  // "<drawing name>_Obstacles" and returns the drawing wrapped; otherwise the
  // drawing as it is. `lines` is the number of the drawing's lines (its
  // paths), for the check of the key spot.
  static std::shared_ptr<eng::Template> Attach(eng::Content& content, const std::string& drawingName,
                                               std::shared_ptr<eng::Template> drawing, int lines,
                                               eng::ContentErrors& errors);

 private:
  static void CheckKeySpot(const std::string& text, int lines, const std::string& file,
                           eng::ContentErrors& errors);
  std::shared_ptr<eng::Template> drawing_;
  const eng::Content& content_;
  std::string obstacles_;
};
