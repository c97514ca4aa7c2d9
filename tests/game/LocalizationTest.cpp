// Choosing the language, loading the language files and looking texts up.
#include "ui/LocalizationManager.h"

#include <algorithm>

#include "GameFixture.h"
#include "platform/device/SystemLanguage.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/LocalizationUIText.h"

namespace {

// Builds language files in memory and checks how the manager picks a language, parses the files
// and answers lookups. Each test first sets the device language, then calls Start, which hands the
// files to a new manager and adds it to the scene; the results are read straight afterwards. A
// choice made by the player goes to the store and beats the device on later runs, which Restart
// imitates. The path given to each asset here is the one that load errors quote.
std::shared_ptr<eng::TextAsset> File(std::string name, std::string xml) {
  auto t = std::make_shared<eng::TextAsset>();
  t->name = name;
  t->file = "content/languages/" + name;
  t->text = std::move(xml);
  return t;
}

// The four sample files carry the ids 0, 1, 4 and 6, so choosing 2, 3 or 5 selects a language
// without texts. ONLY_ENGLISH is left out of the other three to show whether a lookup falls back.
std::shared_ptr<eng::TextAsset> English() {
  return File("English.xml", R"(<Language ID="0" LANG="English">
  <Text key="TAP_TO_PLAY">TAP TO PLAY</Text>
  <Text key="ONLY_ENGLISH">ONLY IN ENGLISH</Text>
</Language>)");
}
std::shared_ptr<eng::TextAsset> French() {
  return File("French.xml",
              R"(<Language ID="1" LANG="Français"><T key="TAP_TO_PLAY">TOUCHE POUR JOUER</T></Language>)");
}
std::shared_ptr<eng::TextAsset> Russian() {
  return File("Russian.xml",
              R"(<Language ID="4" LANG="Русский"><T key="TAP_TO_PLAY">НАЖМИ, ЧТОБЫ ИГРАТЬ</T></Language>)");
}
std::shared_ptr<eng::TextAsset> Turkish() {
  return File("Turkish.xml",
              R"(<Language ID="6" LANG="Türkçe"><T key="TAP_TO_PLAY">OYNAMAK İÇİN DOKUN</T></Language>)");
}

class LocalizationTest : public game_test::GameFixture {
 protected:
  // The override is not part of the engine, so it has to be cleared here or the next test would
  // start with this one's device language.
  void TearDown() override {
    eng::SetDeviceLanguageOverride(std::nullopt);
    GameFixture::TearDown();
  }
  // The files and the list are set before the object joins the scene, because the manager has
  // loaded and chosen by the time Add returns; tests read it without a frame in between. The scene
  // owns the object, and the returned pointer only borrows it.
  LocalizationManager* Start(std::vector<std::shared_ptr<eng::TextAsset>> files,
                             eng::Dropdown* dropDown = nullptr) {
    auto g = std::make_unique<eng::GameObject>("LocalizationManager");
    auto* m = g->AddComponent<LocalizationManager>();
    m->languageFiles = std::move(files);
    if (dropDown) m->dropDownLanguage = dropDown;
    engine->scene().Add(std::move(g));
    return m;
  }
  // A later run of the game on the same store.
  void Restart() {
    // The new engine replaces the old one with its scene, so managers from the earlier run must
    // not be used afterwards. What they stored is read back through the reopened store.
    engine = std::make_unique<eng::Engine>();
    OpenStore();
  }
  // Matches a whole line exactly, including the space that ends each of the system messages.
  bool Logged(std::string_view line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  std::vector<std::shared_ptr<eng::TextAsset>> AllFour() {
    return {English(), French(), Russian(), Turkish()};
  }
};

TEST_F(LocalizationTest, AFrenchDeviceStartsInFrenchUntilThePlayerChoosesRussian) {
  eng::SetDeviceLanguageOverride("fr_FR.UTF-8");
  LocalizationManager* m = Start(AllFour());
  EXPECT_EQ(m->currentLanguageID, 1);
  EXPECT_EQ(LocalizationManager::Instance()->GetText("TAP_TO_PLAY"), "TOUCHE POUR JOUER");
  EXPECT_TRUE(Logged("This system is in French. "));
  // A language taken from the device writes neither key; only the player's choice below does, and
  // that is how a later run can tell the two apart.
  EXPECT_FALSE(store().HasKey("userSetsLanguage"));
  EXPECT_FALSE(store().HasKey("currentLanguageID"));

  m->SetNewLanguageID(4);
  EXPECT_EQ(store().GetInt("currentLanguageID"), 4);
  EXPECT_EQ(store().GetInt("userSetsLanguage"), 1);

  // Whatever the device says, even a language with its own id such as Korean, the stored 4 has to
  // win.
  for (const char* device : {"fr_FR.UTF-8", "ko_KR", "en_US"}) {
    Restart();
    eng::SetDeviceLanguageOverride(device);
    // Drops the messages of the earlier runs, so that only this start is judged.
    lines.clear();
    LocalizationManager* later = Start(AllFour());
    EXPECT_EQ(later->currentLanguageID, 4) << device;
    EXPECT_EQ(later->GetText("TAP_TO_PLAY"), "НАЖМИ, ЧТОБЫ ИГРАТЬ");
    EXPECT_TRUE(lines.empty() || !Logged("This system is in French. ")) << "the device is not asked";
  }
}

TEST_F(LocalizationTest, TheDeviceLanguageTableWithItsLogLines) {
  using eng::SystemLanguage;
  // Spanish and Korean get ids of their own but log nothing. Languages outside the table get 0
  // like English, and only the word Default in the message tells the two apart.
  const struct {
    SystemLanguage language;
    int id;
    const char* line;  // null: nothing logged
  } cases[] = {
      {SystemLanguage::English, 0, "This system is in English. "},
      {SystemLanguage::French, 1, "This system is in French. "},
      {SystemLanguage::Italian, 2, "This system is in Italian. "},
      {SystemLanguage::Portuguese, 3, "This system is in Portuguese. "},
      {SystemLanguage::Russian, 4, "This system is in Russian. "},
      {SystemLanguage::Spanish, 5, nullptr},
      {SystemLanguage::Turkish, 6, "This system is in Turkish. "},
      {SystemLanguage::ChineseSimplified, 7, "This system is in ChineseSimplified. "},
      {SystemLanguage::ChineseTraditional, 8, "This system is in ChineseTraditional. "},
      {SystemLanguage::Korean, 9, nullptr},
      {SystemLanguage::German, 0, "This system is in English. Default "},
      {SystemLanguage::Japanese, 0, "This system is in English. Default "},
      {SystemLanguage::Unknown, 0, "This system is in English. Default "},
  };
  for (const auto& c : cases) {
    // The lookup logs as a side effect, so the list is emptied to hold just the message of this
    // case.
    lines.clear();
    EXPECT_EQ(LocalizationManager::LanguageIDForSystem(c.language), c.id);
    if (c.line)
      EXPECT_EQ(lines, std::vector<std::string>{c.line}) << c.id;
    else
      EXPECT_TRUE(lines.empty()) << c.id;
  }
}

TEST_F(LocalizationTest, AGermanDeviceGetsEnglish) {
  eng::SetDeviceLanguageOverride("de_DE.UTF-8");
  LocalizationManager* m = Start(AllFour());
  EXPECT_EQ(m->currentLanguageID, 0);
  EXPECT_EQ(m->GetText("TAP_TO_PLAY"), "TAP TO PLAY");
  EXPECT_TRUE(Logged("This system is in English. Default "));
}

// Turkish has a file but not this key, so the answer shows that a gap in one language is not
// filled from another.
TEST_F(LocalizationTest, AMissingKeyReadsUndefinedWithoutFallingBackToEnglish) {
  eng::SetDeviceLanguageOverride("tr_TR");
  LocalizationManager* m = Start(AllFour());
  EXPECT_EQ(m->currentLanguageID, 6);
  EXPECT_EQ(m->GetText("ONLY_ENGLISH"), "Undefined");
  EXPECT_EQ(m->GetText("tap_to_play"), "Undefined");  // keys are case-sensitive
  // The id is read at each lookup, so setting the field takes effect without loading again.
  m->currentLanguageID = 3;                           // no file for Portuguese
  EXPECT_EQ(m->GetText("TAP_TO_PLAY"), "Undefined");
}

// The files stay two entries in the list, but a lookup goes through every entry with the current
// id. A is found in the first file, where its first value beats the repeat, and B is found only by
// going on to the second.
TEST_F(LocalizationTest, TwoFilesWithOneIdActAsOneLanguageTheEarlierWinning) {
  eng::SetDeviceLanguageOverride("en");
  LocalizationManager* m = Start(
      {File("a.xml",
            R"(<Language ID="0" LANG="English"><T key="A">first</T><T key="A">repeat</T></Language>)"),
       File("b.xml",
            R"(<Language ID="0" LANG="English 2"><T key="A">second</T><T key="B">only b</T></Language>)")});
  ASSERT_EQ(m->languages.size(), 2u);
  EXPECT_EQ(m->GetText("A"), "first");
  EXPECT_EQ(m->GetText("B"), "only b");
}

TEST_F(LocalizationTest, ABrokenFileStopsTheLoadingAtThatFile) {
  eng::SetDeviceLanguageOverride("ru");
  LocalizationManager* m =
      Start({English(), File("French.xml", "<Language ID=\"1\" LANG=\"Français\">\n<T>oops</T>\n</Language>"),
             Russian()});
  // English was loaded before the fault and stays. The device chose id 4, whose file was never
  // reached, so the lookup below finds nothing.
  ASSERT_EQ(m->languages.size(), 1u);
  EXPECT_EQ(m->GetText("TAP_TO_PLAY"), "Undefined");  // Russian came after the broken file
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "content/languages/French.xml: line 2: <T> lacks the attribute \"key\"");
}

TEST_F(LocalizationTest, EveryFaultOfALanguageFileIsNamedWithItsLine) {
  const struct {
    const char* xml;
    int line;
    const char* message;
  } cases[] = {
      {"<Language ID=\"0\" LANG=\"English\">\n<T key=\"A\">a</T>\n", 2,
       "not well-formed XML: Start-end tags mismatch"},
      {"", 1, "not well-formed XML: No document element found"},
      {"<Lang ID=\"0\" LANG=\"English\"/>", 1, "the root element must be <Language>"},
      {"\n<Language LANG=\"English\"/>", 2, "<Language> lacks the attribute \"ID\""},
      {"<Language ID=\"one\" LANG=\"English\"/>", 1,
       "attribute \"ID\" must be a decimal integer, not \"one\""},
      {"<Language ID=\"0\"/>", 1, "<Language> lacks the attribute \"LANG\""},
      {"<Language ID=\"0\" LANG=\"E\">\n\n  <Text>x</Text></Language>", 3,
       "<Text> lacks the attribute \"key\""},
  };
  for (const auto& c : cases) {
    // Fresh objects for each case, so no line or message can carry over from the one before.
    Language language;
    LanguageFileError why;
    EXPECT_FALSE(LocalizationManager::ParseLanguageFile(c.xml, language, why)) << c.xml;
    EXPECT_EQ(why.line, c.line) << c.xml;
    EXPECT_EQ(why.message, c.message) << c.xml;
  }
  // Any element name is a text; comments and other nodes are not.
  Language language;
  LanguageFileError why;
  ASSERT_TRUE(LocalizationManager::ParseLanguageFile(
      "<Language ID=\"9\" LANG=\"한국어\"><!-- note --><A key=\"K\">가</A><B key=\"E\"></B></Language>",
      language, why));
  EXPECT_EQ(language.languageID, 9);
  EXPECT_EQ(language.languageString, "한국어");
  // The comment adds no entry, while the empty element counts as a text with an empty value and is
  // not a fault.
  ASSERT_EQ(language.textKeyValueList.size(), 2u);
  EXPECT_EQ(language.textKeyValueList[0].value, "가");
  EXPECT_EQ(language.textKeyValueList[1].value, "");
}

TEST_F(LocalizationTest, TheDropDownShowsTheLanguageAndLoadingAgainAppends) {
  eng::SetDeviceLanguageOverride("it");
  auto ui = std::make_unique<eng::GameObject>("Language");
  auto* dropDown = ui->AddComponent<eng::Dropdown>();
  // The list position equals the language id, so five options are needed to make 4 a valid
  // position.
  dropDown->options = {"English", "Français", "Italiano", "Português", "Русский"};
  engine->scene().Add(std::move(ui));
  int notified = 0;
  // Only the address matters: it identifies this listener to the event.
  static int key;
  dropDown->valueChanged.Add(&key, [&](int) { ++notified; });

  LocalizationManager* m = Start(AllFour(), dropDown);
  // Italian is id 2 and has no file among the four, yet the list still moves to it.
  EXPECT_EQ(dropDown->value(), 2);
  m->SetNewLanguageID(4);
  EXPECT_EQ(dropDown->value(), 2) << "a choice does not move the list";
  m->SetupLanguageAgain();
  // Loading again does not clear the list, so the four files are there twice, 4 + 4. Lookups still
  // work because the first match wins.
  EXPECT_EQ(m->languages.size(), 8u);
  EXPECT_EQ(dropDown->value(), 4);
  EXPECT_EQ(m->GetText("TAP_TO_PLAY"), "НАЖМИ, ЧТОБЫ ИГРАТЬ");
  // The manager moved the list twice without raising its event; a listener that reacts to the
  // player's choice is not called by it.
  EXPECT_EQ(notified, 0);
}

TEST_F(LocalizationTest, TheNewestManagerIsTheInstanceAndOutlivesReloads) {
  eng::SetDeviceLanguageOverride("en");
  LocalizationManager* first = Start(AllFour());
  EXPECT_EQ(LocalizationManager::Instance(), first);
  // The reference turns false once the object is destroyed, so it can be tested where the plain
  // pointer could no longer be used.
  eng::Ref<eng::GameObject> firstObject = first->gameObject();
  engine->scene().Unload();
  EXPECT_TRUE(firstObject) << "the manager survives a reload";
  LocalizationManager* second = Start(AllFour());
  EXPECT_EQ(LocalizationManager::Instance(), second);
  EXPECT_EQ(LocalizationManager::instance.get(), second);
  // The new manager is the instance at once; the old object is expected to be gone after a frame.
  Step();
  EXPECT_FALSE(firstObject) << "only the newest manager lives on";
}

TEST_F(LocalizationTest, ATextShowsItsKeyOnStartAndOnRefresh) {
  eng::SetDeviceLanguageOverride("fr");
  Start(AllFour());
  auto g = std::make_unique<eng::GameObject>("Prompt");
  auto* text = g->AddComponent<eng::Text>();
  text->text = "level data";
  auto* loc = g->AddComponent<LocalizationUIText>();
  loc->key = "TAP_TO_PLAY";
  engine->scene().Add(std::move(g));
  // The text set on the component stays through Add and is replaced in the first frame.
  EXPECT_EQ(text->text, "level data") << "not before its start";
  Step();
  EXPECT_EQ(text->text, "TOUCHE POUR JOUER");
  loc->key = "NOPE";
  EXPECT_EQ(text->text, "TOUCHE POUR JOUER");
  // Changing the key alone leaves the shown text as it was; it is looked up again only on this
  // call, and an unknown key then overwrites the text with Undefined.
  loc->SetNewText();
  EXPECT_EQ(text->text, "Undefined");
}

}  // namespace
