// Scene files: references resolve by path, and a broken file fails whole with an error naming
// the file, the object and the field.
#include <gtest/gtest.h>

#include "engine/json_reader.h"
#include "test_support.h"

using namespace testing_support;

// A two-member enum so that Holder has a field of enum type. The tests read it by number: 7 is a
// whole number but no member, while 1e10 is not taken as a member at all.
enum class Mood { Calm, Busy };
template <>
struct engine::EnumTraits<Mood> {
  // The table is built on the first call and returned by reference, so the reference stays valid
  // for later callers. Its numbers are written by hand and must match the enumerators, Calm 0 and
  // Busy 1. The text "Mood" is part of an error message the tests expect.
  static const EnumInfo& Info() {
    static const EnumInfo info{"Mood", {{"Calm", 0}, {"Busy", 1}}};
    return info;
  }
};

namespace {

// A component with fields of the kinds a scene file can fill: a handle to an object, a handle to a
// component, a list of handles, plain numbers, a flag, an enum and an asset. Its two operations
// are targets for a button's onClick. The expected error texts quote its registered name and field
// names, so renaming one means changing the cases too.
class Holder : public engine::Component {
 public:
  engine::Handle<engine::GameObject> target;
  engine::Handle<engine::Button> button;
  std::vector<engine::Handle<engine::GameObject>> list;
  float number = 0;
  int count = 0;
  bool flag = false;
  Mood mood = Mood::Calm;
  std::shared_ptr<engine::Sprite> sprite;
  // Counts its calls, so a test can tell from presses whether a button really reached this object.
  void Go() { ++presses; }
  // Does nothing with its argument. It is here for its int parameter: the onClick cases give it
  // 1e10 and 10000000000 and expect both to be refused while loading, before any call.
  void Give(int) {}
  int presses = 0;
  // Hands each member to the builder together with the key that scene files use for it. A key that
  // is not listed here, such as "colour", fails the scene as an unknown field.
  template <class B>
  static void Describe(B& t) {
    t.Field("target", &Holder::target);
    t.Field("button", &Holder::button);
    t.Field("list", &Holder::list);
    t.Field("number", &Holder::number);
    t.Field("count", &Holder::count);
    t.Field("flag", &Holder::flag);
    t.Field("mood", &Holder::mood);
    t.Field("sprite", &Holder::sprite);
    t.Operation("Go", &Holder::Go);
    t.Operation("Give", &Holder::Give);
  }
};

// The error lines logged since `before`.
std::vector<std::string> ErrorsSince(uint64_t before) {
  std::vector<std::string> errors;
  // Lines of other channels are dropped, so a test can demand an exact number of errors. The log's
  // order is kept, which the tests that compare errors[i] with expected[i] rely on.
  for (const auto& line : engine::Log::Since(before))
    if (line.channel == engine::LogChannel::Error) errors.push_back(line.text);
  return errors;
}

// `levels` objects, each the only child of the one before: {"name": "a", "children": [...]}.
std::string NestedObjects(int levels) {
  // All openings are written first, then all closings, so NestedObjects(2) gives {"name": "a",
  // "children": [{"name": "a", "children": []}]}. The innermost list is empty, and 0 levels give
  // an empty text. Callers add the brackets of the outer list themselves.
  std::string text;
  for (int i = 0; i < levels; ++i) text += R"({"name": "a", "children": [)";
  for (int i = 0; i < levels; ++i) text += "]}";
  return text;
}

// Each load replaces both the asset folder and the world, so a pointer taken from world() must not
// be used after the next Load or LoadScene. Tests that need one world to live through several
// loads build their own instead.
class SceneFileTest : public ::testing::Test {
 protected:
  // Runs before each test. Holder has to be registered before a scene using it is loaded, because
  // an unknown component type fails the whole scene.
  void SetUp() override {
    RegisterTestTypes();
    engine::Register<Holder>("Holder");
  }
  // Loads a one-scene build of `objects` and returns the error lines it logged.
  std::vector<std::string> Load(const std::string& objects) {
    // Supplies the valid name, so a case passed to Load can only be wrong inside its objects.
    // Load("[]") becomes {"name": "s", "objects": []}.
    return LoadScene("{\"name\": \"s\", \"objects\": " + objects + "}");
  }
  // Loads a one-scene build of the scene document `doc` and returns the error lines it logged.
  // A fresh asset folder and world (with a catalog of its own) each time.
  std::vector<std::string> LoadScene(const std::string& doc) {
    // The old world goes first, before the folder it was loaded from is replaced on the next line.
    world_.reset();
    assets_ = std::make_unique<AssetFolder>();
    assets_->Scenes({doc});
    world_ = std::make_unique<engine::EngineWorld>();
    engine::EngineWorld& world = *world_;
    world.LoadAssetFolder(assets_->root());
    // Taken after the asset folder is read, so the count covers the scene's own errors and none
    // from the catalog or the build list.
    uint64_t before = engine::Log::NextSeq();
    world.LoadScene(0);
    // One frame runs before the errors are collected, so whatever the load does and reports during
    // the frame is counted as well.
    world.Frame(0.001);
    return ErrorsSince(before);
  }
  // Valid after the first Load or LoadScene; before that world_ is null.
  engine::EngineWorld& world() { return *world_; }
  std::unique_ptr<AssetFolder> assets_;
  // Declared after assets_, so it is destroyed before it: members go in reverse order, and the
  // folder outlives the world that was loaded from it.
  std::unique_ptr<engine::EngineWorld> world_;
};

TEST_F(SceneFileTest, ReferencesResolveByPathWithinTheFile) {
  // The button in "ui" refers to "ui2", which comes later in the file, so references can be
  // resolved only once all the objects are known. Both "target" and "button" hold the path
  // "ui/ok": the first becomes the object itself, the second the Button component on it.
  auto errors = Load(R"([
    {"name": "ui", "children": [
      {"name": "ok", "components": [{"type": "Button", "fields": {"onClick": [{"target": "ui2", "type": "Holder", "operation": "Go"}]}}]}]},
    {"name": "ui2", "components": [{"type": "Holder", "fields": {
      "target": "ui/ok", "button": "ui/ok", "list": ["ui", null, "ui/ok"], "number": 2.5, "sprite": "dot"}}]}])");
  // The message prints the first error. It is evaluated only when the assertion fails, that is,
  // when there is at least one.
  ASSERT_TRUE(errors.empty()) << errors.front();
  auto* h = world().FindObject("ui2")->GetComponent<Holder>();
  EXPECT_EQ(h->target->name(), "ok");
  ASSERT_TRUE(h->button);
  // A null in a list is an empty handle that keeps its place: the list has three entries, and the
  // one at index 1 refers to nothing.
  ASSERT_EQ(h->list.size(), 3u);
  EXPECT_FALSE(h->list[1]);
  EXPECT_EQ(h->sprite->nativeSize.x, 4.0f);
  // Follows the whole chain: the handle found by path, the button's onClick entry, then Holder::Go
  // on "ui2", which raises presses from 0 to 1.
  EXPECT_TRUE(h->button->Press());
  EXPECT_EQ(h->presses, 1);
  // Only the parent is switched off; the button's own object is left alone. The press is refused
  // because of the parent, and presses stays at 1.
  world().FindObject("ui")->SetActive(false);
  EXPECT_FALSE(h->button->Press()) << "a button inside an inactive panel cannot be pressed";
  EXPECT_EQ(h->presses, 1);
}

