#include "obstacles/DrawingWithObstacles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/content/Content.h"
#include "platform/core/GameObject.h"

DrawingWithObstacles::DrawingWithObstacles(std::shared_ptr<eng::Template> drawing,
                                           const eng::Content& content, std::string obstacles)
    : drawing_(std::move(drawing)), content_(content), obstacles_(std::move(obstacles)) {}

std::unique_ptr<eng::GameObject> DrawingWithObstacles::Build() const {
  std::unique_ptr<eng::GameObject> root = drawing_->Build();
  const eng::Template* list = content_.FindTemplate(obstacles_);
  if (!root || !list) return root;
  std::unique_ptr<eng::GameObject> holder = list->Build();
  std::vector<eng::GameObject*> obstacles;
  for (auto& c : holder->children()) obstacles.push_back(c.get());
  for (eng::GameObject* o : obstacles) o->SetParent(root.get(), false);
  return root;
}

std::shared_ptr<eng::Template> DrawingWithObstacles::Attach(eng::Content& content,
                                                            const std::string& drawingName,
                                                            std::shared_ptr<eng::Template> drawing,
                                                            eng::ContentErrors& errors) {
  const std::string rel = "drawings/" + drawingName + ".json";
  const std::filesystem::path file = std::filesystem::path(content.dir()) / rel;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return drawing;
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) {
    errors.Add(content.FileName(rel), "/", "cannot read the file");
    return drawing;
  }
  std::stringstream text;
  text << in.rdbuf();
  const std::string obstacles = drawingName + "_Obstacles";
  content.AddSource("templates/" + obstacles + ".json", text.str(), rel);
  return std::make_shared<DrawingWithObstacles>(std::move(drawing), content, obstacles);
}
