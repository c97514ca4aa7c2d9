/*
 * Gives content tests a set of component types to load into and a temporary folder to load from.
 * RegisterTestTypes puts the types into the one shared registry, which ties each member to a
 * string key, and the JSON a test writes then names types and members by those keys. A ContentDir
 * holds the written files for as long as it lives, and its path is what a test hands to the
 * loader. Registration comes first, then the files, then the load.
 */
#pragma once
// Test-only component types with a field of every kind, and a scratch
// content folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/content/Content.h"
#include "platform/content/PlatformTypes.h"
#include "platform/core/Curve.h"
#include "platform/core/LayerMask.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Binding.h"

namespace content_test {

// The numbers have gaps, so a value differs from its position: Choco is third in the list but has
// the value 7. CtAll::Register repeats the names and numbers by hand, so the two lists must change
// together.
enum class Flavour : int { Plain = 0, Berry = 3, Choco = 7 };

// A plain record, not a component. CtAll holds it both alone and in a vector, and it has a vector
// of its own, so the nesting goes more than one level deep.
struct Reward {
  std::string name;
  int amount = 0;
  eng::TemplateRef prefab;
  std::vector<int> weights;
  int copies = 0;
};

struct CtCounter : eng::Component {
  // Left out of Register, so there is no key for it and it changes only through Awake.
  int awakes = 0;
  int score = 0;
  void Awake() override { ++awakes; }
  static void Register(eng::TypeRegistry& r) {
    r.Component<CtCounter>("CtCounter").field("score", &CtCounter::score);
  }
};

// Registers only bonus itself; score comes in through the base link, so CtCounter is registered
// before this type.
struct CtDerivedCounter : CtCounter {
  float bonus = 0;
  static void Register(eng::TypeRegistry& r) {
    r.Component<CtDerivedCounter>("CtDerivedCounter")
        .base<CtCounter>()
        .field("bonus", &CtDerivedCounter::bonus);
  }
};

struct CtAll : eng::Component {
  bool b = false;
  int i = 0;
  float f = 0;
  std::string s;
  Flavour flavour = Flavour::Plain;
  eng::vec2 v2{0};
  eng::vec3 v3{0};
  eng::vec4 v4{0};
  eng::Color color;
  eng::quat rot{1, 0, 0, 0};
  std::vector<float> floats;
  std::array<int, 3> triple{};
  Reward reward;
  std::vector<Reward> rewards;
  eng::Ref<eng::GameObject> object;
  eng::Ref<CtCounter> counter;
  eng::Ref<eng::Component> anyComponent;
  std::vector<eng::Ref<eng::GameObject>> objects;
  eng::TemplateRef prefab;
  std::shared_ptr<eng::Material> material;
  std::vector<std::shared_ptr<eng::Material>> materials;
  std::shared_ptr<eng::Mesh> mesh;
  std::shared_ptr<eng::Texture> texture;
  std::shared_ptr<eng::Sprite> sprite;
  eng::Curve curve;
  std::vector<eng::Color> colors;
  eng::LayerMask mask;
  float rate = 0;
  // Starts at 1 because its registration gives 1 as the lower number; a start of zero would lie
  // below that.
  int count = 1;

