// The shipped language files: ten languages, every key the game uses in each
// of them, translated, and every character drawable by the game's fonts.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "platform/core/Files.h"
#include "platform/ui/Font.h"
#include "support/ContentCheck.h"
#include "ui/LocalizationManager.h"

namespace {

namespace fs = std::filesystem;
// Reads the shipped language files with the game's own parser and holds them against each other,
// against the keys found in content and source, and against the fonts. ShippedLanguages parses the
// folder anew for each test that calls it and returns the languages by id. KeysUsedAnywhere builds
// the set of needed keys from the JSON files, through CollectContentKeys, and from a regex over
// the source. The last test instead breaks one file in a copy of the content and looks at the
// checker's output. The tests share nothing here but this folder path, so their order does not
// matter.
const fs::path kContent = PANCAKE_SOURCE_DIR "/content";

// The checks are EXPECT and not ASSERT because a fatal gtest assertion needs a function that
// returns void. A file that fails to parse is therefore reported and the loop goes on to the next
// one.
std::map<int, Language> ShippedLanguages() {
  std::map<int, Language> out;
  for (const auto& entry : fs::directory_iterator(kContent / "languages")) {
    std::string text;
    EXPECT_TRUE(eng::ReadFile(entry.path().string(), text));
    Language language;
    LanguageFileError why;
    EXPECT_TRUE(LocalizationManager::ParseLanguageFile(text, language, why))
        << entry.path() << ": line " << why.line << ": " << why.message;
    // This must come before the store below, which would silently replace the first language with
    // the second one of the same id.
    EXPECT_FALSE(out.count(language.languageID)) << "two files for id " << language.languageID;
    // Reading the id in the same statement as the move is fine: std::move only casts, and the
    // contents leave when the assignment runs, after the index was evaluated.
    out[language.languageID] = std::move(language);
  }
  return out;
}

// Keys named in content: the key of every LocalizationUIText and the praise keys.
void CollectContentKeys(const nlohmann::json& j, std::set<std::string>& keys) {
  // The type test also protects the calls to value(), which throws on JSON that is not an object.
  if (j.is_object()) {
    if (j.value("type", "") == "LocalizationUIText" && j.contains("fields") && j["fields"].contains("key"))
      keys.insert(j["fields"]["key"].get<std::string>());
    // A GradingText holds a list of keys rather than a single one, so each entry counts as used.
    if (j.value("type", "") == "GradingText" && j.contains("fields") &&
        j["fields"].contains("gradingSentences"))
      for (const auto& k : j["fields"]["gradingSentences"]) keys.insert(k.get<std::string>());
    // Overrides name fields by component: {"LocalizationUIText": {"key": ...}}.
    if (j.contains("LocalizationUIText") && j["LocalizationUIText"].contains("key"))
      keys.insert(j["LocalizationUIText"]["key"].get<std::string>());
    // Descends into every member, including those matched above, so keys in nested children and
    // overrides are found at any depth. The set absorbs repeats.
    for (const auto& [name, value] : j.items()) CollectContentKeys(value, keys);
  } else if (j.is_array()) {
    for (const auto& value : j) CollectContentKeys(value, keys);
  }
}

// Merges three sources: the fixed list, the JSON content and the assignments in the source. A key
// needs to turn up in just one of them to be demanded of every language.
std::set<std::string> KeysUsedAnywhere() {
  // The keys the code sets, whether or not the code that sets them is written yet.
  std::set<std::string> keys = {"TAP_TO_FLIP", "BONUS_LEVEL", "HOLD_TO_POUR_SYRUP", "NEW_PEN_UNLOCKED",
                                "NEW_DRAWING_PEN"};
  for (const auto& entry : fs::recursive_directory_iterator(kContent)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    // A file that is not valid JSON makes parse throw, which fails the calling test rather than
    // skipping the file.
    CollectContentKeys(nlohmann::json::parse(in), keys);
  }
  // Code that sets a key: `->key = "X"`, `.key = "X"`.
  const std::regex assigned(R"(key\s*=\s*"([A-Z0-9_]+)\")");
  for (const auto& entry : fs::recursive_directory_iterator(PANCAKE_SOURCE_DIR "/src")) {
    if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
    std::string text;
    eng::ReadFile(entry.path().string(), text);
    // Group 1 is the text between the quotes, so `label->key = "TAP_TO_FLIP"` yields TAP_TO_FLIP.
    // Only literals made of capitals, digits and underscores match; a key assigned from a variable
    // has to be in the list above.
    for (std::sregex_iterator it(text.begin(), text.end(), assigned), end; it != end; ++it)
      keys.insert((*it)[1].str());
  }
  return keys;
}

TEST(LanguageContent, TenLanguagesEachUnderItsOwnName) {
  const std::map<int, Language> languages = ShippedLanguages();
  const std::map<int, std::string> names = {
      {0, "English"}, {1, "Français"}, {2, "Italiano"}, {3, "Português"}, {4, "Русский"},
      {5, "Español"}, {6, "Türkçe"},   {7, "简体中文"}, {8, "繁體中文"},  {9, "한국어"}};
  // Equal sizes together with the presence of each id below prove that the ids are exactly 0 to 9,
  // with no extra language.
  ASSERT_EQ(languages.size(), names.size());
  for (const auto& [id, name] : names) {
    ASSERT_TRUE(languages.count(id)) << id;
    EXPECT_EQ(languages.at(id).languageString, name);
  }
}

TEST(LanguageContent, EveryKeyUsedAnywhereIsInEveryLanguage) {
  const std::set<std::string> used = KeysUsedAnywhere();
  // Guards against a scan that passes because it found nothing. This key is not in the fixed list,
  // so it can only come from the scanned files.
  EXPECT_TRUE(used.count("TAP_TO_PLAY")) << "the content scan finds nothing";
  for (const auto& [id, language] : ShippedLanguages()) {
    std::set<std::string> present;
    for (const TextKeyValue& kv : language.textKeyValueList) {
      // The insert reports false for a key already present, so a repeat within one file is caught
      // here before the set hides it.
      EXPECT_TRUE(present.insert(kv.key).second) << language.languageString << " repeats " << kv.key;
      EXPECT_FALSE(kv.value.empty()) << language.languageString << " " << kv.key;
    }
    for (const std::string& key : used)
      EXPECT_TRUE(present.count(key)) << language.languageString << " lacks " << key;
  }
}

TEST(LanguageContent, EveryLanguageHasTheSameKeysTranslated) {
  const std::map<int, Language> languages = ShippedLanguages();
  // Fatal, because at(0) below would throw without English, the reference for all the others.
  ASSERT_TRUE(languages.count(0));
  std::map<std::string, std::string> english;
  for (const TextKeyValue& kv : languages.at(0).textKeyValueList) english[kv.key] = kv.value;
  // Words that are the same in a language and in English.
  const std::set<std::pair<int, std::string>> same = {{2, "SUPER!"}, {3, "SUPER!"}, {2, "PRIVACY"}};
  // The pairs above hold a language id and a translated value, not a key: {2, "SUPER!"} lets
  // Italian keep that word under whichever key has it.
  for (const auto& [id, language] : languages) {
    if (id == 0) continue;
    std::set<std::string> keys;
    for (const TextKeyValue& kv : language.textKeyValueList) {
      keys.insert(kv.key);
      EXPECT_TRUE(english.count(kv.key))
          << language.languageString << " has " << kv.key << " that English lacks";
      // The count check comes first because english[...] on an unknown key would insert an empty
      // entry and so change the size compared after the loop.
      if (english.count(kv.key) && !same.count({id, kv.value})) {
        EXPECT_NE(kv.value, english[kv.key])
            << language.languageString << " leaves " << kv.key << " in English";
      }
    }
    // Every key was checked to exist in English, so an equal count means the two sets are the same
    // and none is missing.
    EXPECT_EQ(keys.size(), english.size()) << language.languageString;
  }
}

// Each UTF-8 character of a text.
std::vector<uint32_t> Codepoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte tells the length of the sequence: below 0x80 one byte, below 0xE0 two, below
    // 0xF0 three, otherwise four.
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // Masks off the length bits of the lead byte; each following byte then adds six bits. For é,
    // bytes C3 A9, n is 2 and the mask 0x1F, which leaves 3, and (3 << 6) | 0x29 gives 0xE9.
    uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
    // The size bound keeps a sequence cut off at the end of the text from reading past it.
    for (int k = 1; k < n && i + k < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

TEST(LanguageContent, TheGameFontsDrawEveryCharacter) {
  eng::Font& font = *eng::Font::Default();
  ASSERT_TRUE(font.ok());
  for (const auto& [id, language] : ShippedLanguages()) {
    // The language's own name is checked along with its values, as it is text in the same script.
    std::vector<std::string> texts = {language.languageString};
    for (const TextKeyValue& kv : language.textKeyValueList) texts.push_back(kv.value);
    for (const std::string& text : texts) {
      for (uint32_t cp : Codepoints(text)) {
        if (cp == '\n') continue;  // a line break, not a glyph
        EXPECT_TRUE(font.Covers(cp)) << language.languageString << ": U+" << std::hex << cp << " in \""
                                     << text << "\"";
      }
    }
  }
}

TEST(LanguageContent, CheckContentNamesTheFileAndLineOfABrokenLanguageFile) {
  testing_support::ContentCopy broken("broken-languages");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the checker reads it.
  std::ofstream(broken.dir / "languages" / "Turkish.xml")
      << "<Language ID=\"6\" LANG=\"Türkçe\">\n"
         "  <Text key=\"TAP_TO_PLAY\">OYNAMAK İÇİN DOKUN</Text>\n"
         "  <Text>DEVAM</Text>\n"
         "</Language>\n";
  const auto [rc, output] = testing_support::CheckContent(broken.dir);
  EXPECT_EQ(rc, 2);
  EXPECT_NE(output.find((broken.dir / "languages" / "Turkish.xml").string() +
                        ": line 3: <Text> lacks the attribute \"key\""),
            std::string::npos)
      << output;
}

}  // namespace
