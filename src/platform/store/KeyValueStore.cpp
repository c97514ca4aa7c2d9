/*
 * Stores typed values in one SQLite table and carries on in an in-memory database when the file
 * cannot be used. Opening runs the setup, an integrity check and the preparing of three statements
 * that later calls reuse. Setters pass a closure to Write, which runs it and, on a refusal by the
 * file, copies the rows into memory and runs it again there. The connection, statements and batch
 * depth are shared between calls without a lock, so one store is used by one thread at a time.
 */
#include "platform/store/KeyValueStore.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <utility>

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
  // Statements go first: sqlite3_close refuses with SQLITE_BUSY and keeps the connection open
  // while one of them is alive.
  Finalize();
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

// Needs the kv table to exist, since SQLite resolves names while preparing. If one statement fails
// the rest are skipped, and OpenFile's fail path finalizes those already made.
bool KeyValueStore::Prepare() {
  return sqlite3_prepare_v2(db_,
                            "INSERT INTO kv(key, type, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5) "
                            "ON CONFLICT(key) DO UPDATE SET type=?2, ival=?3, fval=?4, sval=?5",
                            -1, &put_, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_, "SELECT type, ival, fval, sval FROM kv WHERE key = ?1", -1, &get_,
                            nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &del_, nullptr) == SQLITE_OK;
}

namespace {

// Only these say the file itself is bad; every other failure is the disk's,
// the folder's or another process's, and the file is kept.
bool Damage(int rc) {
  // The low byte of an extended code is its primary code: SQLITE_CORRUPT_INDEX is 779, and 779 &
  // 0xff is 11, SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

int Exec(sqlite3* db, const char* sql, std::string& error) {
  char* msg = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK) error = msg ? msg : sqlite3_errstr(rc);
  sqlite3_free(msg);
  return rc;
}

// A file name as an SQLite URI, for opening read-only.
std::string Uri(const std::string& path, const char* query) {
  // In a URI a question mark starts the query, a hash the fragment and a percent sign an escape,
  // so these three are escaped: a#1%.db with mode=ro becomes file:a%231%25.db?mode=ro.
  std::string out = "file:";
  for (char c : path) {
    if (c == '%')
      out += "%25";
    else if (c == '?')
      out += "%3f";
    else if (c == '#')
      out += "%23";
    else
      out += c;
  }
  return out + "?" + query;
}

}  // namespace

KeyValueStore::Fault KeyValueStore::OpenFile(const std::string& path, std::string& error) {
  Close();
  const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The message arrives as a string of its own, because sqlite3_errmsg text belongs to the
  // connection that Close is about to end. After a failure db_ is null again.
  auto fail = [&](int code, std::string why) {
    error = std::move(why);
    Close();
    return Damage(code) ? Fault::Damaged : Fault::Unavailable;
  };
  if (rc != SQLITE_OK) return fail(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
  sqlite3_busy_timeout(db_, 2000);
  // WAL keeps each committed write on disk the moment the setter returns;
  // NORMAL sync is enough to survive a killed process. Making a new file
  // (switching it to WAL, its empty table) needs no sync at all: a kill
  // cannot lose what the kernel already holds, and a file torn by a power
  // cut held nothing yet and is moved aside like any damaged one. Those
  // syncs were most of a first start's opening, and at times tens of
  // milliseconds on a busy disk.
  const char* setup =
      "PRAGMA synchronous=OFF;"
      "PRAGMA journal_mode=WAL;"
      "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
      " ival INTEGER, fval REAL, sval TEXT);"
      "PRAGMA synchronous=NORMAL;";
  std::string why;
  if (Exec(db_, setup, why) != SQLITE_OK) return fail(sqlite3_extended_errcode(db_), why);
  // A quick check catches files that open but whose pages are damaged.
  sqlite3_stmt* check = nullptr;
  int step = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  if (step == SQLITE_OK) step = sqlite3_step(check);
  const bool damaged = step == SQLITE_ROW && sqlite3_column_text(check, 0) &&
                       std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) != "ok";
  why = sqlite3_errmsg(db_);
  if (check) sqlite3_finalize(check);
  if (damaged) return fail(SQLITE_CORRUPT, "integrity check failed");
  if (step != SQLITE_ROW) return fail(step, why);
  // A read-only file opens, then refuses every write.
  if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");
  if (!Prepare()) return fail(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
  return Fault::None;
}

void KeyValueStore::MoveAside(const std::string& path, const std::string& why) {
  const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string target = path + ".corrupt-" + stamp;
  // Two moves within one second share a stamp, so -1, -2 and so on are tried until a name is free.
  for (int n = 1; fs::exists(target); ++n) target = path + ".corrupt-" + stamp + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path, target, ec);
  // SQLite finds these companions by the database's name. They are renamed to match, so that the
  // old log does not sit beside the fresh store and stays with the file it belongs to.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ec2;
    if (fs::exists(path + suffix)) fs::rename(path + suffix, target + suffix, ec2);
  }
  movedAside_ = ec ? std::string() : target;
  Report("store: " + path + " could not be used (" + why + "); " +
         (ec ? std::string("it could not be moved aside") : "moved it to " + target) +
         " and started a fresh store");
}