TEST_F(SceneFileTest, RenderersAndLightsReadShapesAndTypesByName) {
  // The key "type" appears twice in the light with different meanings: beside "fields" it names
  // the component, inside "fields" it is the light's own field, read by its enum name "Spot".
  auto errors = Load(R"([{"name": "ramp", "components": [
    {"type": "MeshRenderer", "fields": {"shape": "Wedge", "mesh": "ramp_kit", "size": [4, 1, 10], "center": [0, 0.5, 0],
                                        "glow": true, "castShadows": false}},
    {"type": "Light", "fields": {"type": "Spot", "color": [1, 0.9, 0.7], "spotAngle": 45}}]}])");
  ASSERT_TRUE(errors.empty()) << errors.front();
  auto* r = world().FindObject("ramp")->GetComponent<engine::MeshRenderer>();
  // Must be an ASSERT, because the lines below dereference r.
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->shape, engine::MeshShape::Wedge);
  // The mesh is a name only: nothing headless opens it (there is no such file).
  EXPECT_EQ(r->mesh, "ramp_kit");
  // The list is read in the order x, y, z, so the third number of [4, 1, 10] ends up in z.
  EXPECT_EQ(r->size.z, 10.0f);
  EXPECT_TRUE(r->glow);
  EXPECT_FALSE(r->castShadows);
  auto* l = world().FindObject("ramp")->GetComponent<engine::Light>();
  EXPECT_EQ(l->type, engine::LightType::Spot);
  // The colour in the file has three numbers; a missing fourth leaves alpha at 1.
  EXPECT_EQ(l->color.a, 1.0f);
}

TEST_F(SceneFileTest, ABrokenFileNamesFileObjectAndFieldAndLeavesNothing) {
  // Each case holds one fault in an otherwise valid list of objects. The mentions text is a part
  // of the expected line, so the wording around it may change freely. Two cases look alike but
  // differ: "a/missing" names no object, while "button": "a" finds the object but no Button on it.
  struct Case {
    const char* objects;
    const char* mentions;
  } cases[] = {
      {R"([{"name": "a", "components": [{"type": "Nope"}]}])", "object \"a\": unknown component type \"Nope\""},
      {R"([{"name": "a", "children": [{"name": "b", "components": [{"type": "Holder", "fields": {"colour": 1}}]}]}])",
       "object \"a/b\": Holder: unknown field \"colour\""},
      {R"([{"name": "a", "components": [{"type": "Holder", "fields": {"target": "a/missing"}}]}])",
       "object \"a\": Holder: field \"target\": unknown reference \"a/missing\""},
      {R"([{"name": "a", "components": [{"type": "Holder", "fields": {"number": "many"}}]}])",
       "field \"number\": expected a number"},
      {R"([{"name": "a", "components": [{"type": "Holder", "fields": {"sprite": "nosuch"}}]}])",
       "field \"sprite\": unknown asset \"nosuch\""},
      {R"([{"name": "a", "components": [{"type": "Holder", "fields": {"button": "a"}}]}])",
       "field \"button\": \"a\" has no component of the referenced type"},
      {R"([{"name": "a", "components": [{"type": "Button", "fields": {"onClick": [{"target": "a", "type": "Button", "operation": "Fly"}]}}]}])",
       "Button has no public operation \"Fly\""},
      {R"([{"name": "a", "components": [{"type": "MeshRenderer", "fields": {"shape": "Cone"}}]}])",
       "MeshRenderer: field \"shape\""},
  };
  for (const Case& c : cases) {
    // Adds the case's JSON to any failure message below, which would otherwise not tell which case
    // failed.
    SCOPED_TRACE(c.objects);
    auto errors = Load(c.objects);
    // Exactly one line: a fault must be neither silent nor reported twice. It is an ASSERT because
    // errors[0] is read next and would not exist in an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("s0.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.mentions), std::string::npos) << errors[0];
    // Objects read before the fault must go too. In the "a/b" case the parent "a" is itself valid,
    // yet it must not remain as a root.
    EXPECT_TRUE(world().RootObjects().empty());
  }
}

