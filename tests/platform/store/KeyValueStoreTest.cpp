// The persistent store: types, defaults, deletion, crash safety, damaged
// files, a disk that refuses writes, batches.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "support/FaultyDisk.h"

namespace fs = std::filesystem;

namespace {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kvtest-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "store.db").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  // Names in the folder other than the store's own files.
  std::vector<std::string> Strays() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir)) {
      const std::string n = e.path().filename().string();
      if (n != "store.db" && n != "store.db-wal" && n != "store.db-shm") out.push_back(n);
    }
    return out;
  }
  fs::path dir;
  std::string path;
};

// Error lines logged while it lives.
struct Errors {
  Errors() {
    sink = eng::Log::AddSink([this](eng::LogLevel l, std::string_view t) {
      if (l == eng::LogLevel::Error) lines.emplace_back(t);
    });
  }
  ~Errors() { eng::Log::RemoveSink(sink); }
  std::vector<std::string> lines;
  int sink = 0;
};

TEST_F(StoreTest, ValuesDefaultsAndWrongTypeReads) {
  eng::KeyValueStore s;
  ASSERT_TRUE(s.Open(path));
  EXPECT_EQ(s.GetInt("absent"), 0);
  EXPECT_EQ(s.GetFloat("absent"), 0.0f);
  EXPECT_EQ(s.GetString("absent"), "");
  EXPECT_EQ(s.GetInt("absent", 7), 7);
  s.SetInt("Level", 12);
  s.SetFloat("RewardJuice", 0.25f);
  s.SetString("ChosenItem", "03");
  s.SetString("unicode", "Привет 你好");
  EXPECT_EQ(s.GetInt("Level"), 12);
  EXPECT_FLOAT_EQ(s.GetFloat("RewardJuice"), 0.25f);
  EXPECT_EQ(s.GetString("ChosenItem"), "03");
  EXPECT_EQ(s.GetString("unicode"), "Привет 你好");
  // A key read as another type gives that type's default.
  EXPECT_EQ(s.GetFloat("Level"), 0.0f);
  EXPECT_EQ(s.GetString("Level"), "");
  EXPECT_EQ(s.GetInt("ChosenItem"), 0);
  // Overwriting with another type replaces the value.
  s.SetString("Level", "x");
  EXPECT_EQ(s.GetInt("Level"), 0);
  EXPECT_EQ(s.GetString("Level"), "x");
  EXPECT_TRUE(s.HasKey("Level"));
  s.DeleteKey("Level");
  s.DeleteKey("never there");
  EXPECT_FALSE(s.HasKey("Level"));
  // Survives closing and opening again.
  s.Close();
  eng::KeyValueStore again;
  ASSERT_TRUE(again.Open(path));
  EXPECT_EQ(again.GetString("ChosenItem"), "03");
  again.DeleteAll();
  EXPECT_TRUE(again.Keys().empty());
}

TEST_F(StoreTest, AKilledWriterLosesNoCompletedWrite) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    execl(STORE_WRITER, STORE_WRITER, path.c_str(), "1000", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  FILE* f = fdopen(out[0], "r");
  int last = -1, v = 0;
  // Kill it part-way through, while it is still writing.
  while (last < 600 && std::fscanf(f, "%d", &v) == 1) last = v;
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  fclose(f);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GE(last, 600);

  eng::KeyValueStore s;
  ASSERT_TRUE(s.Open(path));
  EXPECT_TRUE(s.movedAsideTo().empty());
  for (int i = 0; i <= last; ++i)
    ASSERT_EQ(s.GetInt(std::string("k").append(std::to_string(i)), -1), i) << "lost k" << i;
}

