#pragma once
// A text file of the content folder handed to game code as it stands (the
// language files, for example). Content names it by its path inside the
// folder, extension included: "languages/English.xml".
#include <string>

#include "platform/core/FieldType.h"

namespace eng {

class Content;

struct TextAsset {
  std::string name;  // the path inside the content folder
  std::string file;  // the path for messages
  std::string text;
};

template <>
struct AssetTraits<TextAsset> {
  static constexpr const char* kind = "TextAsset";
};

}  // namespace eng
