// Calls by name to behaviours that may lack the method: made when present,
// a miss logged once per type and method.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/CallByName.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace {

// A component with one registered method is called by name, and a log sink gathers the warnings
// for comparison at the end. Register runs before the first call, since the calls and the messages
// use the names given there.
struct Praise : eng::Component {
  std::string shown;
  void SetGradingText(std::string text) { shown = std::move(text); }
  static void Register(eng::TypeRegistry& r) {
    r.Component<Praise>("CallByNamePraise").method("SetGradingText", &Praise::SetGradingText);
  }
};

TEST(CallByName, CallsWhenPresentAndLogsEachMissOnce) {
  Praise::Register(eng::TypeRegistry::Get());
  eng::GameObject g("Text");
  auto* p = g.AddComponent<Praise>();
  std::vector<std::string> warnings;
  const int sink = eng::Log::AddSink([&](eng::LogLevel l, std::string_view t) {
    if (l == eng::LogLevel::Warning) warnings.emplace_back(t);
  });

  EXPECT_TRUE(CallByName(p, "SetGradingText", std::string("You Rock")));
  EXPECT_EQ(p->shown, "You Rock");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(CallByName(p, "EnableDestroyer", true));
  EXPECT_FALSE(CallByName(p, "EnemyHit"));
  EXPECT_FALSE(CallByName(nullptr, "EnemyHit"));
  // The sink writes to the local vector by reference, so it has to go before the test returns.
  eng::Log::RemoveSink(sink);

  // Five failed calls leave two entries: three misses of EnableDestroyer count once, EnemyHit on p
  // counts once, and the null target adds nothing.
  EXPECT_EQ(warnings, (std::vector<std::string>{"no method EnableDestroyer on CallByNamePraise",
                                                "no method EnemyHit on CallByNamePraise"}));
}

}  // namespace