TEST_F(StoreTest, ADamagedFileIsMovedAsideAndAFreshStoreStarts) {
  {
    std::ofstream junk(path, std::ios::binary);
    junk << "this is not a database, just some bytes that happen to be here" << std::string(5000, 'x');
  }
  std::vector<std::string> errors;
  const int sink = eng::Log::AddSink([&](eng::LogLevel l, std::string_view t) {
    if (l == eng::LogLevel::Error) errors.emplace_back(t);
  });
  eng::KeyValueStore s;
  ASSERT_TRUE(s.Open(path));
  eng::Log::RemoveSink(sink);
  ASSERT_FALSE(s.movedAsideTo().empty());
  EXPECT_TRUE(fs::exists(s.movedAsideTo()));
  EXPECT_NE(s.movedAsideTo().find("store.db.corrupt-"), std::string::npos);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("moved it to"), std::string::npos);
  s.SetInt("FirstPlay", 1);
  EXPECT_EQ(s.GetInt("FirstPlay"), 1);
}

// An opening on a worker thread holds its lines for the caller to log: the
// same lines an ordinary opening logs, and none in the log meanwhile.
TEST_F(StoreTest, AnOpeningThatHoldsItsLinesLogsNothingAndHoldsWhatOpenWouldLog) {
  const struct {
    const char* trouble;
    void (*make)(const std::string& path);
    const char* says;
  } cases[] = {
      {"a damaged file",
       [](const std::string& p) { std::ofstream(p, std::ios::binary) << std::string(5000, 'x'); },
       "moved it to"},
      {"a folder in its place", [](const std::string& p) { fs::create_directories(p); },
       "progress cannot be saved, playing on in memory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trouble);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(path);
    std::vector<std::string> held;
    Errors logged;
    eng::KeyValueStore s;
    ASSERT_TRUE(s.Open(path, held));
    EXPECT_TRUE(logged.lines.empty());
    ASSERT_EQ(held.size(), 1u);
    EXPECT_NE(held[0].find(c.says), std::string::npos) << held[0];
    s.SetInt("a", 1);
    EXPECT_EQ(s.GetInt("a"), 1);
    EXPECT_TRUE(logged.lines.empty());
  }
}

TEST_F(StoreTest, AnUnopenablePathStillGivesAWorkingStore) {
  fs::create_directories(path);  // a folder where the file should be
  eng::KeyValueStore s;
  ASSERT_TRUE(s.Open(path));
  s.SetInt("a", 1);
  EXPECT_EQ(s.GetInt("a"), 1);
}

// A full disk or a read-only folder at start keeps the saved progress where
// it is: it is read, play goes on in memory, and the next healthy start
// finds it again.
TEST_F(StoreTest, ADiskThatRefusesWritesKeepsTheSavedStore) {
  using Mode = test_support::FaultyDisk::Mode;
  for (Mode mode : {Mode::Full, Mode::ReadOnly}) {
    SCOPED_TRACE(mode == Mode::Full ? "full disk" : "read-only folder");
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
      eng::KeyValueStore s;
      ASSERT_TRUE(s.Open(path));
      s.SetInt("Level", 7);
      s.SetString("ChosenItem", "03");
    }
    test_support::FaultyDisk disk;
    disk.Set(mode);
    {
      Errors errors;
      eng::KeyValueStore s;
      ASSERT_TRUE(s.Open(path));
      EXPECT_FALSE(s.saving());
      EXPECT_TRUE(s.movedAsideTo().empty());
      EXPECT_EQ(s.GetInt("Level"), 7);
      EXPECT_EQ(s.GetString("ChosenItem"), "03");
      ASSERT_EQ(errors.lines.size(), 1u);
      EXPECT_NE(errors.lines[0].find("progress cannot be saved"), std::string::npos) << errors.lines[0];
      // Playable in memory, without an error at every write.
      s.SetInt("Level", 8);
      EXPECT_EQ(s.GetInt("Level"), 8);
      EXPECT_EQ(errors.lines.size(), 1u);
    }
    EXPECT_TRUE(Strays().empty()) << Strays().front();
    disk.Set(Mode::Healthy);
    eng::KeyValueStore s;
    ASSERT_TRUE(s.Open(path));
    EXPECT_TRUE(s.saving());
    EXPECT_EQ(s.GetInt("Level"), 7);
  }
}