  static void Register(eng::TypeRegistry& r) {
    // The enum and the record are registered ahead of CtAll, which has fields of both types.
    r.Enum<Flavour>("CtFlavour", {{"Plain", 0}, {"Berry", 3}, {"Choco", 7}});
    r.Record<Reward>("CtReward")
        .field("name", &Reward::name)
        .field("amount", &Reward::amount)
        .field("prefab", &Reward::prefab)
        .field("weights", &Reward::weights)
        .field("copies", &Reward::copies, 0, 5);
    // The strings are the keys, and nothing ties them to the member names. Renaming a member
    // leaves its key as it was, while changing a string breaks content that uses it.
    r.Component<CtAll>("CtAll")
        .field("b", &CtAll::b)
        .field("i", &CtAll::i)
        .field("f", &CtAll::f)
        .field("s", &CtAll::s)
        .field("flavour", &CtAll::flavour)
        .field("v2", &CtAll::v2)
        .field("v3", &CtAll::v3)
        .field("v4", &CtAll::v4)
        .field("color", &CtAll::color)
        .field("rot", &CtAll::rot)
        .field("floats", &CtAll::floats)
        .field("triple", &CtAll::triple)
        .field("reward", &CtAll::reward)
        .field("rewards", &CtAll::rewards)
        .field("object", &CtAll::object)
        .field("counter", &CtAll::counter)
        .field("anyComponent", &CtAll::anyComponent)
        .field("objects", &CtAll::objects)
        .field("prefab", &CtAll::prefab)
        .field("material", &CtAll::material)
        .field("materials", &CtAll::materials)
        .field("mesh", &CtAll::mesh)
        .field("texture", &CtAll::texture)
        .field("sprite", &CtAll::sprite)
        .field("curve", &CtAll::curve)
        .field("colors", &CtAll::colors)
        .field("mask", &CtAll::mask)
        .field("rate", &CtAll::rate, 0, 100)
        .field("count", &CtAll::count, 1, 10);
  }
};

// Something to call by name, and a component that calls it.
struct CtTarget : eng::Component {
  int pings = 0;
  void Ping() { ++pings; }
  void Take(int n) { pings += n; }
  // The co_return is what makes this a coroutine; it ends without waiting for anything.
  eng::Sequence Run() { co_return; }
  static void Register(eng::TypeRegistry& r) {
    r.Component<CtTarget>("CtTarget")
        .method("Ping", &CtTarget::Ping)
        .method("Take", &CtTarget::Take)
        .method("Run", &CtTarget::Run);
  }
};

struct CtCaller : eng::Component {
  std::vector<eng::UiBinding> onClick;
  static void Register(eng::TypeRegistry& r) {
    r.Component<CtCaller>("CtCaller").field("onClick", &CtCaller::onClick);
  }
};

// A fixture calls this from SetUp, so within one process it runs again for each test against the
// same registry. Anything added here has to bear being registered more than once.
inline void RegisterTestTypes() {
  eng::RegisterPlatformTypes();
  eng::TypeRegistry& r = eng::TypeRegistry::Get();
  CtCounter::Register(r);
  CtDerivedCounter::Register(r);
  CtAll::Register(r);
  CtTarget::Register(r);
  CtCaller::Register(r);
  eng::UiBinding::Register(r);
  eng::RegisterAnimTypes();
  eng::MeshFilter::Register(r);
  eng::MeshRenderer::Register(r);
  eng::RegisterContentTypes();
}

// A scratch content folder, removed afterwards. Files are given by their
// path relative to it; a scene with one empty object is there unless replaced.
class ContentDir {
 public:
  ContentDir() {
    // Counts folders within the process, while the process id separates test programs running side
    // by side. Two folders alive at once in one test get different endings, such as _0 and _1.
    static int n = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("content_test_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
    // Process ids are reused, so a run that was killed may have left a folder of this name.
    // Clearing it keeps old files out of the new test.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    Write("scenes/game.json", R"({"roots": [{"name": "Empty"}]})");
  }
  ~ContentDir() { std::filesystem::remove_all(path_); }
  // Makes the parent folders as needed and replaces a file that is already there. Binary mode
  // keeps the bytes and line ends exactly as given.
  void Write(const std::string& rel, const std::string& text) const {
    const auto p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // Removing a file that does not exist is no error; the call just returns false.
  void Remove(const std::string& rel) const { std::filesystem::remove(path_ / rel); }
  std::string path() const { return path_.string(); }
  std::string File(const std::string& rel) const { return path() + "/" + rel; }

 private:
  std::filesystem::path path_;
};

}  // namespace content_test