// Worlds sharing a catalog parse a scene file once; a cleared cache reads it again, and a
// document already handed out stays valid for its holder.
TEST(SceneCatalogTest, ParsesEachFileOnceUntilCleared) {
  RegisterTestTypes();
  AssetFolder assets;
  assets.Scenes({R"({"name": "first", "objects": [{"name": "a"}]})"});
  auto catalog = std::make_shared<engine::SceneCatalog>();
  // Each call makes a world of its own on the shared catalog and drops it at the end, so nothing
  // but the catalog can carry a document from one call to the next. The name is returned by value
  // because the world ends with the call.
  auto loadedName = [&] {
    engine::EngineWorld world(catalog);
    world.LoadAssetFolder(assets.root());
    world.LoadScene(0);
    world.Frame(0.001);
    return world.activeScene().name;
  };
  EXPECT_EQ(loadedName(), "first");
  std::string error;
  std::shared_ptr<const engine::Json> held = catalog->SceneDocument(0, error);
  ASSERT_NE(held, nullptr) << error;
  // Still one: asking for the document directly gives the one the world's load had already parsed.
  EXPECT_EQ(catalog->cachedDocuments(), 1u);

  // Replaces the scene on disk while the catalog holds the parsed old one, so from here the name
  // tells which of the two was used.
  assets.Scenes({R"({"name": "second", "objects": [{"name": "a"}]})"});
  EXPECT_EQ(loadedName(), "first") << "the parsed document is kept";
  catalog->ClearCache();
  EXPECT_EQ(catalog->cachedDocuments(), 0u);
  EXPECT_EQ(loadedName(), "second");
  // The look-up by name follows the newly read file as well: the new name has index 0 and the old
  // one is gone, which is reported as -1.
  EXPECT_EQ(catalog->IndexOf("second"), 0);
  EXPECT_EQ(catalog->IndexOf("first"), -1);
  // The cache let go of this document at ClearCache, but the shared pointer still owns it,
  // contents and all.
  EXPECT_EQ(held->value("name", ""), "first");
}

// Worlds sharing a catalog read the asset catalog and the build settings once, as the game
// processes of one run do: each world has materials of its own, and each hears what is broken,
// as a world reading the files itself would. Read ahead, nothing is said until a world takes it.
TEST(SceneCatalogTest, TheAssetCatalogAndTheBuildAreReadOnceAndEachWorldHasItsOwnAssets) {
  RegisterTestTypes();
  AssetFolder assets;
  assets.Scenes({R"({"name": "first", "objects": []})", R"({"name": "second", "objects": []})"});
  // The middle entry leaves the asset folder. It counts as a build entry but cannot be loaded, so
  // three entries give two cached documents further down.
  assets.Write("config/build.json", R"({"scenes": ["scenes/s0.json", "../outside.json", "scenes/s1.json"], "quality": ["Low", "Top"]})");
  // "flat" has one number where a sprite needs two. It is the one broken entry of this catalog,
  // and with the bad scene path it makes two error lines for each world.
  assets.Write("resources/catalog.json", R"({"textures": ["wood"], "sprites": {"flat": [4]},
      "materials": {"floor": {"color": [1, 1, 1], "texture": "wood"}}})");
  auto catalog = std::make_shared<engine::SceneCatalog>();
  // Used twice: right after ReadAhead it shows that nothing was logged, and after both worlds are
  // loaded it collects the lines of the two together.
  uint64_t before = engine::Log::NextSeq();
  catalog->ReadAhead(assets.root());
  EXPECT_TRUE(ErrorsSince(before).empty());
  EXPECT_EQ(catalog->cachedDocuments(), 2u) << "the scenes of the build that can be loaded";

  // Changed on disk after the read: every world still sees what was read.
  assets.Write("config/build.json", R"({"scenes": ["scenes/s1.json"]})");
  assets.Write("resources/catalog.json", R"({"materials": {}})");
  auto world = [&] {
    auto w = std::make_unique<engine::EngineWorld>(catalog);
    w->LoadAssetFolder(assets.root());
    return w;
  };
  std::unique_ptr<engine::EngineWorld> one = world();
  std::unique_ptr<engine::EngineWorld> two = world();
  std::vector<std::string> errors = ErrorsSince(before);
  ASSERT_EQ(errors.size(), 4u) << "two lines for each world";
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NE(errors[2 * i].find("sprite \"flat\""), std::string::npos) << errors[2 * i];
    EXPECT_NE(errors[2 * i + 1].find("scenes[1]"), std::string::npos) << errors[2 * i + 1];
  }
  for (engine::EngineWorld* w : {one.get(), two.get()}) {
    // The refused entry is counted, so the scene after it keeps index 2.
    EXPECT_EQ(w->sceneCountInBuild(), 3);
    EXPECT_EQ(w->quality().names().size(), 2u);
    ASSERT_NE(w->assets().FindMaterial("floor"), nullptr);
    // Compares pointers, not names: the material must use the very texture object that its own
    // world hands out.
    EXPECT_EQ(w->assets().FindMaterial("floor")->mainTexture, w->assets().FindTexture("wood"));
  }
  std::shared_ptr<engine::Material> floor = one->assets().FindMaterial("floor");
  // Changes the first world's material in place. If the worlds shared material objects, the second
  // one would turn red too.
  floor->color = {1, 0, 0, 1};
  EXPECT_EQ(two->assets().FindMaterial("floor")->color, (engine::Color{1, 1, 1, 1})) << "a change stays in its world";
  // Textures are separate objects in each world as well, even though both came from one reading of
  // the catalog.
  EXPECT_NE(floor->mainTexture, two->assets().FindTexture("wood"));

  catalog->ClearCache();
  // This world finds the build list written above, which has a single scene.
  EXPECT_EQ(world()->sceneCountInBuild(), 1) << "a cleared catalog reads the files again";
}

