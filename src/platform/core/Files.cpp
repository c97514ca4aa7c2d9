#include "platform/core/Files.h"

#include <fstream>
#include <sstream>
#include <utility>

namespace eng {

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  // One read of the size the file has (start-up reads every content file)...
  const std::streamoff size = in.tellg();
  in.clear();
  in.seekg(0);
  out.assign(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  in.read(out.data(), static_cast<std::streamsize>(out.size()));
  out.resize(static_cast<size_t>(in.gcount()));
  // ...and whatever it has beyond that (grown meanwhile, or of no known size).
  if (in) {
    std::ostringstream rest;
    rest << in.rdbuf();
    out += rest.str();
  }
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
