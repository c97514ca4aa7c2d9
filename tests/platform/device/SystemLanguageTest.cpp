// The desktop's language: which variable decides, and what a locale name means.
#include "platform/device/SystemLanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using eng::SystemLanguage;

// Checks the way from environment variables to a language in its separate steps: mapping a locale
// name to a language, choosing the variable that decides, and accepting or refusing a code by its
// shape. DeviceLanguage is tested with the real environment and an override, both of which are
// process-wide and so have to be put back.
TEST(SystemLanguageTest, LocaleNamesAndTagsMapToLanguages) {
  const struct {
    const char* code;
    SystemLanguage language;
  } cases[] = {
      {"fr_FR.UTF-8", SystemLanguage::French},
      {"fr", SystemLanguage::French},
      {"en_GB.UTF-8", SystemLanguage::English},
      {"it_IT", SystemLanguage::Italian},
      {"pt_BR.UTF-8", SystemLanguage::Portuguese},
      {"ru_RU.KOI8-R", SystemLanguage::Russian},
      {"es_MX", SystemLanguage::Spanish},
      {"tr_TR.UTF-8", SystemLanguage::Turkish},
      {"ko_KR.UTF-8", SystemLanguage::Korean},
      {"de_DE.UTF-8", SystemLanguage::German},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
      {"zh_SG", SystemLanguage::ChineseSimplified},
      {"zh", SystemLanguage::ChineseSimplified},
      {"zh-Hans", SystemLanguage::ChineseSimplified},
      {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
      {"zh_HK", SystemLanguage::ChineseTraditional},
      {"zh-Hant-CN", SystemLanguage::ChineseTraditional},  // the script outranks the region
      {"C", SystemLanguage::English},
      {"C.UTF-8", SystemLanguage::English},
      {"POSIX", SystemLanguage::English},
      {"sr_RS@latin", SystemLanguage::Unknown},
      {"xx_YY", SystemLanguage::Unknown},
      {"", SystemLanguage::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(eng::LanguageFromCode(c.code), c.language) << c.code;
}

TEST(SystemLanguageTest, TheFirstVariableSetDecides) {
  // The rows fix the precedence: LANGUAGE before LC_ALL before LANG, and LC_MESSAGES before LANG.
  // An empty value counts as unset, and of a colon-separated LANGUAGE only the first entry is
  // taken.
  const struct {
    std::map<std::string, std::string> env;
    const char* locale;
  } cases[] = {
      {{{"LANGUAGE", "fr:en"}, {"LC_ALL", "de_DE"}, {"LANG", "ru_RU"}}, "fr"},
      {{{"LANGUAGE", ""}, {"LC_ALL", "de_DE.UTF-8"}, {"LANG", "ru_RU"}}, "de_DE.UTF-8"},
      {{{"LC_MESSAGES", "tr_TR"}, {"LANG", "ru_RU"}}, "tr_TR"},
      {{{"LC_ALL", ""}, {"LANG", "ko_KR.UTF-8"}}, "ko_KR.UTF-8"},
      {{{"LANGUAGE", ":it"}, {"LANG", "es_ES"}}, "es_ES"},  // an empty first entry says nothing
      {{}, ""},
  };
  for (const auto& c : cases) {
    // Stands in for the C function, with a null pointer for an unset variable. The returned
    // pointer refers to a string inside the table, which outlives the call.
    auto getenv = [&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(eng::LocaleFromEnvironment(getenv), c.locale);
  }
}

TEST(SystemLanguageTest, AnOverrideStandsInForTheEnvironment) {
  // An empty LANGUAGE is passed over; a value inherited from the machine would otherwise win over
  // the LC_ALL set next.
  setenv("LANGUAGE", "", 1);
  setenv("LC_ALL", "it_IT.UTF-8", 1);
  EXPECT_EQ(eng::DeviceLanguage(), SystemLanguage::Italian);
  eng::SetDeviceLanguageOverride("zh_TW");
  EXPECT_EQ(eng::DeviceLanguage(), SystemLanguage::ChineseTraditional);
  // Clearing the override makes the environment count again, and keeps the override from reaching
  // later tests.
  eng::SetDeviceLanguageOverride(std::nullopt);
  EXPECT_EQ(eng::DeviceLanguage(), SystemLanguage::Italian);
  unsetenv("LC_ALL");
  unsetenv("LANGUAGE");
}

TEST(SystemLanguageTest, OnlyLocaleShapedCodesAreAccepted) {
  // Only the shape matters here, not whether the language is known: "sr@latin" passes, although a
  // Serbian locale maps to Unknown above.
  for (const char* good : {"fr", "pt_BR", "zh-Hant", "en_US.UTF-8", "sr@latin", "C", "POSIX", "fil"})
    EXPECT_TRUE(eng::IsLanguageCode(good)) << good;
  // "C" is accepted only on its own or with what the rows above show, so "C_FR" fails; separators
  // such as a semicolon, a space or a slash are refused too.
  for (const char* bad : {"", "f", "french", "fr FR", "12", "C_FR", "fr;rm", "../x"})
    EXPECT_FALSE(eng::IsLanguageCode(bad)) << bad;
}

}  // namespace
