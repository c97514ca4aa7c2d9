/*
 * Works out which SystemLanguage applies from a locale name. DeviceLanguage takes the override if
 * one is set, else the name from LocaleFromEnvironment, and passes it to LanguageFromCode, which
 * cuts off encoding and region and looks up the language part in a table. Chinese is the
 * exception, since its script or region picks between two values. IsLanguageCode checks only the
 * shape of a code, so one that passes can still map to Unknown.
 */
#include "platform/device/SystemLanguage.h"

#include <cctype>
#include <cstdlib>

namespace eng {

namespace {

// Holds the override for the whole process; an empty optional means the environment decides. Being
// a function static, it is built on first use.
std::optional<std::string>& Override() {
  static std::optional<std::string> code;
  return code;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool AllAlpha(std::string_view s) {
  for (char c : s)
    if (!std::isalpha(static_cast<unsigned char>(c))) return false;
  return true;
}

// Chinese: the script decides where it is given, else the region; plain
// "zh" is the simplified script of the mainland.
SystemLanguage Chinese(std::string_view rest) {
  const std::string r = Lower(rest);
  size_t i = 0;
  // Parts are tried from left to right and the first known one decides: "Hans-HK" is simplified
  // because the script comes before the region. The last part ends at the string's end, which puts
  // i past it and stops the loop.
  while (i < r.size()) {
    size_t j = r.find_first_of("_-", i);
    if (j == std::string::npos) j = r.size();
    const std::string part = r.substr(i, j - i);
    if (part == "hant" || part == "tw" || part == "hk" || part == "mo")
      return SystemLanguage::ChineseTraditional;
    if (part == "hans" || part == "cn" || part == "sg") return SystemLanguage::ChineseSimplified;
    i = j + 1;
  }
  return SystemLanguage::ChineseSimplified;
}

}  // namespace

bool IsLanguageCode(std::string_view code) {
  const size_t end = code.find_first_of("_-.@");
  const std::string_view lang = code.substr(0, end);
  // "C" and "POSIX" may stand alone or carry an encoding: "C.UTF-8" passes, "C_US" does not.
  if (lang == "C" || lang == "POSIX") return end == std::string_view::npos || code[end] == '.';
  if (lang.size() < 2 || lang.size() > 3 || !AllAlpha(lang)) return false;
  for (char c : code)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.' && c != '@')
      return false;
  return true;
}

SystemLanguage LanguageFromCode(std::string_view code) {
  // Encoding and modifier never change the language.
  code = code.substr(0, code.find_first_of(".@"));
  const size_t sep = code.find_first_of("_-");
  const std::string_view head = code.substr(0, sep);
  const std::string_view rest = sep == std::string_view::npos ? "" : code.substr(sep + 1);
  // Compared before lowering, so a small "c" is not the C locale and ends as Unknown.
  if (head == "C" || head == "POSIX") return SystemLanguage::English;
  const std::string lang = Lower(head);
  struct Entry {
    const char* code;
    SystemLanguage language;
  };
  static constexpr Entry kTable[] = {
      {"en", SystemLanguage::English},     {"fr", SystemLanguage::French},
      {"it", SystemLanguage::Italian},     {"pt", SystemLanguage::Portuguese},
      {"ru", SystemLanguage::Russian},     {"es", SystemLanguage::Spanish},
      {"tr", SystemLanguage::Turkish},     {"ko", SystemLanguage::Korean},
      {"de", SystemLanguage::German},      {"nl", SystemLanguage::Dutch},
      {"pl", SystemLanguage::Polish},      {"ja", SystemLanguage::Japanese},
      {"ar", SystemLanguage::Arabic},      {"sv", SystemLanguage::Swedish},
      {"uk", SystemLanguage::Ukrainian},   {"el", SystemLanguage::Greek},
      {"cs", SystemLanguage::Czech},       {"eng", SystemLanguage::English},
      {"fra", SystemLanguage::French},     {"ita", SystemLanguage::Italian},
      {"por", SystemLanguage::Portuguese}, {"rus", SystemLanguage::Russian},
      {"spa", SystemLanguage::Spanish},    {"tur", SystemLanguage::Turkish},
      {"kor", SystemLanguage::Korean},     {"deu", SystemLanguage::German},
  };
  if (lang == "zh" || lang == "zho" || lang == "chi") return Chinese(rest);
  for (const Entry& e : kTable)
    if (lang == e.code) return e.language;
  return SystemLanguage::Unknown;
}

std::string LocaleFromEnvironment(const std::function<const char*(const char*)>& getenv) {
  // LANGUAGE is a priority list ("fr:en"); its first entry speaks for it.
  if (const char* v = getenv("LANGUAGE"); v && *v) {
    std::string_view list(v);
    // An empty first entry, as in ":en", falls through to the variables below.
    const std::string first(list.substr(0, list.find(':')));
    if (!first.empty()) return first;
  }
  // Earlier names win, and a variable set to an empty string counts as unset.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = getenv(name); v && *v) return v;
  return {};
}

SystemLanguage DeviceLanguage() {
  // A set override is final: one that names no listed language gives Unknown, without a look at
  // the environment.
  if (Override()) return LanguageFromCode(*Override());
  const std::string locale = LocaleFromEnvironment([](const char* n) { return std::getenv(n); });
  // Nothing set is the C locale.
  return locale.empty() ? SystemLanguage::English : LanguageFromCode(locale);
}

void SetDeviceLanguageOverride(std::optional<std::string> code) { Override() = std::move(code); }

}  // namespace eng
