/*
 * Loads the language files into a list of key and text pairs and answers lookups for one current
 * language ID. Awake takes over from the previous manager, settles the ID and then loads the
 * files. ParseLanguageFile does the reading for both the content check and the scene load, and the
 * two share a process-wide cache keyed by file text. Changing the language only changes the ID,
 * which GetText compares on every lookup.
 */
#include "ui/LocalizationManager.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <unordered_map>

#include "platform/content/Content.h"
#include "platform/content/ContentErrors.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Jobs.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/store/KeyValueStore.h"

// Empty until the first Awake, so users of Instance() have to test for null.
eng::Ref<LocalizationManager> LocalizationManager::instance;

namespace {

int LineAt(const std::string& text, ptrdiff_t offset) {
  if (offset < 0) return 0;
  const auto end = text.begin() + std::min<ptrdiff_t>(offset, static_cast<ptrdiff_t>(text.size()));
  return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

// What each language file's text parsed to, for the process: the content
// check parses them all, and every scene load takes them from here.
std::unordered_map<std::string, Language>& ParsedLanguages() {
  // The key is the whole text, so a file with changed content gets its own entry. There is no
  // lock: the workers in CheckLanguageFiles stay away from this map, and only the loop after them
  // fills it.
  static std::unordered_map<std::string, Language> parsed;
  return parsed;
}

// Accepts a number only if it fills the whole string: "12" and "-3" pass, while "", " 3", "+3",
// "12x" and values too large for an int fail. After a failure such as "12x" `out` may already hold
// 12, so callers must go by the result.
bool ParseDecimal(const char* s, int& out) {
  const char* end = s + std::char_traits<char>::length(s);
  auto [p, ec] = std::from_chars(s, end, out);
  return ec == std::errc() && p == end && p != s;
}

}  // namespace

void TextKeyValue::Register(eng::TypeRegistry& r) {
  r.Record<TextKeyValue>("TextKeyValue")
      .field("key", &TextKeyValue::key)
      .field("value", &TextKeyValue::value);
}

void Language::Register(eng::TypeRegistry& r) {
  r.Record<Language>("Language")
      .field("languageID", &Language::languageID)
      .field("languageString", &Language::languageString)
      .field("textKeyValueList", &Language::textKeyValueList);
}

void LocalizationManager::Awake() {
  // The previous scene's manager has handed over: only the newest one lives on.
  if (LocalizationManager* old = instance.get(); old && old != this && old->gameObject())
    if (eng::Scene* s = old->scene()) s->Destroy(old->gameObject());
  instance = this;
  if (eng::Scene* s = scene()) s->DontDestroyOnLoad(gameObject());

  eng::KeyValueStore& store = engine().store();
  // A separate flag marks the player's choice, because ID 0 is English and cannot also mean that
  // nothing was chosen.
  if (store.GetInt(USER_SETS_LANGUAGE_KEY) == 1)
    currentLanguageID = store.GetInt(CURRENT_LANGUAGE_ID_KEY);
  else
    currentLanguageID = LanguageIDForSystem(eng::DeviceLanguage());
  ShowCurrentLanguage();
  LoadLanguageFiles();
}

// Entries that share the current ID are searched in list order, so one language may be spread over
// several files. A key that is present with an empty text returns that empty text, not
// "Undefined".
std::string LocalizationManager::GetText(const std::string& key) const {
  for (const Language& language : languages) {
    if (language.languageID != currentLanguageID) continue;
    for (const TextKeyValue& kv : language.textKeyValueList)
      if (kv.key == key) return kv.value;
  }
  return UNDEFINED_TEXT;
}

// Later GetText calls use the new ID at once, but texts already on screen keep their words until
// their own SetNewText runs. The stored flag makes the next Awake prefer this ID to the device's
// language.
void LocalizationManager::SetNewLanguageID(int newLanguageID) {
  currentLanguageID = newLanguageID;
  eng::KeyValueStore& store = engine().store();
  store.SetInt(CURRENT_LANGUAGE_ID_KEY, newLanguageID);
  store.SetInt(USER_SETS_LANGUAGE_KEY, 1);
}

void LocalizationManager::SetupLanguageAgain() {
  LoadLanguageFiles();
  ShowCurrentLanguage();
}

int LocalizationManager::LanguageIDForSystem(eng::SystemLanguage language) {
  using eng::SystemLanguage;
  // These numbers must match the ID attributes in the language files, since GetText compares them,
  // and the order of the drop-down's options, since ShowCurrentLanguage passes the ID as its
  // value. A device language without a case falls back to 0.
  switch (language) {
    case SystemLanguage::English:
      eng::Log::Info("This system is in English. ");
      return 0;
    case SystemLanguage::French:
      eng::Log::Info("This system is in French. ");
      return 1;
    case SystemLanguage::Italian:
      eng::Log::Info("This system is in Italian. ");
      return 2;
    case SystemLanguage::Portuguese:
      eng::Log::Info("This system is in Portuguese. ");
      return 3;
    case SystemLanguage::Russian:
      eng::Log::Info("This system is in Russian. ");
      return 4;
    case SystemLanguage::Spanish:
      return 5;
    case SystemLanguage::Turkish:
      eng::Log::Info("This system is in Turkish. ");
      return 6;
    case SystemLanguage::ChineseSimplified:
      eng::Log::Info("This system is in ChineseSimplified. ");
      return 7;
    case SystemLanguage::ChineseTraditional:
      eng::Log::Info("This system is in ChineseTraditional. ");
      return 8;
    case SystemLanguage::Korean:
      return 9;
    default:
      eng::Log::Info("This system is in English. Default ");
      return 0;
  }
}

// The language is built in a local and moved to `out` only at the end, so a failed parse leaves
// `out` untouched. On success `error` is not written.
bool LocalizationManager::ParseLanguageFile(const std::string& xml, Language& out, LanguageFileError& error) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed) {
    error = {LineAt(xml, parsed.offset), std::string("not well-formed XML: ") + parsed.description()};
    return false;
  }
  const pugi::xml_node root = doc.document_element();
  if (!root || std::string_view(root.name()) != "Language") {
    error = {root ? LineAt(xml, root.offset_debug()) : 0, "the root element must be <Language>"};
    return false;
  }
  const pugi::xml_attribute id = root.attribute("ID");
  const pugi::xml_attribute lang = root.attribute("LANG");
  int languageID = 0;
  if (!id || !ParseDecimal(id.value(), languageID)) {
    error = {LineAt(xml, root.offset_debug()),
             id ? "attribute \"ID\" must be a decimal integer, not \"" + std::string(id.value()) + "\""
                : "<Language> lacks the attribute \"ID\""};
    return false;
  }
  // Only the attribute's presence is required; an empty LANG is accepted.
  if (!lang) {
    error = {LineAt(xml, root.offset_debug()), "<Language> lacks the attribute \"LANG\""};
    return false;
  }
  Language result;
  result.languageID = languageID;
  result.languageString = lang.value();
  for (const pugi::xml_node child : root.children()) {
    // Stray text between the elements is a child node too, and would otherwise be reported for
    // lacking a key.
    if (child.type() != pugi::node_element) continue;
    const pugi::xml_attribute key = child.attribute("key");
    if (!key) {
      error = {LineAt(xml, child.offset_debug()),
               "<" + std::string(child.name()) + "> lacks the attribute \"key\""};
      return false;
    }
    // An element without text gives an empty value. Repeated keys are all kept in file order,
    // which is what lets the first one win in GetText.
    result.textKeyValueList.push_back({key.value(), child.text().get()});
  }
  out = std::move(result);
  return true;
}

