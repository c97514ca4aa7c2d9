#include "platform/store/KeyValueStore.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "platform/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

KeyValueStore::~KeyValueStore() { Close(); }

void KeyValueStore::Finalize() {
  for (sqlite3_stmt** s : {&put_, &get_, &del_}) {
    if (*s) sqlite3_finalize(*s);
    *s = nullptr;
  }
}

void KeyValueStore::Close() {
  Finalize();
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

bool KeyValueStore::Prepare() {
  return sqlite3_prepare_v2(db_,
                            "INSERT INTO kv(key, type, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5) "
                            "ON CONFLICT(key) DO UPDATE SET type=?2, ival=?3, fval=?4, sval=?5",
                            -1, &put_, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_, "SELECT type, ival, fval, sval FROM kv WHERE key = ?1", -1, &get_,
                            nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &del_, nullptr) == SQLITE_OK;
}

bool KeyValueStore::OpenFile(const std::string& path, std::string& error) {
  Close();
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    error = db_ ? sqlite3_errmsg(db_) : "cannot open";
    Close();
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  char* msg = nullptr;
  // WAL keeps each committed write on disk the moment the setter returns;
  // NORMAL sync is enough to survive a killed process.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
      " ival INTEGER, fval REAL, sval TEXT);";
  if (sqlite3_exec(db_, setup, nullptr, nullptr, &msg) != SQLITE_OK) {
    error = msg ? msg : "cannot set up the store";
    sqlite3_free(msg);
    Close();
    return false;
  }
  // A quick check catches files that open but whose pages are damaged.
  sqlite3_stmt* check = nullptr;
  bool ok = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW &&
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  if (check) sqlite3_finalize(check);
  if (!ok) {
    error = "integrity check failed";
    Close();
    return false;
  }
  if (!Prepare()) {
    error = sqlite3_errmsg(db_);
    Close();
    return false;
  }
  return true;
}

void KeyValueStore::MoveAside(const std::string& path, const std::string& why) {
  const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string target = path + ".corrupt-" + stamp;
  for (int n = 1; fs::exists(target); ++n) target = path + ".corrupt-" + stamp + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path, target, ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ec2;
    if (fs::exists(path + suffix)) fs::rename(path + suffix, target + suffix, ec2);
  }
  movedAside_ = ec ? std::string() : target;
  Log::Error("store: " + path + " could not be used (" + why + "); " +
             (ec ? std::string("it could not be moved aside") : "moved it to " + target) +
             " and started a fresh store");
}

bool KeyValueStore::Open(const std::string& path) {
  path_ = path;
  movedAside_.clear();
  std::string error;
  if (OpenFile(path, error)) return true;
  if (path == ":memory:") {
    Log::Error("store: cannot open an in-memory store: " + error);
    return false;
  }
  MoveAside(path, error);
  if (OpenFile(path, error)) return true;
  Log::Error("store: cannot start a fresh store at " + path + ": " + error + "; using memory only");
  return OpenFile(":memory:", error);
}

void KeyValueStore::Write(std::string_view key, int type, sqlite3_stmt* s) {
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(s, 2, type);
  const int rc = sqlite3_step(s);
  if (rc != SQLITE_DONE)
    Log::Error("store: write of " + std::string(key) + " failed: " + sqlite3_errmsg(db_));
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
  if (!db_) return;
  sqlite3_bind_int64(put_, 3, value);
  sqlite3_bind_null(put_, 4);
  sqlite3_bind_null(put_, 5);
  Write(key, kInt, put_);
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
  if (!db_) return;
  sqlite3_bind_null(put_, 3);
  sqlite3_bind_double(put_, 4, static_cast<double>(value));
  sqlite3_bind_null(put_, 5);
  Write(key, kFloat, put_);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  if (!db_) return;
  sqlite3_bind_null(put_, 3);
  sqlite3_bind_null(put_, 4);
  sqlite3_bind_text(put_, 5, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  Write(key, kString, put_);
}

namespace {
struct Row {
  int type = 0;
  long long i = 0;
  double f = 0;
  std::string s;
};
bool Read(sqlite3_stmt* get, std::string_view key, Row& row) {
  sqlite3_bind_text(get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  const bool found = sqlite3_step(get) == SQLITE_ROW;
  if (found) {
    row.type = sqlite3_column_int(get, 0);
    row.i = sqlite3_column_int64(get, 1);
    row.f = sqlite3_column_double(get, 2);
    if (auto* t = sqlite3_column_text(get, 3)) row.s = reinterpret_cast<const char*>(t);
  }
  sqlite3_reset(get);
  sqlite3_clear_bindings(get);
  return found;
}
}  // namespace

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
  Row r;
  if (!db_ || !Read(get_, key, r) || r.type != kInt) return fallback;
  return static_cast<int>(r.i);
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
  Row r;
  if (!db_ || !Read(get_, key, r) || r.type != kFloat) return fallback;
  return static_cast<float>(r.f);
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
  Row r;
  if (!db_ || !Read(get_, key, r) || r.type != kString) return std::string(fallback);
  return r.s;
}

bool KeyValueStore::HasKey(std::string_view key) const {
  Row r;
  return db_ && Read(get_, key, r);
}

void KeyValueStore::DeleteKey(std::string_view key) {
  if (!db_) return;
  sqlite3_bind_text(del_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_step(del_);
  sqlite3_reset(del_);
  sqlite3_clear_bindings(del_);
}

void KeyValueStore::DeleteAll() {
  if (db_) sqlite3_exec(db_, "DELETE FROM kv", nullptr, nullptr, nullptr);
}

std::vector<std::string> KeyValueStore::Keys() const {
  std::vector<std::string> out;
  if (!db_) return out;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key FROM kv ORDER BY key", -1, &s, nullptr) == SQLITE_OK)
    while (sqlite3_step(s) == SQLITE_ROW)
      out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  if (s) sqlite3_finalize(s);
  return out;
}

}  // namespace eng
