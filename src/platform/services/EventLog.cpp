/*
 * Collects service reports as JSON objects in memory and, while a path is set, appends each one to
 * a file as well.
 */
#include "platform/services/EventLog.h"

#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace eng {

EventLog& EventLog::Get() {
  static EventLog log;
  return log;
}

// Opening in append mode tests that the file can be written and keeps its contents. On failure the
// log carries on in memory only.
bool EventLog::Open(const std::string& path) {
  path_ = path;
  if (path.empty()) return true;
  std::ofstream out(path, std::ios::app);
  if (!out) {
    Log::Error("events: cannot write " + path);
    path_.clear();
    return false;
  }
  return true;
}

void EventLog::Close() { path_.clear(); }

void EventLog::Write(const std::string& service, const std::string& event, nlohmann::json fields) {
  nlohmann::json line = nlohmann::json::object();
  line["t"] = Engine::HasCurrent() ? Engine::Current().time().time() : 0.0f;
  line["service"] = service;
  line["event"] = event;
  // Copied last, so a field named like a standard key replaces it.
  for (auto& [k, v] : fields.items()) line[k] = v;
  lines_.push_back(line);
  // The 10001st line drops the oldest 5000, leaving 5001.
  if (lines_.size() > 10000) lines_.erase(lines_.begin(), lines_.begin() + 5000);
  if (path_.empty()) return;
  // Opened per line: a killed game keeps every line written before.
  std::ofstream out(path_, std::ios::app);
  out << line.dump() << '\n';
}

}  // namespace eng
