/*
 * Scans JSON text once, without recursion, keeping a stack with one Level per open array or
 * object. Each Level remembers its current index or key, so the pointer to an opening that is too
 * deep can be built from the stack.
 */
#include "platform/core/JsonDepth.h"

#include <vector>

namespace eng {

namespace {
struct Level {
  bool array = false;
  bool expectKey = false;
  size_t index = 0;
  std::string_view key;  // into the text: no copy of every key of a large file
};

}  // namespace

std::string JsonPointerSegment(std::string_view key) {
  std::string out = "/";
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

bool JsonDepthWithin(std::string_view text, std::string& path, int limit) {
  std::vector<Level> levels;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      // An escape skips two characters, so an escaped quote does not end the string. That can step
      // past the end of cut-off text, hence the min below.
      const size_t start = ++i;
      while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      if (!levels.empty() && levels.back().expectKey) {
        levels.back().key = text.substr(start, std::min(i, text.size()) - start);
        levels.back().expectKey = false;
      }
    } else if (c == '[' || c == '{') {
      // With limit 3, {"a":[{"b":[]}]} fails at the last '[' with the path "/a/0/b".
      if (static_cast<int>(levels.size()) >= limit) {
        path.clear();
        for (const Level& l : levels)
          path += l.array ? "/" + std::to_string(l.index) : JsonPointerSegment(l.key);
        return false;
      }
      levels.push_back(Level{c == '[', c == '{', 0, {}});
    } else if (c == ']' || c == '}') {
      if (!levels.empty()) levels.pop_back();
    } else if (c == ',' && !levels.empty()) {
      if (levels.back().array)
        ++levels.back().index;
      else
        levels.back().expectKey = true;
    }
  }
  return true;
}

}  // namespace eng
