#pragma once
// A material: colour, main texture and shader kind. Materials have identity:
// two references to the same material are the same object, and Copy() makes
// a new one (a renderer's own material).
#include <memory>
#include <string>

#include "platform/core/FieldType.h"
#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace eng {

enum class ShaderKind : int { Lit = 0, Unlit = 1, Particle = 2, UI = 3 };

class Material {
 public:
  std::string name;
  Color color = Color::White();
  std::shared_ptr<Texture> mainTexture;
  ShaderKind shader = ShaderKind::Lit;
  // Drawn after opaque objects, back to front, blended by alpha.
  bool transparent = false;
  // Lit colours keep their hue as they brighten (a bright orange stays
  // orange instead of running into yellow); for painted colours that must
  // read as the colour they were painted in.
  bool keepHue = false;

  std::shared_ptr<Material> Copy() const {
    auto m = std::make_shared<Material>(*this);
    m->name = name + " (Instance)";
    return m;
  }
};

template <>
struct AssetTraits<Material> {
  static constexpr const char* kind = "Material";
};

}  // namespace eng
