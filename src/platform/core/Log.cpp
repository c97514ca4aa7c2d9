/*
 * Sends each line in turn to standard error, the log file and the registered sinks, all held in
 * one LogState. That state is built on first use, so logging works even during static
 * initialisation.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <iostream>
#include <map>

namespace eng {
namespace {
struct LogState {
  FILE* file = nullptr;
  bool echo = true;
  int nextSink = 1;
  std::map<int, std::function<void(LogLevel, std::string_view)>> sinks;
  ~LogState() {
    if (file) std::fclose(file);
  }
};
LogState& State() {
  static LogState s;
  return s;
}
const char* Prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Info:
      return "";
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
  }
  return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  if (s.echo) {
    std::cerr << Prefix(level) << text << '\n';
  }
  if (s.file) {
    // The view need not end in a null character, so its length is passed along. The flush after
    // each line hands it to the system at once, so it survives a crash of the program.
    std::fprintf(s.file, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    std::fflush(s.file);
  }
  if (!s.sinks.empty()) {
    auto sinks = s.sinks;  // a sink may remove itself
    for (auto& [id, sink] : sinks) sink(level, text);
  }
}

bool Log::SetFile(const std::string& path) {
  LogState& s = State();
  // The old file is closed first, so a failed open leaves no log file at all.
  if (s.file) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  if (path.empty()) return true;
  s.file = std::fopen(path.c_str(), "a");
  return s.file != nullptr;
}

void Log::SetEcho(bool on) { State().echo = on; }

int Log::AddSink(std::function<void(LogLevel, std::string_view)> sink) {
  LogState& s = State();
  // Ids only go up, and the map is ordered by id, so sinks are called in the order they were
  // added.
  s.sinks[s.nextSink] = std::move(sink);
  return s.nextSink++;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }

}  // namespace eng
