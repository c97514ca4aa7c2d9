/*
 * Builds a fresh GameObject tree from a shared, read-only drawing each time Build runs. Lines are
 * handled in drawing order: a fill line goes under a group object, created if no child of the root
 * has its name yet, and other lines go straight under the root. Each line's hook runs once its
 * path is sampled, and the root's hook runs last, when the whole tree stands.
 */
#include "platform/spline/SplineTemplate.h"

namespace eng {

namespace {

class SplineTemplate final : public Template {
 public:
  SplineTemplate(std::shared_ptr<const Drawing> d, DrawingTemplateHooks h)
      : drawing_(std::move(d)), hooks_(std::move(h)), name_(drawing_->name + "_Spline") {}
  const std::string& name() const override { return name_; }
  std::unique_ptr<GameObject> Build() const override {
    auto root = std::make_unique<GameObject>(name_);
    std::vector<SplinePath*> paths;
    for (const DrawingLine& l : drawing_->lines) {
      GameObject* parent = root.get();
      if (l.isFill()) {
        parent = nullptr;
        for (auto& c : root->children())
          if (c->name == l.fillGroup) parent = c.get();
        if (!parent) parent = root->AddChild(std::make_unique<GameObject>(l.fillGroup));
      }
      GameObject* g = parent->AddChild(std::make_unique<GameObject>(l.id));
      auto* p = g->AddComponent<SplinePath>();
      p->SetBezierPoints(l.bezierPoints, l.closed);
      paths.push_back(p);
      if (hooks_.splineLine) hooks_.splineLine(*g, *p, l);
    }
    if (hooks_.splineRoot) hooks_.splineRoot(*root, paths);
    return root;
  }

 private:
  // Has to stay declared before name_, whose initialiser reads drawing_->name.
  std::shared_ptr<const Drawing> drawing_;
  DrawingTemplateHooks hooks_;
  std::string name_;
};

}  // namespace

std::shared_ptr<Template> MakeSplineTemplate(std::shared_ptr<const Drawing> drawing,
                                             DrawingTemplateHooks hooks) {
  return std::make_shared<SplineTemplate>(std::move(drawing), std::move(hooks));
}

}  // namespace eng
