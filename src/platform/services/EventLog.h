#pragma once
// Every report to an outside service, one JSON object a line in
// events.jsonl in the data folder, stamped with the game time. The local
// service implementations write here instead of reaching the network.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class EventLog {
 public:
  static EventLog& Get();
  // Appends to this file from now on; empty: keep lines in memory only.
  bool Open(const std::string& path);
  void Close();
  // Writes {"t": game time, "service": ..., "event": ..., <fields>}.
  void Write(const std::string& service, const std::string& event,
             nlohmann::json fields = nlohmann::json::object());
  // The lines written since the last Clear (tests read them).
  const std::vector<nlohmann::json>& lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  std::string path_;
  std::vector<nlohmann::json> lines_;
};

}  // namespace eng
