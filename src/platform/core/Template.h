#pragma once
// An object template: something that can build a fresh copy of an object
// hierarchy (content defines the real ones). Instantiate puts the copy into
// the scene and runs creation and enabling for it inside the call.
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace eng {

class GameObject;
class Scene;

class Template {
 public:
  virtual ~Template() = default;
  virtual const std::string& name() const = 0;
  // A detached deep copy; no callbacks run. References inside the template
  // point into the copy.
  virtual std::unique_ptr<GameObject> Build() const = 0;
};

// The copy is named "<template name>(Clone)". With a parent and no placement,
// the template's own placement is taken relative to the parent.
GameObject* Instantiate(const Template& t, GameObject* parent = nullptr);
GameObject* Instantiate(const Template& t, const vec3& position, const quat& rotation,
                        GameObject* parent = nullptr);

}  // namespace eng