// Put writes through db_, so the destination must be open first. A source whose kv table cannot be
// read gives 0, and rows that Put refuses are not counted.
int KeyValueStore::CopyFrom(sqlite3* from) {
  sqlite3_stmt* rows = nullptr;
  int copied = 0;
  std::string ignored;
  if (sqlite3_prepare_v2(from, "SELECT key, type, ival, fval, sval FROM kv", -1, &rows, nullptr) ==
      SQLITE_OK) {
    Exec(db_, "BEGIN", ignored);
    // Row by row, so that a damaged page late in the file keeps what came before it.
    while (sqlite3_step(rows) == SQLITE_ROW) {
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 4));
      if (!key) continue;
      Value v;
      v.type = sqlite3_column_int(rows, 1);
      v.i = sqlite3_column_int64(rows, 2);
      v.f = sqlite3_column_double(rows, 3);
      // The view points into SQLite's row, valid until the next step; Put binds it with
      // SQLITE_TRANSIENT, which copies it in time.
      v.s = text ? std::string_view(text) : std::string_view();
      if (Put(key, v) == SQLITE_DONE) ++copied;
    }
    Exec(db_, "COMMIT", ignored);
  }
  if (rows) sqlite3_finalize(rows);
  return copied;
}

void KeyValueStore::Report(std::string line) {
  if (held_)
    held_->push_back(std::move(line));
  else
    Log::Error(line);
}

bool KeyValueStore::Open(const std::string& path, std::vector<std::string>& lines) {
  held_ = &lines;
  const bool opened = Open(path);
  held_ = nullptr;
  return opened;
}

