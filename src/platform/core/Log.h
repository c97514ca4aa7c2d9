#pragma once
// Log lines, normal, warning or error, to standard error and to game.log in
// the data folder. Texts are passed as they stand.
#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Opens (appends to) the log file; an empty path closes it.
  static bool SetFile(const std::string& path);
  static void SetEcho(bool toStderr);  // standard error on or off (on by default)
  // Extra receivers (tests capture lines through this). Returns an id for removal.
  static int AddSink(std::function<void(LogLevel, std::string_view)> sink);
  static void RemoveSink(int id);
};

}  // namespace eng
