// Text files of the content folder handed over as they stand, named by their path inside it.
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "platform/content/TextAsset.h"
#include "platform/core/GameObject.h"

using namespace content_test;

namespace {

// Covers both shapes of a text asset field, a single pointer and a list of them.
struct CtTexts : eng::Component {
  std::shared_ptr<eng::TextAsset> one;
  std::vector<std::shared_ptr<eng::TextAsset>> many;
  static void Register(eng::TypeRegistry& r) {
    r.Component<CtTexts>("CtTexts").field("one", &CtTexts::one).field("many", &CtTexts::many);
  }
};

class TextAssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    CtTexts::Register(eng::TypeRegistry::Get());
  }
  // Wraps the given JSON object as the fields of a one-component template T, loads the folder and
  // returns each error as "path: message". An empty result means no errors. Files named in the
  // fields must be written before this call.
  std::vector<std::string> Load(const std::string& fields) {
    dir.Write("templates/T.json",
              R"({"name": "T", "components": [{"type": "CtTexts", "fields": )" + fields + "}]}");
    eng::ContentErrors errors;
    content.Load(dir.path(), errors);
    std::vector<std::string> out;
    for (const auto& e : errors.list()) out.push_back(e.path + ": " + e.message);
    return out;
  }
  // Declared before content, so it is destroyed after it and the folder outlasts the loaded
  // content.
  ContentDir dir;
  eng::Content content;
};

TEST_F(TextAssetTest, FilesReadBackByTheirPathInsideTheFolder) {
  dir.Write("languages/English.xml", "<Language ID=\"0\" LANG=\"English\"/>\n");
  dir.Write("notes.txt", "Grüße, 你好");
  ASSERT_TRUE(Load(R"({"one": "notes.txt", "many": ["languages/English.xml", "notes.txt", null]})").empty());
  // The built object belongs to root, and c points into it, so root has to stay alive through the
  // checks below.
  auto root = content.FindTemplate("T")->Build();
  auto* c = root->GetComponent<CtTexts>();
  ASSERT_TRUE(c && c->one);
  EXPECT_EQ(c->one->text, "Grüße, 你好");
  ASSERT_EQ(c->many.size(), 3u);
  EXPECT_EQ(c->many[0]->name, "languages/English.xml");
  EXPECT_EQ(c->many[0]->file, dir.File("languages/English.xml"));
  // Compares the pointers, not the text, so two equal copies of notes.txt would fail here.
  EXPECT_EQ(c->many[1], c->one) << "one file, one asset";
  EXPECT_EQ(c->many[2], nullptr);
}

// None of these files is written. A bad entry does not end the load: all four are reported, and a
// list entry adds its index to the path, as in many/2 for the third name.
TEST_F(TextAssetTest, MissingFilesAndNamesLeavingTheFolderAreErrors) {
  EXPECT_EQ(Load(R"({"one": "languages/Klingon.xml", "many": ["../secret.txt", "/etc/passwd", "a//b"]})"),
            (std::vector<std::string>{
                "/components/0/fields/one: missing text file \"languages/Klingon.xml\"",
                "/components/0/fields/many/0: bad text file name \"../secret.txt\"",
                "/components/0/fields/many/1: bad text file name \"/etc/passwd\"",
                "/components/0/fields/many/2: bad text file name \"a//b\"",
            }));
}

}  // namespace
