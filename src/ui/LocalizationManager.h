#pragma once
// The table of languages and the lookup of on-screen texts by key. The
// language is chosen once, at creation: a choice the player stored wins,
// otherwise the device's language decides. The manager's object survives
// scene reloads; `instance` always names the newest manager.
//
// A language file is one XML document:
//   <Language ID="1" LANG="Français">
//     <Text key="TAP_TO_PLAY">TOUCHE POUR JOUER</Text>
//   </Language>
// Every child of the root is one text, whatever its element name; a key may
// repeat and its first occurrence wins.
#include <memory>
#include <string>
#include <vector>

#include "platform/content/TextAsset.h"
#include "platform/core/Component.h"
#include "platform/device/SystemLanguage.h"
#include "platform/ui/Selectable.h"

namespace eng {
class TypeRegistry;
class Content;
class ContentErrors;
}  // namespace eng

struct TextKeyValue {
  std::string key;
  std::string value;

  static void Register(eng::TypeRegistry& r);
};

struct Language {
  int languageID = 0;
  std::string languageString;
  std::vector<TextKeyValue> textKeyValueList;

  static void Register(eng::TypeRegistry& r);
};

// Why a language file cannot be read, and where (line 0: the whole file).
struct LanguageFileError {
  int line = 0;
  std::string message;
};

class LocalizationManager : public eng::Behaviour {
 public:
  std::vector<std::shared_ptr<eng::TextAsset>> languageFiles;
  eng::Ref<eng::Dropdown> dropDownLanguage;
  int currentLanguageID = 0;
  std::vector<Language> languages;
  static eng::Ref<LocalizationManager> instance;

  static constexpr const char* USER_SETS_LANGUAGE_KEY = "userSetsLanguage";
  static constexpr const char* CURRENT_LANGUAGE_ID_KEY = "currentLanguageID";
  static constexpr const char* UNDEFINED_TEXT = "Undefined";

  void Awake() override;

  static LocalizationManager* Instance() { return instance.get(); }
  std::string GetText(const std::string& key) const;
  void SetNewLanguageID(int newLanguageID);
  void SetupLanguageAgain();

  // The language id of a device language, with its log line where it has one.
  static int LanguageIDForSystem(eng::SystemLanguage language);
  // Reads one language file; false with the first problem found.
  static bool ParseLanguageFile(const std::string& xml, Language& out, LanguageFileError& error);
  // Checks every languages/*.xml file of the content folder.
  static void CheckLanguageFiles(const eng::Content& content, eng::ContentErrors& errors);
  static void Register(eng::TypeRegistry& r);

 private:
  void LoadLanguageFiles();
  void ShowCurrentLanguage();
};