// A look-up by name parses the scene it finds, passing over unparsed the scenes before it whose
// first member names another; a scene that does not open with its name is parsed and judged.
TEST(SceneCatalogTest, ALookUpByNameParsesOnlyTheSceneItFinds) {
  RegisterTestTypes();
  AssetFolder assets;
  // The first scene is broken JSON but opens with its name, so that name can be read without
  // parsing the rest. The second has "objects" first, so it has to be parsed before its name is
  // known.
  assets.Scenes({R"({"name": "menu", "objects": [ broken)", R"({"objects": [], "name": "late"})",
                 R"({"name": "game", "objects": []})"});
  auto catalog = std::make_shared<engine::SceneCatalog>();
  engine::EngineWorld world(catalog);
  world.LoadAssetFolder(assets.root());
  std::string problems;
  EXPECT_EQ(catalog->IndexOf("game", &problems), 2);
  // The two are "late", parsed to learn its name, and "game", the scene that was found.
  EXPECT_EQ(catalog->cachedDocuments(), 2u) << "the broken menu was passed over unparsed";
  EXPECT_TRUE(problems.empty()) << problems;
  EXPECT_EQ(catalog->IndexOf("late"), 1);
  // Now the first member does match, so the file has to be parsed after all. That fails, which
  // gives -1 and a line in problems, although a scene with this name stands in the build.
  EXPECT_EQ(catalog->IndexOf("menu", &problems), -1);
  EXPECT_NE(problems.find("s0.json: not valid JSON"), std::string::npos) << problems;
}

