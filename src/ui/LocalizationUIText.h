#pragma once
// Fills the text element on its object with the text of `key` in the current
// language, when it first starts and whenever code asks after changing the key.
#include <string>

#include "platform/core/Component.h"

namespace eng {
class TypeRegistry;
}

class LocalizationUIText : public eng::Behaviour {
 public:
  std::string key;

  void Start() override;

  void SetNewText();
  static void Register(eng::TypeRegistry& r);
};