void LocalizationManager::CheckLanguageFiles(const eng::Content& content, eng::ContentErrors& errors) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(content.dir()) / "languages";
  std::error_code ec;
  // Content without a languages folder is valid and reports nothing.
  if (!fs::is_directory(dir, ec)) return;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".xml") files.push_back(entry.path());
  // Directory order is unspecified; sorting makes the reports come out the same on each run.
  std::sort(files.begin(), files.end());
  // Read and parsed side by side; reported in file order.
  struct Checked {
    std::string text;
    Language language;
    LanguageFileError why;
    // Two flags, so that a file that cannot be read is reported differently from one that cannot
    // be parsed.
    bool read = false, ok = false;
  };
  // Sized before the parallel loop: each worker writes only the slot of its own index, so the
  // slots need no lock and never move.
  std::vector<Checked> checked(files.size());
  eng::ParallelFor(files.size(), [&](size_t i) {
    Checked& c = checked[i];
    c.read = eng::ReadFile(files[i].string(), c.text);
    c.ok = c.read && ParseLanguageFile(c.text, c.language, c.why);
  });
  for (size_t i = 0; i < files.size(); ++i) {
    Checked& c = checked[i];
    const std::string name = content.FileName("languages/" + files[i].filename().string());
    if (!c.read)
      errors.Add(name, "/", "cannot be read");
    else if (!c.ok)
      errors.Add(name, c.why.line > 0 ? "line " + std::to_string(c.why.line) : "/", c.why.message);
    else  // the first scene finds it parsed
      ParsedLanguages().emplace(std::move(c.text), std::move(c.language));
  }
}

void LocalizationManager::LoadLanguageFiles() {
  // Every scene load reads the same few files: keep what each text parsed to.
  std::unordered_map<std::string, Language>& parsed = ParsedLanguages();
  for (const auto& file : languageFiles) {
    // An empty slot in the list is skipped and does not stop the loading.
    if (!file) continue;
    if (auto it = parsed.find(file->text); it != parsed.end()) {
      // Copied, not moved: later scene loads need the cached entry intact.
      languages.push_back(it->second);
      continue;
    }
    Language language;
    LanguageFileError why;
    if (!ParseLanguageFile(file->text, language, why)) {
      // The files from here on stay unloaded; their keys read "Undefined".
      eng::Log::Error(file->file + ": line " + std::to_string(why.line) + ": " + why.message);
      return;
    }
    // The cache takes its copy first; after the move below, `language` no longer holds its texts.
    parsed.emplace(file->text, language);
    languages.push_back(std::move(language));
  }
}

void LocalizationManager::ShowCurrentLanguage() {
  // Sets the value silently: a change handler bound to SetNewLanguageID would otherwise store the
  // device's language as if the player had chosen it.
  if (eng::Dropdown* dropDown = dropDownLanguage.get()) dropDown->SetValueWithoutNotify(currentLanguageID);
}

void LocalizationManager::Register(eng::TypeRegistry& r) {
  r.Component<LocalizationManager>("LocalizationManager")
      .field("languageFiles", &LocalizationManager::languageFiles)
      .field("dropDownLanguage", &LocalizationManager::dropDownLanguage)
      .field("currentLanguageID", &LocalizationManager::currentLanguageID)
      .field("languages", &LocalizationManager::languages)
      .method("SetNewLanguageID", &LocalizationManager::SetNewLanguageID)
      .method("SetupLanguageAgain", &LocalizationManager::SetupLanguageAgain);
}