// Every value of the wrong type or out of its field's range, anywhere in a scene file: one error
// line naming the file, the object and the field, and nothing of the scene stays.
TEST_F(SceneFileTest, AMistypedOrOutOfRangeValueFailsTheSceneNamingFileObjectAndField) {
  // The three helpers build on each other: scene() adds the name and the outer braces, while
  // holder() and object() put one Holder field or one object key into it. A case then shows little
  // more than its fault: holder("\"count\": 1.5") is a full document with one object "a".
  auto scene = [](const std::string& rest) { return R"({"name": "s", )" + rest + "}"; };
  auto holder = [&](const std::string& fields) {
    return scene(R"("objects": [{"name": "a", "components": [{"type": "Holder", "fields": {)" + fields + "}}]}]");
  };
  auto object = [&](const std::string& keys) { return scene(R"("objects": [{"name": "a", )" + keys + "}]"); };
  // Several numbers would pass unnoticed if they were simply cut down to the field's type.
  // 4294967297 is 2^32 + 1 and would read as 1 in 32 bits; 4294967296 would read as 0, which for
  // "mood" is the valid member Calm. 1e308 fits a double but not a float, whose largest value is
  // about 3.4e38.
  struct Case {
    std::string doc;
    const char* mentions;
  } cases[] = {
      // The document and its settings.
      {"[]", "expected {\"name\""},
      {R"({"name": "s", "objects": {}})", "expected {\"name\""},
      {R"({"name": 5, "objects": []})", "field \"name\": expected a text"},
      {scene(R"("settings": [], "objects": [])"), "field \"settings\": expected"},
      {scene(R"("setings": {}, "objects": [])"), "unknown scene key \"setings\""},
      {scene(R"("settings": {"fog": 1}, "objects": [])"), "field \"settings\": unknown setting \"fog\""},
      {scene(R"("settings": {"skybox": 1}, "objects": [])"), "field \"settings.skybox\": expected the name of a material"},
      {scene(R"("settings": {"skybox": "nosuch"}, "objects": [])"), "field \"settings.skybox\": unknown asset \"nosuch\""},
      {scene(R"("settings": {"ambientLight": "grey"}, "objects": [])"), "field \"settings.ambientLight\": expected [r, g, b]"},
      {scene(R"("settings": {"ambientLight": [1e308, 0, 0]}, "objects": [])"),
       "field \"settings.ambientLight\": number out of range"},
      // An object's own keys.
      {object(R"("layer": "x")"), "object \"a\": field \"layer\": expected a whole number from 0 to 31"},
      {object(R"("layer": 32)"), "object \"a\": field \"layer\": expected a whole number from 0 to 31"},
      {object(R"("tag": 5)"), "object \"a\": field \"tag\": expected a text"},
      {object(R"("active": "yes")"), "object \"a\": field \"active\": expected true or false"},
      {object(R"("position": ["1", 0, 0])"), "object \"a\": field \"position[0]\": expected a number"},
      {object(R"("position": [0, 1e308, 0])"), "object \"a\": field \"position[1]\": number out of range for a float"},
      {object(R"("rotation": [0, 0])"), "object \"a\": field \"rotation\": expected [x, y, z]"},
      {object(R"("size": [1, null])"), "object \"a\": field \"size[1]\": expected a number"},
      {object(R"("components": 5)"), "object \"a\": field \"components\": expected a list"},
      {object(R"("components": [5])"), "object \"a\": components[0]: expected {\"type\""},
      {object(R"("components": [{"type": 5}])"), "object \"a\": components[0]: field \"type\": expected the name"},
      {object(R"("components": [{"type": "Holder", "feilds": {}}])"), "object \"a\": components[0]: unknown key \"feilds\""},
      {object(R"("components": [{"type": "Holder", "enabled": "no"}])"), "Holder: field \"enabled\": expected true or false"},
      {object(R"("components": [{"type": "Holder", "fields": []}])"), "Holder: field \"fields\": expected an object"},
      {object(R"("children": {})"), "object \"a\": field \"children\": expected a list"},
      {object(R"("children": [5])"), "object \"a\": every object needs a \"name\""},
      // Configured fields.
      {holder(R"("count": 1e308)"), "Holder: field \"count\": whole number out of range"},
      {holder(R"("count": 4294967297)"), "Holder: field \"count\": whole number out of range"},
      {holder(R"("count": 18446744073709551615)"), "Holder: field \"count\": whole number out of range"},
      {holder(R"("count": -1e19)"), "Holder: field \"count\": whole number out of range"},
      {holder(R"("count": 1.5)"), "Holder: field \"count\": expected a whole number"},
      {holder(R"("count": "3")"), "Holder: field \"count\": expected a whole number"},
      {holder(R"("number": 1e308)"), "Holder: field \"number\": number out of range for a float"},
      {holder(R"("number": -1e39)"), "Holder: field \"number\": number out of range for a float"},
      {holder(R"("flag": 4294967296)"), "Holder: field \"flag\": expected true or false"},
      {holder(R"("mood": 7)"), "Holder: field \"mood\": 7 is not a member of Mood"},
      {holder(R"("mood": 1e10)"), "Holder: field \"mood\": expected a member of Mood"},
      {holder(R"("mood": 4294967296)"), "Holder: field \"mood\": whole number out of range"},
      {holder(R"("list": ["a", 5])"), "Holder: field \"list\": entry 1: expected the path of an object"},
      {holder(R"("sprite": 1)"), "Holder: field \"sprite\": expected the name of an asset"},
      {holder(R"("target": [])"), "Holder: field \"target\": expected the path of an object"},
      {scene(R"("objects": [{"name": "a", "components": [{"type": "Holder"}, {"type": "Button", "fields": {"onClick": [{"target": "a", "type": 5}]}}]}])"),
       "Button: field \"onClick\": entry 0: type: expected a text"},
      {scene(R"("objects": [{"name": "a", "components": [{"type": "Holder"}, {"type": "Button", "fields": {"onClick": [{"target": "a", "type": "Holder", "operation": "Give", "arg": 1e10}]}}]}])"),
       "Button: field \"onClick\": entry 0: operation Give takes a whole number"},
      {scene(R"("objects": [{"name": "a", "components": [{"type": "Holder"}, {"type": "Button", "fields": {"onClick": [{"target": "a", "type": "Holder", "operation": "Give", "arg": 10000000000}]}}]}])"),
       "Button: field \"onClick\": entry 0: whole number out of range"},
      {scene(R"("objects": [{"name": "a", "components": [{"type": "Holder"}, {"type": "Button", "fields": {"onClick": [{"target": "a", "type": "Holder", "operation": []}]}}]}])"),
       "Button: field \"onClick\": entry 0: operation: expected a text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doc);
    // Calls LoadScene rather than Load, because many cases break the document around its objects,
    // or are no object at all, such as "[]".
    auto errors = LoadScene(c.doc);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("s0.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.mentions), std::string::npos) << errors[0];
    EXPECT_TRUE(world().RootObjects().empty());
  }
}

// Objects nested far deeper than any scene is refused before anything walks them, naming the
// object path and the field where the limit was passed.
TEST_F(SceneFileTest, ADocumentNestedTooDeepIsRefusedWithoutOverflowingTheStack) {
  struct Case {
    // A std::string, since these texts are put together at run time and are far too long to write
    // out.
    std::string objects;
    const char* mentions;
  } cases[] = {
      {"[" + NestedObjects(20000) + "]", "field \"children\": nested deeper than 128 levels"},
      {R"([{"name": "a", "components": [{"type": "Holder", "fields": {"list": )" + std::string(100000, '[') +
           std::string(100000, ']') + "}}]}]",
       "object \"a\": field \"list\": nested deeper than 128 levels"},
      // A text ending in a backslash ends there: the brackets after it are nesting.
      {R"([{"name": "a\\", "components": [{"type": "Holder", "fields": {"list": )" + std::string(100000, '[') +
           std::string(100000, ']') + "}}]}]",
       "field \"list\": nested deeper than 128 levels"},
  };
  for (const Case& c : cases) {
    auto errors = Load(c.objects);
    ASSERT_EQ(errors.size(), 1u);
    // The error can carry a very long object path, so a failure prints its first 300 characters
    // only.
    EXPECT_NE(errors[0].find("s0.json: "), std::string::npos) << errors[0].substr(0, 300);
    EXPECT_NE(errors[0].find(c.mentions), std::string::npos) << errors[0].substr(0, 300);
    EXPECT_TRUE(world().RootObjects().empty());
  }
  // Within the limit the same shape loads; brackets inside a text are no nesting, escaped
  // quotes and all.
  EXPECT_TRUE(Load("[" + NestedObjects(40) + "]").empty());
  // Follows the names far down, which shows that the nested objects were really made and not
  // merely accepted.
  EXPECT_NE(world().FindObject("a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a/a"), nullptr);
  // The 300 brackets would pass the limit if they counted as nesting. The escaped quote after them
  // must not end the text, or the brace behind it would be taken for structure.
  EXPECT_TRUE(Load(R"([{"name": ")" + std::string(300, '[') + R"(\"{"}])").empty());
  EXPECT_NE(world().FindObject(std::string(300, '[') + "\"{"), nullptr);
}

// A scene document refused as a whole (its name or settings) leaves the scene that is there.
TEST_F(SceneFileTest, ARefusedSceneLeavesTheActiveSceneInPlace) {
  // Uses a folder and a world of its own, because the fixture's loads start a new world each time
  // and here the first scene has to survive the later ones.
  AssetFolder assets;
  // Scenes 1 and 2 fail before any of their objects matter: one has a list for its name, the other
  // an ambientLight of two numbers instead of three.
  assets.Scenes({R"({"name": "first", "objects": [{"name": "kept"}]})", R"({"name": ["x"], "objects": []})",
                 R"({"name": "third", "settings": {"ambientLight": [1, 2]}, "objects": []})"});
  engine::EngineWorld world;
  world.LoadAssetFolder(assets.root());
  world.LoadScene(0);
  world.Frame(0.001);
  for (int index : {1, 2}) {
    SCOPED_TRACE(index);
    // Taken anew in each round, so the error of scene 1 is not counted again for scene 2.
    uint64_t before = engine::Log::NextSeq();
    world.LoadScene(index);
    world.Frame(0.001);
    auto errors = ErrorsSince(before);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Scene " + std::to_string(index) + " cannot be loaded: "), std::string::npos) << errors[0];
    EXPECT_EQ(world.activeScene().name, "first");
    EXPECT_NE(world.FindObject("kept"), nullptr);
  }
  // Looked up by name, a scene whose name is not a text is passed over and named in the error.
  uint64_t before = engine::Log::NextSeq();
  // No scene has this name. The error is there without a frame being run, and nothing is left
  // waiting to be loaded.
  world.LoadScene("third-x");
  auto errors = ErrorsSince(before);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("s1.json: field \"name\": expected a text"), std::string::npos) << errors[0];
  EXPECT_FALSE(world.sceneLoadPending());
}

