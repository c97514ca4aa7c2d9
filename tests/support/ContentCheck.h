#pragma once
// Runs the game's `--check-content` on a copy of the shipped content that a
// test breaks on purpose, and hands back the exit status and what it printed.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

// A copy of content/ in the temporary folder, removed with the object.
class ContentCopy {
 public:
  explicit ContentCopy(const std::string& tag)
      : dir(std::filesystem::temp_directory_path() / (tag + "-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(dir);
    std::filesystem::copy(PANCAKE_SOURCE_DIR "/content", dir, std::filesystem::copy_options::recursive);
  }
  ~ContentCopy() { std::filesystem::remove_all(dir); }
  ContentCopy(const ContentCopy&) = delete;
  ContentCopy& operator=(const ContentCopy&) = delete;

  const std::filesystem::path dir;
};

struct CheckResult {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

inline CheckResult CheckContent(const std::filesystem::path& contentDir) {
  const std::filesystem::path out = contentDir / "check-output.txt";
  const std::string cmd = std::string(PANCAKE_EXE) + " --check-content --content " + contentDir.string() +
                          " >" + out.string() + " 2>&1";
  const int rc = std::system(cmd.c_str());
  CheckResult r;
  r.exitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::ifstream in(out);
  r.output.assign(std::istreambuf_iterator<char>(in), {});
  std::filesystem::remove(out);
  return r;
}

}  // namespace testing_support
