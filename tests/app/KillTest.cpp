// The game killed at random moments while it plays, again and again on one
// data folder: after every kill the store is whole, the saved level has not
// gone back, and every level the bot reported as completed is in it.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Played {
  std::string err;  // what the game wrote to standard error
  bool killed = false;
};

int Count(const std::string& text, const std::string& what);

// Plays headless on `dir` until the bot has completed `levels` levels, then
// `ms` milliseconds more, and kills the game. Counting levels rather than
// time keeps the moments alike on a slow (sanitizer) build.
Played PlayAndKill(const fs::path& dir, int levels, int ms) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDERR_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    execl(PANCAKE_EXE, PANCAKE_EXE, "--headless", "--data-dir", dir.c_str(), "--autoplay", "1000",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeFds[1]);
  Played run;
  using Clock = std::chrono::steady_clock;
  const auto giveUp = Clock::now() + std::chrono::seconds(30);
  auto deadline = levels == 0 ? Clock::now() + std::chrono::milliseconds(ms) : giveUp;
  char buf[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd p{pipeFds[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t n = read(pipeFds[0], buf, sizeof buf);
    if (n <= 0) break;  // ended on its own
    run.err.append(buf, static_cast<size_t>(n));
    if (deadline == giveUp && Count(run.err, " completed\n") >= levels)
      deadline = Clock::now() + std::chrono::milliseconds(ms);
  }
  run.killed = kill(pid, SIGKILL) == 0;
  // Whatever it wrote before it died is still in the pipe.
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) run.err.append(buf, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return run;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Reads the store as it lies on disk, without the game's repairs.
struct OnDisk {
  bool whole = false;
  int level = -1;
  bool firstPlay = false, haptics = false, spinTime = false;
};
OnDisk Inspect(const fs::path& file) {
  OnDisk d;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return d;
  }
  auto single = [&](const char* sql, std::string& out) {
    sqlite3_stmt* s = nullptr;
    bool row = sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW;
    if (row && sqlite3_column_text(s, 0)) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return row;
  };
  std::string v;
  d.whole = single("PRAGMA integrity_check", v) && v == "ok";
  if (single("SELECT ival FROM kv WHERE key = 'Level'", v)) d.level = std::stoi(v);
  d.firstPlay = single("SELECT 1 FROM kv WHERE key = 'FirstPlay'", v);
  d.haptics = single("SELECT 1 FROM kv WHERE key = 'HAPTIC_1ON_0OFF'", v);
  d.spinTime = single("SELECT 1 FROM kv WHERE key = 'lastSpinWheel'", v);
  sqlite3_close(db);
  return d;
}

TEST(KillTest, KillsAtRandomMomentsLoseNoLevelAndDamageNoStore) {
  const fs::path dir = fs::temp_directory_path() / ("kill-" + std::to_string(getpid()));
  fs::remove_all(dir);
  std::mt19937 random(24);  // the same moments every run
  // Some kills during start-up, the others up to three levels in and at any
  // point of the next one.
  std::uniform_int_distribution<int> levels(-1, 3), moment(0, 400);
  int level = 0, completedInAll = 0;
  for (int kill = 1; kill <= 12; ++kill) {
    const int after = std::max(levels(random), 0), ms = moment(random);
    const Played run = PlayAndKill(dir, after, ms);
    SCOPED_TRACE("kill " + std::to_string(kill) + ", " + std::to_string(ms) + " ms after " +
                 std::to_string(after) + " levels");
    ASSERT_TRUE(run.killed) << run.err;
    EXPECT_EQ(Count(run.err, "error:"), 0) << run.err;
    const int completed = Count(run.err, " completed\n");
    ASSERT_GE(completed, after) << "the bot stopped playing\n" << run.err;
    completedInAll += completed;
    if (!fs::exists(dir / "store.db")) {
      EXPECT_EQ(completed, 0);  // killed before the store was made
      continue;
    }
    const OnDisk d = Inspect(dir / "store.db");
    ASSERT_TRUE(d.whole);
    const int saved = std::max(d.level, 0);  // not written yet reads 0
    EXPECT_GE(saved, level) << "the saved level went back";
    EXPECT_GE(saved, level + completed) << "a completed level was lost";
    EXPECT_EQ(d.firstPlay, d.haptics);
    EXPECT_EQ(d.firstPlay, d.spinTime);
    level = std::max(level, saved);
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
  }
  EXPECT_GT(completedInAll, 0) << "no kill came after a completed level";
  fs::remove_all(dir);
}

}  // namespace