// The build list: a list that is not one stops the start with an error naming the file and the
// field; an entry outside the asset folder, or not a path, keeps its index and cannot be loaded.
TEST(BuildListTest, EntriesOutsideTheAssetFolderAreRefused) {
  RegisterTestTypes();
  AssetFolder assets;
  assets.Scenes({R"({"name": "first", "objects": [{"name": "kept"}]})"});
  // An absolute path to a file that exists and does lie in the asset folder. It is refused all the
  // same, for being absolute.
  const std::string inside = (assets.root() / "scenes" / "s0.json").string();
  // Entry 0 is the one good scene. Entry 3, "scenes", is a proper path that stays inside the
  // folder, so reading the list does not complain about it; that it is a directory shows only when
  // scene 3 is loaded. This is why the expected lines below skip scenes[3].
  assets.Write("config/build.json", R"({"scenes": ["scenes/s0.json", "scenes/../../escape.json", ")" + inside +
                                        R"(", "scenes", 7, "", "./"], "quality": [1]})");
  engine::EngineWorld world;
  // Taken before the folder is loaded, to compare with afterwards: the unusable "quality" list is
  // reported and the levels stay as they were.
  std::vector<std::string> defaultQuality = world.quality().names();
  uint64_t before = engine::Log::NextSeq();
  world.LoadAssetFolder(assets.root());
  auto errors = ErrorsSince(before);
  // In the order of the log: the scene entries by index, then the quality list. The second text
  // stops after the opening slash because the rest of that path depends on where the test folder
  // lies.
  const char* expected[] = {
      "field \"scenes[1]\": \"scenes/../../escape.json\" leaves the asset folder",
      "field \"scenes[2]\": \"/", 
      "field \"scenes[4]\": expected the path of a scene file",
      "field \"scenes[5]\": an empty path",
      "field \"scenes[6]\": \"./\" names no file",
      "field \"quality\": expected a list of quality level names",
  };
  ASSERT_EQ(errors.size(), std::size(expected));
  for (size_t i = 0; i < errors.size(); ++i) {
    EXPECT_NE(errors[i].find("build.json: "), std::string::npos) << errors[i];
    EXPECT_NE(errors[i].find(expected[i]), std::string::npos) << errors[i];
  }
  EXPECT_NE(errors[1].find("is an absolute path"), std::string::npos) << errors[1];
  EXPECT_EQ(world.quality().names(), defaultQuality);
  EXPECT_EQ(world.sceneCountInBuild(), 7) << "build indices stay as the file numbers them";

  // Puts a good scene in place first, so each refused load below has something that it could
  // wrongly remove.
  world.LoadScene(0);
  world.Frame(0.001);
  for (int index = 1; index < 7; ++index) {
    SCOPED_TRACE(index);
    before = engine::Log::NextSeq();
    world.LoadScene(index);
    world.Frame(0.001);
    auto loadErrors = ErrorsSince(before);
    ASSERT_EQ(loadErrors.size(), 1u);
    EXPECT_NE(loadErrors[0].find("Scene " + std::to_string(index) + " cannot be loaded: "), std::string::npos)
        << loadErrors[0];
    EXPECT_NE(world.FindObject("kept"), nullptr);
    // The one entry whose fault is found by looking at the disk, so the load's own error has to
    // explain it.
    if (index == 3) {
      EXPECT_NE(loadErrors[0].find("scenes: not a file (a directory)"), std::string::npos) << loadErrors[0];
    }
  }

  // Unlike a bad entry, which costs one scene, these faults leave no list to work with, so loading
  // the folder throws. In the second case the key is "scene", and the error names the missing
  // "scenes".
  struct Broken {
    std::string build;
    const char* mentions;
  } broken[] = {
      {R"({"scenes": ""})", "build.json: field \"scenes\": expected a list of scene paths"},
      {R"({"scene": []})", "build.json: field \"scenes\": expected a list of scene paths"},
      {R"([])", "build.json: expected {\"scenes\": [...]}"},
      {R"({"scenes": [)", "build.json: not valid JSON: "},
      {"{\"scenes\": " + std::string(5000, '[') + std::string(5000, ']') + "}",
       "build.json: field \"scenes\": nested deeper than 128 levels"},
  };
  for (const Broken& b : broken) {
    // Shortened because the nested case is more than 10000 characters long.
    SCOPED_TRACE(b.build.substr(0, 40));
    assets.Write("config/build.json", b.build);
    // A new world for each case, so nothing from a start that was broken off carries over into the
    // next.
    engine::EngineWorld fresh;
    try {
      fresh.LoadAssetFolder(assets.root());
      // Reached only when nothing was thrown. It marks the test as failed but lets the remaining
      // cases run.
      ADD_FAILURE() << "the start should stop";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(b.mentions), std::string::npos) << e.what();
    }
  }
  // The file has to go before a directory can take its name. The path then exists but cannot be
  // read as a file, and that must stop the start too.
  std::filesystem::remove(assets.root() / "config" / "build.json");
  std::filesystem::create_directory(assets.root() / "config" / "build.json");
  engine::EngineWorld fresh;
  EXPECT_THROW(fresh.LoadAssetFolder(assets.root()), std::runtime_error);
}

