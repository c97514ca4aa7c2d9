/*
 * Checks an address, records the request in the event log and hands it to xdg-open through
 * posix_spawnp. A refused address returns before either step, and headless mode stops after the
 * record.
 */
#include "platform/device/WebPage.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "platform/core/Log.h"
#include "platform/services/EventLog.h"

extern char** environ;

namespace eng {

namespace {
bool headless_ = false;

bool IsWebAddress(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
  // Refuses spaces and control characters; the unsigned cast lets UTF-8 bytes above 127 pass.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ') return false;
  return true;
}
}  // namespace

void SetWebPagesHeadless(bool headless) { headless_ = headless; }

bool OpenWebPage(const std::string& url) {
  if (!IsWebAddress(url)) {
    Log::Error("web page: not an http(s) address: " + url);
    return false;
  }
  EventLog::Get().Write("device", "openWebPage", {{"url", url}, {"opened", !headless_}});
  if (headless_) return true;
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    Log::Error("web page: the desktop's opener (xdg-open) could not be started");
    return false;
  }
  // The opener hands the page to the browser and ends; reap it off the main thread.
  std::thread([pid] {
    int status = 0;
    // An ended child stays a zombie until it is waited for.
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace eng