TEST_F(StoreTest, AReadOnlyFolderWithoutAStoreStartsEmptyInMemory) {
  test_support::FaultyDisk disk;
  disk.Set(test_support::FaultyDisk::Mode::ReadOnly);
  eng::KeyValueStore s;
  ASSERT_TRUE(s.Open(path));
  EXPECT_FALSE(s.saving());
  EXPECT_TRUE(s.Keys().empty());
  s.SetInt("FirstPlay", 1);
  EXPECT_EQ(s.GetInt("FirstPlay"), 1);
}

// The disk fills up during play: the write that fails and every later one
// land in memory; what was saved before stays on disk.
TEST_F(StoreTest, ADiskThatFillsUpDuringPlayLosesNothingOfTheSession) {
  test_support::FaultyDisk disk;
  {
    Errors errors;
    eng::KeyValueStore s;
    ASSERT_TRUE(s.Open(path));
    s.SetInt("Level", 3);
    s.SetInt("StarsCount", 10);
    disk.Set(test_support::FaultyDisk::Mode::Full);
    s.SetInt("Level", 4);
    s.DeleteKey("StarsCount");
    s.Batch([&] { s.SetInt("ChestKeys", 2); });
    EXPECT_FALSE(s.saving());
    EXPECT_EQ(s.GetInt("Level"), 4);
    EXPECT_FALSE(s.HasKey("StarsCount"));
    EXPECT_EQ(s.GetInt("ChestKeys"), 2);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("progress cannot be saved"), std::string::npos) << errors.lines[0];
  }
  disk.Set(test_support::FaultyDisk::Mode::Healthy);
  eng::KeyValueStore s;
  ASSERT_TRUE(s.Open(path));
  EXPECT_EQ(s.GetInt("Level"), 3);
  EXPECT_EQ(s.GetInt("StarsCount"), 10);
  EXPECT_TRUE(Strays().empty()) << Strays().front();
}

// Another process holding the file's write lock: the write waits, then the
// session goes on in memory and the file is left as it was.
TEST_F(StoreTest, AFileLockedByAnotherProcessIsLeftAlone) {
  {
    eng::KeyValueStore s;
    ASSERT_TRUE(s.Open(path));
    s.SetInt("Level", 5);
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    Errors errors;
    eng::KeyValueStore s;
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.GetInt("Level"), 5);
    s.SetInt("Level", 6);
    EXPECT_EQ(s.GetInt("Level"), 6);
    EXPECT_FALSE(s.saving());
    EXPECT_TRUE(s.movedAsideTo().empty());
    ASSERT_EQ(errors.lines.size(), 1u);
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  eng::KeyValueStore s;
  ASSERT_TRUE(s.Open(path));
  EXPECT_EQ(s.GetInt("Level"), 5);
  EXPECT_TRUE(Strays().empty()) << Strays().front();
}

// A batch reaches the file in one commit: cut off after the first commit,
// the file holds all of the batch or none of it.
TEST_F(StoreTest, ABatchIsCommittedAtOnce) {
  {
    eng::KeyValueStore s;
    ASSERT_TRUE(s.Open(path));
  }
  test_support::FaultyDisk disk;
  {
    eng::KeyValueStore s;
    ASSERT_TRUE(s.Open(path));
    disk.FullAfterCommits(1);
    s.Batch([&] {
      s.SetInt("a", 1);
      s.Batch([&] { s.SetInt("b", 2); });  // nested: part of the outer one
      s.SetString("c", "3");
    });
    s.SetInt("d", 4);  // after the cut
    EXPECT_EQ(s.GetInt("b"), 2);
    EXPECT_EQ(s.GetInt("d"), 4);
  }
  disk.Set(test_support::FaultyDisk::Mode::Healthy);
  eng::KeyValueStore s;
  ASSERT_TRUE(s.Open(path));
  EXPECT_EQ(s.GetInt("a"), 1);
  EXPECT_EQ(s.GetInt("b"), 2);
  EXPECT_EQ(s.GetString("c"), "3");
  EXPECT_FALSE(s.HasKey("d"));
}

}  // namespace