// The asset catalog: a broken entry is left out, with an error naming the file and the entry;
// the rest is there.
TEST(AssetCatalogTest, ABrokenEntryIsLeftOut) {
  TestDir dir("catalog");
  // The stream is a temporary: it is closed at the end of this statement, so the whole text is on
  // disk before LoadCatalog opens it.
  std::ofstream(dir.path() / "catalog.json") << R"({
    "textures": [1, "wood"],
    "sprites": {"huge": [1e308, 4], "flat": [4], "dot": [4, 4]},
    "audio": {"horn": "loud", "beep": 0.5},
    "materials": {"a": {"texture": 5}, "b": {"texture": "stone"}, "c": {"color": [1, 0]}, "d": 3,
                  "e": {"color": [1, 0, 0], "texture": "wood"}}})";
  engine::Assets assets;
  uint64_t before = engine::Log::NextSeq();
  assets.LoadCatalog(dir.path() / "catalog.json");
  auto errors = ErrorsSince(before);
  // Sections come in the order textures, sprites, audio, materials. Within a section of named
  // entries the order is by name, so "flat" comes before "huge" although the file has them the
  // other way round.
  const char* expected[] = {"textures[0]: expected the name of a texture",
                            "sprite \"flat\": expected [width, height]",
                            "sprite \"huge\": number out of range for a float",
                            "audio clip \"horn\": expected a number",
                            "material \"a\": texture: expected the name of a texture",
                            "material \"b\": unknown texture \"stone\"",
                            "material \"c\": color: expected [r, g, b] or [r, g, b, a]",
                            "material \"d\": expected {"};
  ASSERT_EQ(errors.size(), std::size(expected));
  for (size_t i = 0; i < errors.size(); ++i) {
    EXPECT_NE(errors[i].find("catalog.json: "), std::string::npos) << errors[i];
    EXPECT_NE(errors[i].find(expected[i]), std::string::npos) << errors[i];
  }
  EXPECT_NE(assets.FindSprite("dot"), nullptr);
  // A number too large for a float drops the entire sprite; it is not kept with a clamped size.
  EXPECT_EQ(assets.FindSprite("huge"), nullptr);
  EXPECT_NE(assets.FindClip("beep"), nullptr);
  ASSERT_NE(assets.FindMaterial("e"), nullptr);
  // "wood" stands after a broken entry in its list and was still read, and material "e" found it.
  EXPECT_EQ(assets.FindMaterial("e")->mainTexture, assets.FindTexture("wood"));

  // Opening the file again replaces its content. Here whole sections have the wrong type: each
  // gives one error, and the load goes on to the next section without throwing.
  std::ofstream(dir.path() / "catalog.json") << R"({"textures": "wood", "sprites": []})";
  engine::Assets sections;
  before = engine::Log::NextSeq();
  sections.LoadCatalog(dir.path() / "catalog.json");
  errors = ErrorsSince(before);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("field \"textures\": expected a list of names"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("field \"sprites\": expected an object"), std::string::npos) << errors[1];

  // A document that is not an object has no sections to save, so this one throws.
  std::ofstream(dir.path() / "catalog.json") << "[1]";
  EXPECT_THROW(engine::Assets().LoadCatalog(dir.path() / "catalog.json"), std::runtime_error);
}

