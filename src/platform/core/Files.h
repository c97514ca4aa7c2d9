#pragma once
#include <string>

namespace eng {

// The whole file as bytes; false when it cannot be read.
bool ReadFile(const std::string& path, std::string& out);

}  // namespace eng
