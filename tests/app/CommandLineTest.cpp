// The command line: every option, and the errors for bad ones.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

// Feeds argument lists to app::ParseCommandLine and checks either the Options it fills or the
// exact error text it gives. Parse puts a program name in front, because the parser takes an
// argv-style array whose first element is not an option; it works on its own copy of the list.
// That array has no closing null pointer, unlike the one main receives, so the parser must go by
// the count alone. Each parse gets a new Options and error string, so nothing carries over from an
// earlier one.
bool Parse(std::vector<const char*> args, app::Options& o, std::string& error) {
  args.insert(args.begin(), "pancake");
  return app::ParseCommandLine(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(CommandLineTest, ReadsEveryOption) {
  app::Options o;
  std::string error;
  // Stops the test on failure, since seed, frames and autoplay are read through * below and need a
  // value.
  ASSERT_TRUE(Parse({"--data-dir",
                     "/d",
                     "--content",
                     "/c",
                     "--config",
                     "/f.json",
                     "--seed",
                     "7",
                     "--language",
                     "tr",
                     "--headless",
                     "--frames",
                     "120",
                     "--autoplay",
                     "3",
                     "--careless",
                     "--bot-policy",
                     "take",
                     "--bot-colours",
                     "random",
                     "--input",
                     "in.json",
                     "--screenshot",
                     "10:a.png",
                     "--screenshot",
                     "20:b.png",
                     "--set",
                     "GameManager:GameManager.speedRun=true",
                     "--scene",
                     "workbench",
                     "--check-content"},
                    o, error))
      << error;
  EXPECT_EQ(o.dataDir, "/d");
  EXPECT_EQ(o.contentDir, "/c");
  EXPECT_EQ(o.configFile, "/f.json");
  EXPECT_EQ(*o.seed, 7u);
  EXPECT_EQ(o.language, "tr");
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(*o.frames, 120);
  EXPECT_EQ(*o.autoplay, 3);
  EXPECT_TRUE(o.careless);
  EXPECT_EQ(o.botPolicy, "take");
  EXPECT_EQ(o.botColours, app::ColourPolicy::Random);
  EXPECT_EQ(o.inputFile, "in.json");
  // The count is asserted before the list is indexed. Two entries, with frame 20 second, show that
  // a repeated option adds to the list in the order given and does not replace the earlier value.
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[1].frame, 20);
  EXPECT_EQ(o.screenshots[1].file, "b.png");
  ASSERT_EQ(o.sets.size(), 1u);
  EXPECT_EQ(o.scene, "workbench");
  EXPECT_TRUE(o.checkContent);
  // The default differs from "workbench", so the value checked above can only have come from the
  // argument.
  EXPECT_EQ(app::Options{}.scene, "game");
}

TEST(CommandLineTest, TakesTheLargestNumbersOfEachRange) {
  app::Options o;
  std::string error;
  // Each number is the last one accepted: 18446744073709551615 is 2^64 - 1, and a screenshot's
  // frame has the same limit as --frames. The rejection table below steps past these limits.
  ASSERT_TRUE(Parse({"--seed", "18446744073709551615", "--frames", "1000000000", "--autoplay", "100000",
                     "--screenshot", "1000000000:a.png"},
                    o, error))
      << error;
  EXPECT_EQ(*o.seed, 18446744073709551615u);
  EXPECT_EQ(*o.frames, 1000000000);
  EXPECT_EQ(*o.autoplay, 100000);
  EXPECT_EQ(o.screenshots[0].frame, 1000000000);
}

TEST(CommandLineTest, RejectsBadUsageWithAMessage) {
  struct Row {
    std::vector<const char*> args;
    const char* message;
  };
  // The large numbers are chosen for what narrowing would make of them. 4294967296 is 2^32 and
  // would become 0 in 32 bits, while 4294967297 would become 1, a valid level count that would
  // pass unnoticed. 2147483648 is one more than a signed 32-bit integer holds. 200000 fits an int
  // easily, so only the option's own limit can reject it.
  const Row rows[] = {
      {{"--frames"}, "--frames needs a whole number of 1 or more"},
      {{"--frames", "0"}, "--frames: \"0\" is not a whole number of 1 or more"},
      {{"--frames", "ten"}, "--frames: \"ten\" is not a whole number of 1 or more"},
      {{"--seed", "-1"}, "--seed: \"-1\" is not a whole number of 0 or more"},
      {{"--screenshot", "a.png"}, "--screenshot: \"a.png\" is not FRAME:FILE (FRAME 1 or more)"},
      {{"--screenshot", "5:"}, "--screenshot: \"5:\" is not FRAME:FILE (FRAME 1 or more)"},
      {{"--language", "french"}, "--language: \"french\" is not a language code (fr, pt_BR, zh_TW, ...)"},
      {{"--bot-policy", "sometimes"}, "--bot-policy: \"sometimes\" is not take or decline"},
      {{"--bot-policy"}, "--bot-policy needs take or decline"},
      {{"--bot-colours", "blue"}, "--bot-colours: \"blue\" is not design or random"},
      {{"--fly"}, "unknown option --fly"},
      {{"--scene"}, "--scene needs a scene name"},
      // Numbers are read whole, within their range, never wrapped.
      {{"--frames", "4294967296"}, "--frames: \"4294967296\" is too large (at most 1000000000)"},
      {{"--frames", "+5"}, "--frames: \"+5\" is not a whole number of 1 or more"},
      {{"--frames", " 5"}, "--frames: \" 5\" is not a whole number of 1 or more"},
      {{"--frames", "5x"}, "--frames: \"5x\" is not a whole number of 1 or more"},
      {{"--autoplay", "4294967297"}, "--autoplay: \"4294967297\" is too large (at most 100000)"},
      {{"--autoplay", "200000"}, "--autoplay: \"200000\" is too large (at most 100000)"},
      {{"--seed", "18446744073709551616"},
       "--seed: \"18446744073709551616\" is too large (at most 18446744073709551615)"},
      {{"--screenshot", "2147483648:a.png"},
       "--screenshot: \"2147483648:a.png\": FRAME is too large (at most 1000000000)"},
  };
  for (const Row& r : rows) {
    // Declared inside the loop so that a message left by the previous row cannot satisfy this one.
    app::Options o;
    std::string error;
    EXPECT_FALSE(Parse(r.args, o, error));
    // The whole text is compared, so rewording a message in the parser means changing its row here
    // too.
    EXPECT_EQ(error, r.message);
  }
}

}  // namespace
