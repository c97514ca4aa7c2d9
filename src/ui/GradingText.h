#pragma once
// The praise that pops up after each finished line: a random text key from
// `gradingSentences`, shown for 2 s. A praise that comes while another one is
// on screen replaces it and starts the 2 s again.
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace eng {
class TypeRegistry;
}
class LocalizationUIText;

class GradingText : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> gradingText;
  eng::Ref<LocalizationUIText> localizationUiText;
  std::vector<std::string> gradingSentences;

  // The rider passes its own words; the shown text comes from a random key.
  void SetGradingText(std::string text);
  void DisableGradingText();

  static void Register(eng::TypeRegistry& r);
};
