#include "app/CommandLine.h"

#include <cstdlib>
#include <string_view>

#include "platform/device/SystemLanguage.h"

namespace app {

const char* Usage() {
  return "usage: pancake [--data-dir DIR] [--content DIR] [--config FILE] [--seed N] [--language CODE]\n"
         "               [--headless] [--frames N] [--autoplay LEVELS] [--careless] [--bot-policy "
         "take|decline]\n"
         "               [--input FILE]\n"
         "               [--screenshot FRAME:FILE ...] [--set OBJECT/PATH:Component.field=JSON ...]\n"
         "               [--check-content] [--bot-consent accept|analytics-off|settings]\n";
}

namespace {
bool ParseInt(std::string_view s, long long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  const std::string str(s);
  v = std::strtoll(str.c_str(), &end, 10);
  return end && *end == '\0';
}
}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs " + what;
        return nullptr;
      }
      return argv[++i];
    };
    auto number = [&](const char* what, long long min, long long& out) {
      const char* v = value(what);
      if (!v) return false;
      if (!ParseInt(v, out) || out < min) {
        error = std::string(a) + ": \"" + v + "\" is not " + what;
        return false;
      }
      return true;
    };
    long long n = 0;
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
      if (!number("a whole number of 0 or more", 0, n)) return false;
      o.seed = static_cast<unsigned long long>(n);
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
      if (!number("a whole number of 1 or more", 1, n)) return false;
      o.frames = static_cast<int>(n);
    } else if (a == "--autoplay") {
      if (!number("a whole number of 1 or more", 1, n)) return false;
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
      const size_t colon = s.find(':');
      long long f = 0;
      if (colon == std::string_view::npos || !ParseInt(s.substr(0, colon), f) || f < 1 ||
          colon + 1 >= s.size()) {
        error = "--screenshot: \"" + std::string(s) + "\" is not FRAME:FILE (FRAME 1 or more)";
        return false;
      }
      o.screenshots.push_back({static_cast<int>(f), std::string(s.substr(colon + 1))});
    } else if (a == "--set") {
      const char* v = value("OBJECT/PATH:Component.field=JSON");
      if (!v) return false;
      o.sets.emplace_back(v);
    } else if (a == "--bot-consent") {
      const char* v = value("accept, analytics-off or settings");
      if (!v) return false;
      if (!ParseConsentPolicy(v, o.botConsent)) {
        error = "--bot-consent: \"" + std::string(v) + "\" is not accept, analytics-off or settings";
        return false;
      }
    } else if (a == "--check-content") {
      o.checkContent = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else {
      error = "unknown option " + std::string(a);
      return false;
    }
  }
  return true;
}

std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/pancake-painter";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/pancake-painter";
  return ".pancake-painter";
}

}  // namespace app
