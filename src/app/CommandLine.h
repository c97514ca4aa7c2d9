#pragma once
// The command line of `pancake`.
#include <optional>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/ConsentBot.h"

namespace app {

struct Screenshot {
  int frame = 0;
  std::string file;
};

struct Options {
  std::string dataDir;     // empty: the default data folder
  std::string contentDir;  // empty: the content folder next to the sources or the binary
  std::string configFile;
  std::optional<unsigned long long> seed;
  std::string language;
  bool headless = false;
  std::optional<int> frames;
  std::optional<int> autoplay;
  bool careless = false;              // the bot paints on without waiting for obstacles
  std::string botPolicy = "decline";  // the bot's answer to video offers: take or decline
  std::string inputFile;
  std::vector<Screenshot> screenshots;
  std::vector<std::string> sets;  // OBJECT/PATH:Component.field=JSON
  bool checkContent = false;
  bool help = false;
  ConsentPolicy botConsent = ConsentPolicy::Accept;  // how the bot answers the consent screen
  ColourPolicy botColours = ColourPolicy::Design;    // the bot's colour in the colour-pick variants
  bool botShop = false;  // the bot visits the shop before each level and unlocks a pen it can pay for
  // The scene to start, by its file name in content/scenes: "workbench" shows the developer tools.
  std::string scene = "game";
};

// Parses argv; on a usage error returns false with a message.
bool ParseCommandLine(int argc, const char* const* argv, Options& out, std::string& error);
const char* Usage();

// $XDG_DATA_HOME/pancake-painter, or ~/.local/share/pancake-painter.
std::string DefaultDataDir();

}  // namespace app
