#pragma once
// How deep a JSON text nests its arrays and objects, checked on the text
// before a JSON library parses it: the libraries recurse once a level, so a
// file nested a hundred thousand deep would overflow the stack. Every JSON
// reader of the engine (content, input scripts, the consent record, the
// palette) runs this first.
#include <string>
#include <string_view>

namespace eng {

// Far deeper than any file we write (a template nests a few dozen levels).
constexpr int kMaxJsonDepth = 256;

// False when `text` nests deeper than `limit`; `path` is then the JSON
// pointer ("/a/0/b") of the first array or object that is one level too deep.
// Malformed text passes: the parser reports it.
bool JsonDepthWithin(std::string_view text, std::string& path, int limit = kMaxJsonDepth);

// One JSON pointer step for an object key: "/" and the key, "~" and "/" escaped.
std::string JsonPointerSegment(std::string_view key);

}  // namespace eng
