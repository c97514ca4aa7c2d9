#pragma once
#include <string>

namespace eng {

// The whole file as bytes; false when it cannot be read.
bool ReadFile(const std::string& path, std::string& out);

// The application's data folder, where the game keeps what it writes (the
// app sets it from the command line); "." until set.
const std::string& DataFolder();
void SetDataFolder(std::string dir);

}  // namespace eng
