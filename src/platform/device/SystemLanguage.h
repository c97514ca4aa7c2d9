#pragma once
// The language the desktop runs in, as a phone reports its system language.
// It is read from LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG,
// the first one set deciding; "C" and "POSIX" are English. A code given on
// the command line stands in for the environment.
//
//   LanguageFromCode("fr_FR.UTF-8") == SystemLanguage::French
//   LanguageFromCode("zh_TW")       == SystemLanguage::ChineseTraditional
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

enum class SystemLanguage : int {
  Unknown = 0,
  English,
  French,
  Italian,
  Portuguese,
  Russian,
  Spanish,
  Turkish,
  ChineseSimplified,
  ChineseTraditional,
  Korean,
  German,
  Dutch,
  Polish,
  Japanese,
  Arabic,
  Swedish,
  Ukrainian,
  Greek,
  Czech,
};

// The language of a locale name or language tag: "fr", "pt_BR.UTF-8",
// "zh-Hant", "sr@latin". Unknown for a language this table does not name.
SystemLanguage LanguageFromCode(std::string_view code);
// Whether `code` has the shape of a locale name or language tag (two or three
// letters, then optional region, script, encoding or modifier parts).
bool IsLanguageCode(std::string_view code);

// The locale name that decides, from an environment lookup (null: unset).
// Empty when none is set.
std::string LocaleFromEnvironment(const std::function<const char*(const char*)>& getenv);

// The device language: the override when one is set, else the environment.
SystemLanguage DeviceLanguage();
void SetDeviceLanguageOverride(std::optional<std::string> code);

}  // namespace eng
