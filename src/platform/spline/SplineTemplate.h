#pragma once
// A drawing as a template of spline paths: a root, one child per outline
// line and one child per "Fill" group holding its fill lines; each line
// object is named after its id and carries a SplinePath. The game puts its
// own components on the built objects through the hooks.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/spline/Drawing.h"
#include "platform/spline/SplinePath.h"

namespace eng {

struct DrawingTemplateHooks {
  // The template's root, given its paths in painting order.
  std::function<void(GameObject& root, const std::vector<SplinePath*>& paths)> splineRoot;
  // Each line's path object.
  std::function<void(GameObject& lineObject, SplinePath& path, const DrawingLine& line)> splineLine;
};

// "<Name>_Spline", built anew from the drawing at every instantiation.
std::shared_ptr<Template> MakeSplineTemplate(std::shared_ptr<const Drawing> drawing,
                                             DrawingTemplateHooks hooks = {});

}  // namespace eng
