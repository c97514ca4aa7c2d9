// PNG pictures: read and checked at load, unpacked on first read, rows
// bottom-up; a cut or damaged file is refused at load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Files.h"
#include "platform/render/Png.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own directory holding good.png, written by WritePng, and that file's raw
// bytes in bytes_, from which broken variants can be cut or altered.
class PngFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name keeps tests of the same run from sharing or deleting each other's files.
    dir_ = fs::temp_directory_path() /
           ("png-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // 3 x 2: the top row red, the bottom row half-transparent blue.
    eng::Texture t(3, 2);
    for (int x = 0; x < 3; ++x) {
      // Row 1 is the top because rows run bottom-up: for x = 2 the top pixel starts at byte (3 +
      // 2) * 4 = 20 and the bottom one at byte 8.
      uint8_t* top = &t.pixels()[static_cast<size_t>((1 * 3 + x) * 4)];
      uint8_t* bottom = &t.pixels()[static_cast<size_t>(x * 4)];
      top[0] = 255, top[3] = 255;
      bottom[2] = 255, bottom[3] = 128;
    }
    std::string error;
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a missing file.
    ASSERT_TRUE(eng::WritePng(Path("good.png"), t, error)) << error;
    ASSERT_TRUE(eng::ReadFile(Path("good.png"), bytes_));
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the path is returned. Binary mode prevents newline translation from changing them.
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }

  fs::path dir_;
  std::string bytes_;
};

TEST_F(PngFile, IsSizedAtLoadAndUnpackedOnFirstReadWithRowsBottomUp) {
  eng::Texture t;
  std::string error;
  ASSERT_TRUE(eng::LoadPng(Path("good.png"), t, error)) << error;
  EXPECT_EQ(t.width(), 3);
  EXPECT_EQ(t.height(), 2);
  EXPECT_FALSE(t.drawn());
  const auto& px = t.pixels();
  ASSERT_EQ(px.size(), 24u);
  EXPECT_EQ(px[0 * 4 + 2], 255);  // bottom row: blue
  EXPECT_EQ(px[0 * 4 + 3], 128);
  EXPECT_EQ(px[3 * 4 + 0], 255);  // top row: red
  EXPECT_EQ(px[3 * 4 + 3], 255);
}

TEST_F(PngFile, RefusesCutDamagedAndForeignFiles) {
  std::string damaged = bytes_;
  // Flipping one bit keeps the length, so this case differs from the cut one.
  damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x40);
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  for (const Case& c :
       {Case{"cut short", bytes_.substr(0, bytes_.size() - 20), "cannot read PNG: the file is cut short"},
        Case{"damaged", damaged, "cannot read PNG: damaged chunk"},
        Case{"not a PNG", "GIF89a......", "cannot read PNG: not a PNG file"},
        Case{"empty", "", "cannot read PNG: not a PNG file"}}) {
    eng::Texture t;
    std::string error;
    // Every case reuses bad.png, since opening the stream truncates the previous content.
    EXPECT_FALSE(eng::LoadPng(Write("bad.png", c.bytes), t, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
  eng::Texture t;
  std::string error;
  EXPECT_FALSE(eng::LoadPng(Path("missing.png"), t, error));
  EXPECT_EQ(error, "cannot read PNG: cannot open " + Path("missing.png"));
}

}  // namespace
