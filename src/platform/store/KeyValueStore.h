#pragma once
// The persistent key-value store: integers, floats and strings under string
// keys, on SQLite in WAL mode. Every write is its own committed transaction
// before the setter returns, so a killed process loses nothing it wrote;
// `Batch` commits several writes as one.
// An absent key, or one stored with another type, reads 0, 0.0 or "".
//
// Two kinds of trouble with the file are told apart. A file that SQLite
// reports as not a database or as damaged is moved aside under a timestamped
// name and a fresh store takes its place. Any other failure (a full disk, a
// read-only file or folder, a lock) leaves the file alone: the store reads
// what it can into memory, plays on there, and logs that progress cannot be
// saved, so the progress on disk is used again once the fault is gone.
#include <functional>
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
  // Returns false only when not even a store in memory could be made.
  bool Open(const std::string& path);
  // The same on a thread other than the log's: the error lines the opening
  // would log go to `lines` instead, for the caller to log in its own order.
  bool Open(const std::string& path, std::vector<std::string>& lines);
  bool IsOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }
  // Where a damaged store was moved on the last Open, if it was.
  const std::string& movedAsideTo() const { return movedAside_; }
  // False once the file cannot be written: the values live in memory only.
  bool saving() const { return saving_; }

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

  // Runs `writes` (calls of this store's setters) as one transaction: a
  // killed process keeps all of them or none. Batches may nest; the
  // outermost one commits.
  void Batch(const std::function<void()>& writes);

  void Close();

 private:
  enum Type { kInt = 1, kFloat = 2, kString = 3 };
  enum class Fault { None, Damaged, Unavailable };
  struct Value {
    int type = 0;
    long long i = 0;
    double f = 0;
    std::string_view s;
  };
  Fault OpenFile(const std::string& path, std::string& error);
  void MoveAside(const std::string& path, const std::string& why);
  // An error line of the opening: to the log, or held for the caller.
  void Report(std::string line);
  void PlayOnInMemory(const std::string& why);
  // Copies every row of `from` into this store; returns how many.
  int CopyFrom(sqlite3* from);
  bool Prepare();
  void Finalize();
  int Put(std::string_view key, const Value& v);
  int Delete(std::string_view key);
  // Runs one write; when the file refuses it, moves to memory and runs it there.
  void Write(std::string_view what, const std::function<int()>& step);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  std::string path_;
  std::string movedAside_;
  std::string lastError_;
  bool saving_ = true;
  int batchDepth_ = 0;
  std::vector<std::string>* held_ = nullptr;  // during an Open that holds its lines
};

}  // namespace eng
