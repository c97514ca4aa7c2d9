/*
 * Collects content problems in the order they are added and turns each into one line of file, path
 * and message, showing an empty path as "/".
 */
#include "platform/content/ContentErrors.h"

#include "platform/core/Log.h"

namespace eng {

std::string ContentError::Text() const {
  return file + ": " + (path.empty() ? std::string("/") : path) + ": " + message;
}

void ContentErrors::Add(std::string file, std::string path, std::string message) {
  list_.push_back({std::move(file), std::move(path), std::move(message)});
}

void ContentErrors::LogAll() const {
  for (auto& e : list_) Log::Error(e.Text());
}

std::string ContentErrors::Text() const {
  std::string out;
  for (auto& e : list_) out += e.Text() + "\n";
  return out;
}

}  // namespace eng
