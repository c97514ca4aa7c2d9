#pragma once
// A headless game for tests: a fresh engine with a store in a temporary
// folder, every type registered, and helpers to build small scenes in code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "game/SessionInfo.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldType.h"
#include "platform/core/Log.h"
#include "platform/core/Template.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"

namespace game_test {

// A template built by a function, for small fixtures.
class CodeTemplate : public eng::Template {
 public:
  CodeTemplate(std::string name, std::function<std::unique_ptr<eng::GameObject>()> build)
      : name_(std::move(name)), build_(std::move(build)) {}
  const std::string& name() const override { return name_; }
  std::unique_ptr<eng::GameObject> Build() const override { return build_(); }

 private:
  std::string name_;
  std::function<std::unique_ptr<eng::GameObject>()> build_;
};

inline eng::TemplateRef MakeTemplate(std::string name,
                                     std::function<std::unique_ptr<eng::GameObject>()> build) {
  return eng::TemplateRef{std::make_shared<CodeTemplate>(std::move(name), std::move(build))};
}

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegisterAllTypes();
    // Each test is a fresh run of the game: no ad, counter or session left
    // from the test before.
    eng::ServiceSet::Get().Reset();
    SessionInfo::IsNewSession = 0;
    dir = std::filesystem::temp_directory_path() /
          ("game-" + std::to_string(getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    OpenStore();
    errorSink = eng::Log::AddSink([this](eng::LogLevel l, std::string_view t) {
      if (l == eng::LogLevel::Error) errors.emplace_back(t);
      lines.emplace_back(t);
    });
  }
  void TearDown() override {
    eng::Log::RemoveSink(errorSink);
    engine.reset();
    eng::ServiceSet::Get().Reset();
    std::filesystem::remove_all(dir);
  }
  void OpenStore() {
    auto s = std::make_unique<eng::KeyValueStore>();
    s->Open((dir / "store.db").string());
    engine->SetStore(std::move(s));
  }
  eng::KeyValueStore& store() { return engine->store(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine->Frame(1.0f / 60.0f);
  }

  std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>();
  std::filesystem::path dir;
  std::vector<std::string> errors, lines;
  int errorSink = 0;
};

}  // namespace game_test
