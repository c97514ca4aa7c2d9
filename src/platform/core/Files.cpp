#include "platform/core/Files.h"

#include <fstream>
#include <sstream>
#include <utility>

namespace eng {

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

namespace {
std::string& DataFolderSlot() {
  static std::string dir = ".";
  return dir;
}
}  // namespace

const std::string& DataFolder() { return DataFolderSlot(); }
void SetDataFolder(std::string dir) { DataFolderSlot() = dir.empty() ? std::string(".") : std::move(dir); }

}  // namespace eng
