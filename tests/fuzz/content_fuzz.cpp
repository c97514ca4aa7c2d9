// Fuzz target for the content loader. An input is up to four parts split by
// 0x01 bytes: a template (templates/F.json), the game scene, a --set
// override and materials.json. Everything is loaded, built and overridden;
// any crash, leak or sanitizer report is a bug.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/content/PlatformTypes.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace {

// Splits each fuzz input into content files, loads them and builds what they describe, with types
// of its own that give the loader many kinds of field to fill. Register must run before the first
// input, since the JSON can only name registered types; libFuzzer calls the initializer once for
// that. The type registry and the temporary folder last for the whole process, while each input
// gets its own Content and error list, so loaded content is not carried over in them.
enum class FuzzMode : int { A = 0, B = 1, C = 5 };

// Registered as a record, not a component, so it occurs only as a value inside FuzzAll, alone or
// in a list. Its own list and template reference make the loader go a level deeper.
struct FuzzRecord {
  std::string name;
  int amount = 0;
  std::vector<eng::Color> colors;
  eng::TemplateRef prefab;
};

// Gives FuzzAll::leaf a specific component type to refer to, beside the general eng::Component
// references in `any`.
struct FuzzLeaf : eng::Component {
  int n = 0;
};

// Holds one field for each kind of value under test, from plain numbers to nested lists,
// references and shared assets, so that a single component in the input can reach all these
// conversions.
struct FuzzAll : eng::Component {
  bool b = false;
  int i = 0;
  float f = 0;
  std::string s;
  FuzzMode mode = FuzzMode::A;
  eng::vec2 v2{0};
  eng::vec3 v3{0};
  eng::vec4 v4{0};
  eng::Color color;
  eng::quat rot{1, 0, 0, 0};
  std::vector<std::vector<int>> grid;
  // The size is fixed at two, while a list in the input can have any length.
  std::array<float, 2> pair{};
  FuzzRecord record;
  std::vector<FuzzRecord> records;
  eng::Ref<eng::GameObject> object;
  eng::Ref<FuzzLeaf> leaf;
  std::vector<eng::Ref<eng::Component>> any;
  eng::TemplateRef prefab;
  std::vector<std::shared_ptr<eng::Material>> materials;
  std::shared_ptr<eng::Mesh> mesh;
  std::shared_ptr<eng::Sprite> sprite;
  eng::Curve curve;
};

void Register() {
  eng::Log::SetEcho(false);
  eng::RegisterPlatformTypes();
  eng::TypeRegistry& r = eng::TypeRegistry::Get();
  // The values have a gap, so a name's position and its value differ: C is the third name but
  // stands for 5.
  r.Enum<FuzzMode>("FuzzMode", {{"A", 0}, {"B", 1}, {"C", 5}});
  r.Record<FuzzRecord>("FuzzRecord")
      .field("name", &FuzzRecord::name)
      .field("amount", &FuzzRecord::amount)
      .field("colors", &FuzzRecord::colors)
      .field("prefab", &FuzzRecord::prefab);
  r.Component<FuzzLeaf>("FuzzLeaf").field("n", &FuzzLeaf::n);
  r.Component<FuzzAll>("FuzzAll")
      .field("b", &FuzzAll::b)
      .field("i", &FuzzAll::i)
      .field("f", &FuzzAll::f)
      .field("s", &FuzzAll::s)
      .field("mode", &FuzzAll::mode)
      .field("v2", &FuzzAll::v2)
      .field("v3", &FuzzAll::v3)
      .field("v4", &FuzzAll::v4)
      .field("color", &FuzzAll::color)
      .field("rot", &FuzzAll::rot)
      .field("grid", &FuzzAll::grid)
      .field("pair", &FuzzAll::pair)
      .field("record", &FuzzAll::record)
      .field("records", &FuzzAll::records)
      .field("object", &FuzzAll::object)
      .field("leaf", &FuzzAll::leaf)
      .field("any", &FuzzAll::any)
      .field("prefab", &FuzzAll::prefab)
      .field("materials", &FuzzAll::materials)
      .field("mesh", &FuzzAll::mesh)
      .field("sprite", &FuzzAll::sprite)
      .field("curve", &FuzzAll::curve);
}

// The folder is made on the first call and reused for every later input. mkdtemp replaces the X's
// in the pattern, which is why the pattern is a writable array.
const std::string& Folder() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/content_fuzz_XXXXXX";
    const char* d = mkdtemp(pattern);
    if (!d) std::abort();
    return std::string(d);
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Register();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < size; ++i) {
    // Once there are four parts, a further 0x01 byte is ordinary data of the last one.
    if (data[i] == 1 && parts.size() < 4)
      parts.emplace_back();
    else
      parts.back() += static_cast<char>(data[i]);
  }
  // Pads the missing parts with empty texts, so the indexes below are valid for any input: "a",
  // 0x01, "b" becomes "a", "b", "", "".
  parts.resize(4);
  eng::Content content;
  content.AddSource("templates/F.json", parts[0]);
  content.AddSource("scenes/game.json", parts[1]);
  // Left out when empty, so that loading without a materials source is exercised as well.
  if (!parts[3].empty()) content.AddSource("materials.json", parts[3]);
  eng::ContentErrors errors;
  content.Load(Folder(), errors);
  // Formats each error only to run that code on hostile input; the text is dropped.
  for (auto& e : errors.list()) (void)e.Text();
  if (const eng::Template* t = content.FindTemplate("F")) (void)t->Build();
  (void)content.BuildScene();
  // The override comes after a first build, and the scene is then built again, which covers both
  // the content as loaded and the content as changed.
  if (!parts[2].empty()) {
    content.ApplyOverride(parts[2], errors);
    (void)content.BuildScene();
  }
  return 0;
}
