#pragma once
// A small drawing for the import, template and model tests: two outline
// lines (one without an id) and two fill lines in a "Fills" group, one of
// them nested a group deeper, in three palette colours.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/spline/Drawing.h"

namespace test_drawing {

inline std::vector<eng::PaletteEntry> Palette() {
  return {{"Cocoa", eng::Color(0x5A / 255.0f, 0x3A / 255.0f, 0x22 / 255.0f)},
          {"Strawberry", eng::Color(0xE8 / 255.0f, 0x43 / 255.0f, 0x4F / 255.0f)},
          {"Mint", eng::Color(0x5D / 255.0f, 0xBB / 255.0f, 0x63 / 255.0f)}};
}

inline constexpr const char* kApple = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
  <g id="Outline" transform="translate(50 50)">
    <path id="Body" d="M -40 0 A 40 40 0 1 0 40 0 A 40 40 0 1 0 -40 0 Z" style="fill:none;stroke:#5A3A22"/>
    <path d="M 0 -40 L 0 -48" stroke="#5a3a22"/>
  </g>
  <g id="Fills" stroke="#5A3A22">
    <path id="BodyFill" d="M 20 50 L 80 50 L 80 80 L 20 80 Z" fill="#E8434F"/>
    <g id="Leaf">
      <path id="LeafFill" d="m 50 10 l 10 -5 l 5 10 z" fill="#5DBB63"/>
    </g>
  </g>
</svg>)svg";

// Every drawing of a content folder, imported with its palette; warnings
// and errors of the import are kept for the tests to read.
class ShippedDrawings : public ::testing::Test {
 protected:
  explicit ShippedDrawings(std::filesystem::path content) : content_(std::move(content)) {}
  void SetUp() override {
    sink_ = eng::Log::AddSink([this](eng::LogLevel l, std::string_view t) {
      if (l != eng::LogLevel::Info) warnings.emplace_back(t);
    });
    ASSERT_TRUE(eng::LoadPalette((content_ / "palette.json").string(), palette, errors));
    eng::DrawingImportOptions o;
    o.palette = palette;
    drawings = eng::ImportDrawings((content_ / "drawings").string(), o, errors);
  }
  void TearDown() override { eng::Log::RemoveSink(sink_); }

  std::vector<eng::PaletteEntry> palette;
  std::vector<eng::Drawing> drawings;
  std::vector<std::string> errors, warnings;

 private:
  std::filesystem::path content_;
  int sink_ = 0;
};

}  // namespace test_drawing