// Sprites and textures carry the colour a window draws them in: the catalog's, else one of
// their own picked from the name.
TEST(AssetCatalogTest, SpritesAndTexturesHaveTheCatalogsColourOrOneOfTheirOwn) {
  TestDir dir("catalog-colours");
  // A texture is either a bare name or an object with a name and a colour; a sprite is either its
  // size or an object with "size". The faulty ones are the textures at index 2 and 3 and the
  // sprites "mute" and "nosize".
  std::ofstream(dir.path() / "catalog.json") << R"({
    "textures": ["wood", {"name": "paint", "color": [1, 0, 0]}, {"name": "bad", "color": [1]}, {"color": [0, 0, 1]}],
    "sprites": {"plain": [4, 4], "red": {"size": [8, 2], "color": [1, 0, 0, 0.5], "text": "3"}, "nosize": {"color": [1, 1, 1]},
                "mute": {"size": [2, 2], "text": 3}}})";
  engine::Assets assets;
  uint64_t before = engine::Log::NextSeq();
  assets.LoadCatalog(dir.path() / "catalog.json");
  auto errors = ErrorsSince(before);
  const char* expected[] = {"textures[2]: color: expected [r, g, b] or [r, g, b, a]", "textures[3]: expected {\"name\"",
                            "sprite \"mute\": text: expected a text", "sprite \"nosize\": expected {\"size\""};
  ASSERT_EQ(errors.size(), std::size(expected));
  for (size_t i = 0; i < errors.size(); ++i) EXPECT_NE(errors[i].find(expected[i]), std::string::npos) << errors[i];
  ASSERT_NE(assets.FindSprite("red"), nullptr);
  EXPECT_EQ(assets.FindSprite("red")->nativeSize, (engine::Vec2{8, 2}));
  // Four numbers set alpha as well, here 0.5. The texture "paint" below gives three, and its alpha
  // is 1.
  EXPECT_EQ(assets.FindSprite("red")->color, (engine::Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(assets.FindSprite("red")->text, "3");
  EXPECT_EQ(assets.FindSprite("plain")->text, "");
  EXPECT_EQ(assets.FindTexture("paint")->color, (engine::Color{1, 0, 0, 1}));
  // Without a colour: the same one on every run, never plain white, so white labels stay readable.
  engine::Color plain = assets.FindSprite("plain")->color;
  // Asking again with the same name gives the same colour, so it depends on the name and not on
  // the order of loading.
  EXPECT_EQ(plain, engine::Assets::ColorForName("plain"));
  EXPECT_NE(plain, (engine::Color{1, 1, 1, 1}));
  // White would add up to 3. Staying below 2 keeps the colour dark enough for a white label to
  // stand out.
  EXPECT_LT(plain.r + plain.g + plain.b, 2.0f);
  EXPECT_NE(assets.FindTexture("wood")->color, engine::Assets::ColorForName("plain"));
  // A wrong colour drops the texture; it does not fall back to the one picked from its name.
  EXPECT_EQ(assets.FindTexture("bad"), nullptr);
}

// Templates are read from the resources folder only.
TEST(TemplateTest, APathLeavingTheResourcesIsRefused) {
  RegisterTestTypes();
  AssetFolder assets;
  assets.Scenes({R"({"name": "s", "objects": []})"});
  assets.Write("resources/crate.json", R"({"objects": [{"name": "crate"}]})");
  engine::EngineWorld world;
  world.LoadAssetFolder(assets.root());
  world.Frame(0.001);
  // Shows that templates do load in this world, so the failures below come from the paths. The
  // name is given without ".json".
  EXPECT_NE(world.Instantiate("crate"), nullptr);
  // The first path would lead to the scene file written above, which exists but lies outside the
  // resources. The empty path is refused as well.
  for (const std::string path : {"../scenes/s0", "../../etc/passwd", "/etc/passwd", ""}) {
    SCOPED_TRACE(path);
    uint64_t before = engine::Log::NextSeq();
    EXPECT_EQ(world.Instantiate(path), nullptr);
    auto errors = ErrorsSince(before);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Template \"" + path + "\" cannot be loaded: resources: "), std::string::npos) << errors[0];
  }
}

// The loader's entry for documents given as text reads no file: any bytes give a clear error
// or a loaded scene.
TEST(DocumentTextTest, ScenesAndTemplatesLoadFromText) {
  RegisterTestTypes();
  // This test has no fixture to register Holder for it, and the template below uses the type.
  engine::Register<Holder>("Holder");
  engine::EngineWorld world;
  // The second argument is a label: it stands where the file name would be in an error, and no
  // file of that name has to exist.
  EXPECT_TRUE(world.LoadSceneFromText(R"({"name": "typed", "objects": [{"name": "a", "children": [{"name": "b"}]}]})",
                                      "typed.json"));
  EXPECT_EQ(world.activeScene().name, "typed");
  EXPECT_NE(world.FindObject("a/b"), nullptr);
  engine::GameObject* made = world.InstantiateFromText(R"({"objects": [{"name": "c", "components": [{"type": "Holder"}]}]})",
                                                       "made.json", world.FindObject("a"));
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->GetComponent<Holder>(), nullptr);

  // Each text must be refused both as a scene and as a template. The nested one is a bare list,
  // not a scene at all, yet the error is about its depth: 300 objects make 601 levels, and that is
  // checked before the document's shape.
  struct Case {
    std::string text;
    const char* mentions;
  } cases[] = {
      {"", "typed.json: not valid JSON: "},
      {"\xff{", "typed.json: not valid JSON: "},
      {R"({"objects": [{"name": "a"}]} trailing)", "typed.json: not valid JSON: "},
      {"[" + NestedObjects(300) + "]", "typed.json: object \"a/a/a"},
      {R"({"name": "x", "objects": [{"name": "x", "layer": 1e308}]})", "field \"layer\""},
      {R"({"objects": [], "extra": {}})", "typed.json: unknown "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    uint64_t before = engine::Log::NextSeq();
    EXPECT_FALSE(world.LoadSceneFromText(c.text, "typed.json"));
    auto errors = ErrorsSince(before);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.mentions), std::string::npos) << errors[0].substr(0, 300);
    // Taken again because the scene attempt has just logged its own line. For the template only
    // the number of lines is checked, not the wording.
    before = engine::Log::NextSeq();
    EXPECT_EQ(world.InstantiateFromText(c.text, "typed.json"), nullptr);
    EXPECT_EQ(ErrorsSince(before).size(), 1u);
  }
}

}  // namespace
