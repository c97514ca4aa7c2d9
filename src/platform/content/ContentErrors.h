#pragma once
// Problems found in content, each naming the file, the JSON path inside it
// (a JSON pointer, "/" for the whole document) and what is wrong.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/JsonDepth.h"  // JsonPointerSegment

namespace eng {

struct ContentError {
  std::string file;
  std::string path;
  std::string message;
  // "file: /json/path: message"
  std::string Text() const;
};

class ContentErrors {
 public:
  void Add(std::string file, std::string path, std::string message);
  bool empty() const { return list_.empty(); }
  size_t size() const { return list_.size(); }
  const std::vector<ContentError>& list() const { return list_; }
  const ContentError& operator[](size_t i) const { return list_[i]; }
  void clear() { list_.clear(); }
  // Every error as an error line of the log.
  void LogAll() const;
  // Every error, one a line.
  std::string Text() const;

 private:
  std::vector<ContentError> list_;
};

}  // namespace eng
