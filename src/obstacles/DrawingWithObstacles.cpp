/*
 * Wraps a drawing's template so that building it also brings in its obstacles and an optional key.
 * Attach runs first: it reads the JSON file, checks the key spot, adds the text to the content
 * under the obstacles' name and returns the wrapper. Build later looks up that same name and moves
 * the built children over. The wrapper holds the content by reference, so the content must outlive
 * it.
 */
#include "obstacles/DrawingWithObstacles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "collections/ChestKey.h"
#include "game/GetPathsFromTemplate.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {
// The key template, placed at a point of the drawing (the key spawner takes
// the template's own placement as the spot on the drawing).
class PlacedKey : public eng::Template {
 public:
  PlacedKey(const eng::Template& key, eng::vec3 at) : key_(key), at_(at) {}
  const std::string& name() const override { return key_.name(); }
  std::unique_ptr<eng::GameObject> Build() const override {
    std::unique_ptr<eng::GameObject> g = key_.Build();
    // The template's own offset is kept: a spot at (2, 0, 1) and an offset of (0, 0.5, 0) give (2,
    // 0.5, 1).
    if (g) g->transform().localPosition(at_ + g->transform().localPosition());
    return g;
  }

 private:
  // Held by reference, so the key template must outlive this object.
  const eng::Template& key_;
  eng::vec3 at_;
};

// The drawing-local point of the spot, or false when its line does not exist.
bool SpotPoint(const eng::GameObject& root, const KeySpot& spot, eng::vec3& out) {
  const auto* paths = root.GetComponent<GetPathsFromTemplate>();
  // The line is checked as a signed number before the cast, since a negative one would turn into a
  // huge index.
  if (!paths || spot.line < 0 || spot.line >= static_cast<int>(paths->GetPaths().size())) return false;
  const eng::SplinePath* path = paths->GetPaths()[static_cast<size_t>(spot.line)].get();
  if (!path) return false;
  // The spot is a fraction of the path's length: 0.25 on a path of length 8 is distance 2, and 1.3
  // is cut to the end.
  const float at = std::clamp(spot.at, 0.0f, 1.0f);
  out = path->GetPointAtDistance(at * path->length(), eng::EndOfPathInstruction::Stop);
  return true;
}
}  // namespace

DrawingWithObstacles::DrawingWithObstacles(std::shared_ptr<eng::Template> drawing,
                                           const eng::Content& content, std::string obstacles)
    : drawing_(std::move(drawing)), content_(content), obstacles_(std::move(obstacles)) {}

std::unique_ptr<eng::GameObject> DrawingWithObstacles::Build() const {
  std::unique_ptr<eng::GameObject> root = drawing_->Build();
  const eng::Template* list = content_.FindTemplate(obstacles_);
  // Without an obstacle template the plain drawing is returned, and a failed drawing build is
  // passed on as null.
  if (!root || !list) return root;
  std::unique_ptr<eng::GameObject> holder = list->Build();
  // The pointers are gathered first because SetParent takes children out of the holder, which
  // would upset a loop running over its list.
  std::vector<eng::GameObject*> obstacles;
  for (auto& c : holder->children()) obstacles.push_back(c.get());
  for (eng::GameObject* o : obstacles) o->SetParent(root.get(), false);
  if (const KeySpot* spot = holder->GetComponent<KeySpot>()) {
    const eng::Template* key = content_.FindTemplate(kKeyTemplate);
    eng::vec3 at;
    if (key && SpotPoint(*root, *spot, at)) {
      auto* spawner = root->AddComponent<KeySpawner>();
      spawner->key = eng::TemplateRef{std::make_shared<PlacedKey>(*key, at)};
      spawner->drawing = root.get();
    } else {
      eng::Log::Error(obstacles_ + ": the key spot names line " + std::to_string(spot->line) +
                      ", which the drawing does not have");
    }
  }
  return root;
}

// A spot on a line the drawing lacks would leave its key level without a key.
void DrawingWithObstacles::CheckKeySpot(const std::string& text, int lines, const std::string& file,
                                        eng::ContentErrors& errors) {
  // Malformed text gives a discarded value instead of an exception; that is no object, so this
  // check ends without an error.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("components") || !j["components"].is_array()) return;
  const auto& components = j["components"];
  for (size_t i = 0; i < components.size(); ++i) {
    const auto& c = components[i];
    if (!c.is_object() || c.value("type", "") != "KeySpot" || !c.contains("fields")) continue;
    // A missing line counts as 0.
    const auto& line = c["fields"].value("line", nlohmann::json(0));
    if (!line.is_number_integer()) continue;  // the template check names a wrong type
    const int n = line.get<int>();
    // With 3 lines, 0 to 2 pass, while -1 and 3 are reported.
    if (n < 0 || n >= lines)
      errors.Add(file, "/components/" + std::to_string(i) + "/fields/line",
                 "the key spot names line " + std::to_string(n) + ", but the drawing has lines 0 to " +
                     std::to_string(lines - 1));
  }
}

std::shared_ptr<eng::Template> DrawingWithObstacles::Attach(eng::Content& content,
                                                            const std::string& drawingName,
                                                            std::shared_ptr<eng::Template> drawing, int lines,
                                                            eng::ContentErrors& errors) {
  const std::string rel = "drawings/" + drawingName + ".json";
  const std::filesystem::path file = std::filesystem::path(content.dir()) / rel;
  std::error_code ec;
  // The error_code overload keeps a failed file query from throwing; the drawing is then returned
  // unwrapped.
  if (!std::filesystem::is_regular_file(file, ec)) return drawing;
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) {
    errors.Add(content.FileName(rel), "/", "cannot read the file");
    return drawing;
  }
  std::stringstream text;
  text << in.rdbuf();
  CheckKeySpot(text.str(), lines, content.FileName(rel), errors);
  const std::string obstacles = drawingName + "_Obstacles";
  // The text is added even if the spot check reported an error, and the name must match the one
  // given to the wrapper.
  content.AddSource("templates/" + obstacles + ".json", text.str(), rel);
  return std::make_shared<DrawingWithObstacles>(std::move(drawing), content, obstacles);
}