bool KeyValueStore::Open(const std::string& path) {
  Close();
  path_ = path;
  movedAside_.clear();
  saving_ = true;
  std::string error;
  const Fault fault = OpenFile(path, error);
  if (fault == Fault::None) return true;
  if (path == ":memory:") {
    Report("store: cannot open an in-memory store: " + error);
    return false;
  }
  // OpenFile has already closed its connection, so the file can be renamed. If the second attempt
  // fails too, error now describes that one and the in-memory path below takes over.
  if (fault == Fault::Damaged) {
    MoveAside(path, error);
    if (OpenFile(path, error) == Fault::None) return true;
  }
  saving_ = false;
  std::string ignored;
  if (OpenFile(":memory:", ignored) != Fault::None) {
    Report("store: cannot open " + path + " (" + error + ") nor a store in memory");
    return false;
  }
  // Read what the file holds without writing to it: first through its
  // write-ahead log, then (a folder where no shared-memory file can be made)
  // the main file alone.
  int read = -1;
  for (const char* query : {"mode=ro", "immutable=1"}) {
    sqlite3* file = nullptr;
    if (sqlite3_open_v2(Uri(path, query).c_str(), &file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
      sqlite3_stmt* probe = nullptr;
      // Opening alone may not read the file; preparing a query on kv makes SQLite load the schema,
      // so a missing table or unreadable file shows up here.
      const bool readable = sqlite3_prepare_v2(file, "SELECT 1 FROM kv", -1, &probe, nullptr) == SQLITE_OK;
      if (probe) sqlite3_finalize(probe);
      if (readable) read = CopyFrom(file);
    }
    sqlite3_close(file);
    // A count of 0 is a readable but empty table and ends the search as well; only -1 tries the
    // next way of opening.
    if (read >= 0) break;
  }
  Report(
      "store: " + path + " cannot be written (" + error +
      "); progress cannot be saved, playing on in memory with " +
      (read > 0 ? std::to_string(read) + " saved values read from it" : std::string("nothing read from it")));
  return true;
}

void KeyValueStore::PlayOnInMemory(const std::string& why) {
  saving_ = false;
  Log::Error("store: cannot save to " + path_ + " (" + why +
             "); progress cannot be saved, playing on in memory");
  sqlite3* file = db_;
  // OpenFile starts with Close, so db_ is detached first to keep the old connection alive as the
  // source of the copy. Its statements are finalized here because they would block closing it
  // below.
  Finalize();
  db_ = nullptr;
  std::string ignored;
  if (OpenFile(":memory:", ignored) != Fault::None) {
    sqlite3_close(file);
    return;
  }
  // The file's connection still shows the writes of an unfinished batch.
  CopyFrom(file);
  sqlite3_close(file);
  // Comes after the copy, since CopyFrom runs its own BEGIN and COMMIT and SQLite does not nest
  // them. The batch's final COMMIT then has a transaction to end.
  if (batchDepth_ > 0) Exec(db_, "BEGIN", ignored);
}

int KeyValueStore::Put(std::string_view key, const Value& v) {
  sqlite3_stmt* s = put_;
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(s, 2, v.type);
  // Columns of the other types become NULL: a key holding the int 5 that is then set to the string
  // x ends as type 3, ival NULL, fval NULL, sval x.
  if (v.type == kInt)
    sqlite3_bind_int64(s, 3, v.i);
  else
    sqlite3_bind_null(s, 3);
  if (v.type == kFloat)
    sqlite3_bind_double(s, 4, v.f);
  else
    sqlite3_bind_null(s, 4);
  if (v.type == kString)
    sqlite3_bind_text(s, 5, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
  else
    sqlite3_bind_null(s, 5);
  const int rc = sqlite3_step(s);
  if (rc != SQLITE_DONE) lastError_ = sqlite3_errmsg(db_);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  return rc;
}

int KeyValueStore::Delete(std::string_view key) {
  sqlite3_bind_text(del_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(del_);
  if (rc != SQLITE_DONE) lastError_ = sqlite3_errmsg(db_);
  sqlite3_reset(del_);
  sqlite3_clear_bindings(del_);
  return rc;
}

void KeyValueStore::Write(std::string_view what, const std::function<int()>& step) {
  if (!db_) return;
  int rc = step();
  if (rc == SQLITE_DONE || rc == SQLITE_OK) return;
  // The move sets saving_ to false, so it happens at most once per Open. The step must look up db_
  // and the statements when it runs, as its second run meets new ones.
  if (saving_ && path_ != ":memory:") {
    PlayOnInMemory(lastError_);
    if (!db_) return;
    rc = step();
    if (rc == SQLITE_DONE || rc == SQLITE_OK) return;
  }
  Log::Error("store: write of " + std::string(what) + " failed: " + lastError_);
}

void KeyValueStore::SetInt(std::string_view key, int value) {
  Write(key, [&] { return Put(key, Value{kInt, value, 0, {}}); });
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
  Write(key, [&] { return Put(key, Value{kFloat, 0, static_cast<double>(value), {}}); });
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
  Write(key, [&] { return Put(key, Value{kString, 0, 0, value}); });
}

void KeyValueStore::Batch(const std::function<void()>& writes) {
  // Each step is a no-op once the transaction stands (or, after a move to
  // memory, has been carried over).
  if (db_ && batchDepth_ == 0)
    Write("a batch",
          [&] { return sqlite3_get_autocommit(db_) ? Exec(db_, "BEGIN IMMEDIATE", lastError_) : SQLITE_OK; });
  // Raised only after the BEGIN: if the file refuses that, PlayOnInMemory sees depth 0 and opens
  // no transaction, and the repeated step begins one in memory.
  ++batchDepth_;
  writes();
  // Nested batches take the depth through 1, 2, 1, 0 and commit once. It drops before the commit,
  // so if the file refuses that, the move to memory opens no transaction and the repeated step
  // finds nothing left to commit.
  if (--batchDepth_ == 0 && db_)
    Write("a batch",
          [&] { return sqlite3_get_autocommit(db_) ? SQLITE_OK : Exec(db_, "COMMIT", lastError_); });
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
    // Copied into the Row because the reset below ends the life of SQLite's text. A NULL column
    // leaves the string empty.
    if (auto* t = sqlite3_column_text(get, 3)) row.s = reinterpret_cast<const char*>(t);
  }
  sqlite3_reset(get);
  sqlite3_clear_bindings(get);
  return found;
}
}  // namespace

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
  Row r;
  // Types are not converted: after SetFloat of 1 under a key, GetInt with fallback 7 returns 7,
  // although HasKey is true.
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
  Write(key, [&] { return Delete(key); });
}

void KeyValueStore::DeleteAll() {
  // Inside a batch this joins the open transaction, so it commits together with the batch's other
  // writes.
  Write("every key", [&] { return Exec(db_, "DELETE FROM kv", lastError_); });
}

std::vector<std::string> KeyValueStore::Keys() const {
  std::vector<std::string> out;
  if (!db_) return out;
  sqlite3_stmt* s = nullptr;
  // The key column is NOT NULL, so the text can go straight into a string.
  if (sqlite3_prepare_v2(db_, "SELECT key FROM kv ORDER BY key", -1, &s, nullptr) == SQLITE_OK)
    while (sqlite3_step(s) == SQLITE_ROW)
      out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  if (s) sqlite3_finalize(s);
  return out;
}

}  // namespace eng
