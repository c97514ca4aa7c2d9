/*
 * Turns the program's arguments into an Options value and supplies the help text and the default
 * data folder. One pass over argv matches each argument against the known options. Two helpers
 * inside the loop fetch an option's value and check numbers, and they share the loop index and the
 * error string with it. The first bad argument ends the pass with a message, and options read
 * before it stay written. Policy words for the bots and language codes are checked by the parsers
 * that own them.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "platform/device/SystemLanguage.h"

namespace app {

const char* Usage() {
  return "usage: pancake [--data-dir DIR] [--content DIR] [--config FILE] [--seed N] [--language CODE]\n"
         "               [--headless] [--frames N] [--autoplay LEVELS] [--careless] [--bot-policy "
         "take|decline]\n"
         "               [--input FILE]\n"
         "               [--screenshot FRAME:FILE ...] [--set OBJECT/PATH:Component.field=JSON ...]\n"
         "               [--check-content] [--bot-consent accept|analytics-off|settings] [--bot-shop]\n"
         "               [--bot-colours design|random] [--scene NAME]\n";
}

namespace {
// Counts of frames and levels stay well inside an int, with room for the
// frame budget of autoplay (levels x 20000 frames).
constexpr unsigned long long kMaxFrames = 1000000000;
// At this limit the frame budget is 100000 x 20000 = 2,000,000,000, still below the 2,147,483,647
// that a 32-bit int holds.
constexpr unsigned long long kMaxLevels = 100000;

enum class Whole { Ok, NotANumber, TooLarge };
// Digits only: no sign, no spaces, and a number too large for its range is
// refused, never wrapped.
Whole ParseWhole(std::string_view s, unsigned long long max, unsigned long long& v) {
  // from_chars stops quietly at the first character it can't use, so text such as "12x" is turned
  // away here, as is an empty string.
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return Whole::NotANumber;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // On overflow from_chars leaves v as it was, while a number merely above max has already been
  // stored. Callers may therefore use v only after Ok.
  if (ec == std::errc::result_out_of_range || v > max) return Whole::TooLarge;
  return end == s.data() + s.size() ? Whole::Ok : Whole::NotANumber;
}
}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // Takes the argument after the option and moves the loop past it. Whatever comes next is
    // taken, even if it starts with dashes: "--config --headless" reads "--headless" as the file
    // name. Null means argv ran out and error is already set.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs " + what;
        return nullptr;
      }
      return argv[++i];
    };
    // Builds on value() and adds the range check. The text in what serves both messages, so it has
    // to read well after "needs" and after "is not".
    auto number = [&](const char* what, unsigned long long min, unsigned long long max,
                      unsigned long long& out) {
      const char* v = value(what);
      if (!v) return false;
      const Whole w = ParseWhole(v, max, out);
      if (w == Whole::TooLarge) {
        error = std::string(a) + ": \"" + v + "\" is too large (at most " + std::to_string(max) + ")";
        return false;
      }
      if (w != Whole::Ok || out < min) {
        error = std::string(a) + ": \"" + v + "\" is not " + what;
        return false;
      }
      return true;
    };
    unsigned long long n = 0;
    if (a == "--data-dir") {
      const char* v = value("a folder");
      if (!v) return false;
      o.dataDir = v;
    } else if (a == "--content") {
      const char* v = value("a folder");
      if (!v) return false;
      o.contentDir = v;
    } else if (a == "--config") {
      const char* v = value("a file");
      if (!v) return false;
      o.configFile = v;
    } else if (a == "--seed") {
      // The full range of the type is allowed, so only a number that overflows it counts as too
      // large.
      if (!number("a whole number of 0 or more", 0, std::numeric_limits<unsigned long long>::max(), n))
        return false;
      o.seed = n;
    } else if (a == "--language") {
      const char* v = value("a language code");
      if (!v) return false;
      if (!eng::IsLanguageCode(v)) {
        error = std::string(a) + ": \"" + v + "\" is not a language code (fr, pt_BR, zh_TW, ...)";
        return false;
      }
      o.language = v;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      // The upper limit is what makes the narrowing to int below lossless.
      if (!number("a whole number of 1 or more", 1, kMaxFrames, n)) return false;
      o.frames = static_cast<int>(n);
    } else if (a == "--autoplay") {
      if (!number("a whole number of 1 or more", 1, kMaxLevels, n)) return false;
      o.autoplay = static_cast<int>(n);
    } else if (a == "--careless") {
      o.careless = true;
    } else if (a == "--bot-policy") {
      const char* v = value("take or decline");
      if (!v) return false;
      if (std::string_view(v) != "take" && std::string_view(v) != "decline") {
        error = std::string(a) + ": \"" + v + "\" is not take or decline";
        return false;
      }
      o.botPolicy = v;
    } else if (a == "--input") {
      const char* v = value("a file");
      if (!v) return false;
      o.inputFile = v;
    } else if (a == "--screenshot") {
      const char* v = value("FRAME:FILE");
      if (!v) return false;
      const std::string_view s = v;
      // The first colon splits the value, so the file name may contain more of them:
      // "120:out/a:b.png" gives frame 120 and file "out/a:b.png".
      const size_t colon = s.find(':');
      unsigned long long f = 0;
      const Whole w =
          colon == std::string_view::npos ? Whole::NotANumber : ParseWhole(s.substr(0, colon), kMaxFrames, f);
      if (w == Whole::TooLarge) {
        error = "--screenshot: \"" + std::string(s) + "\": FRAME is too large (at most " +
                std::to_string(kMaxFrames) + ")";
        return false;
      }
      // Without a colon w is already NotANumber, so the test ends before colon + 1 could wrap
      // round to 0. For "120:" the colon is at 3 and the size is 4, so the empty file name is
      // refused.
      if (w != Whole::Ok || f < 1 || colon + 1 >= s.size()) {
        error = "--screenshot: \"" + std::string(s) + "\" is not FRAME:FILE (FRAME 1 or more)";
        return false;
      }
      // Screenshots and --set entries pile up in the order given, whereas repeating a
      // single-valued option keeps the last value.
      o.screenshots.push_back({static_cast<int>(f), std::string(s.substr(colon + 1))});
    } else if (a == "--set") {
      const char* v = value("OBJECT/PATH:Component.field=JSON");
      if (!v) return false;
      // Stored as typed; its form is not checked during parsing.
      o.sets.emplace_back(v);
    } else if (a == "--bot-consent") {
      const char* v = value("accept, analytics-off or settings");
      if (!v) return false;
      if (!ParseConsentPolicy(v, o.botConsent)) {
        error = "--bot-consent: \"" + std::string(v) + "\" is not accept, analytics-off or settings";
        return false;
      }
    } else if (a == "--bot-colours") {
      const char* v = value("design or random");
      if (!v) return false;
      if (!ParseColourPolicy(v, o.botColours)) {
        error = "--bot-colours: \"" + std::string(v) + "\" is not design or random";
        return false;
      }
    } else if (a == "--bot-shop") {
      o.botShop = true;
    } else if (a == "--scene") {
      const char* v = value("a scene name");
      if (!v) return false;
      o.scene = v;
    } else if (a == "--check-content") {
      o.checkContent = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad argument later on the line still makes the call fail.
      o.help = true;
    } else {
      error = "unknown option " + std::string(a);
      return false;
    }
  }
  return true;
}

std::string DefaultDataDir() {
  // A variable that is set but empty counts as unset. With neither variable usable, the result is
  // a folder relative to the working directory.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/pancake-painter";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/pancake-painter";
  return ".pancake-painter";
}

}  // namespace app
