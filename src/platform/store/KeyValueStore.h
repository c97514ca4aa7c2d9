#pragma once
// The persistent key-value store: integers, floats and strings under string
// keys, on SQLite in WAL mode. Every write is its own committed transaction
// before the setter returns, so a killed process loses nothing it wrote.
// An absent key, or one stored with another type, reads 0, 0.0 or "".
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class KeyValueStore {
 public:
  KeyValueStore() = default;
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Opens (or creates) the store at `path` (":memory:" for a throwaway one).
  // A file that cannot be opened or is corrupt is moved aside under a
  // timestamped name and a fresh store takes its place; an error is logged.
  // Returns false only when not even a fresh store could be made.
  bool Open(const std::string& path);
  bool IsOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }
  // Where a damaged store was moved on the last Open, if it was.
  const std::string& movedAsideTo() const { return movedAside_; }

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  std::vector<std::string> Keys() const;

  void Close();

 private:
  enum Type { kInt = 1, kFloat = 2, kString = 3 };
  bool OpenFile(const std::string& path, std::string& error);
  void MoveAside(const std::string& path, const std::string& why);
  bool Prepare();
  void Finalize();
  void Write(std::string_view key, int type, sqlite3_stmt* bound);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  std::string path_;
  std::string movedAside_;
};

}  // namespace eng
