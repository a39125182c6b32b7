// Scene files: references resolve by path, and a broken file fails whole with an error naming
// the file, the object and the field.
#include <gtest/gtest.h>

#include "test_support.h"

using namespace testing_support;

namespace {

class Holder : public engine::Component {
 public:
  engine::Handle<engine::GameObject> target;
  engine::Handle<engine::Button> button;
  std::vector<engine::Handle<engine::GameObject>> list;
  float number = 0;
  std::shared_ptr<engine::Sprite> sprite;
  void Go() { ++presses; }
  int presses = 0;
  template <class B>
  static void Describe(B& t) {
    t.Field("target", &Holder::target);
    t.Field("button", &Holder::button);
    t.Field("list", &Holder::list);
    t.Field("number", &Holder::number);
    t.Field("sprite", &Holder::sprite);
    t.Operation("Go", &Holder::Go);
  }
};

class SceneFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    engine::Register<Holder>("Holder");
  }
  // Loads a one-scene build of `objects` and returns the error lines it logged.
  // A fresh asset folder and world each time: a process reads each file once.
  std::vector<std::string> Load(const std::string& objects) {
    world_.reset();
    assets_ = std::make_unique<AssetFolder>();
    assets_->Scenes({"{\"name\": \"s\", \"objects\": " + objects + "}"});
    world_ = std::make_unique<engine::World>();
    engine::World& world = *world_;
    world.LoadAssetFolder(assets_->root());
    uint64_t before = engine::Log::NextSeq();
    world.LoadScene(0);
    world.Frame(0.001);
    std::vector<std::string> errors;
    for (const auto& line : engine::Log::Since(before))
      if (line.channel == engine::LogChannel::Error) errors.push_back(line.text);
    return errors;
  }
  engine::World& world() { return *world_; }
  std::unique_ptr<AssetFolder> assets_;
  std::unique_ptr<engine::World> world_;
};

TEST_F(SceneFileTest, ReferencesResolveByPathWithinTheFile) {
  auto errors = Load(R"([
    {"name": "ui", "children": [
      {"name": "ok", "components": [{"type": "Button", "fields": {"onClick": [{"target": "ui2", "type": "Holder", "operation": "Go"}]}}]}]},
    {"name": "ui2", "components": [{"type": "Holder", "fields": {
      "target": "ui/ok", "button": "ui/ok", "list": ["ui", null, "ui/ok"], "number": 2.5, "sprite": "dot"}}]}])");
  ASSERT_TRUE(errors.empty()) << errors.front();
  auto* h = world().FindObject("ui2")->GetComponent<Holder>();
  EXPECT_EQ(h->target->name(), "ok");
  ASSERT_TRUE(h->button);
  ASSERT_EQ(h->list.size(), 3u);
  EXPECT_FALSE(h->list[1]);
  EXPECT_EQ(h->sprite->nativeSize.x, 4.0f);
  EXPECT_TRUE(h->button->Press());
  EXPECT_EQ(h->presses, 1);
  world().FindObject("ui")->SetActive(false);
  EXPECT_FALSE(h->button->Press()) << "a button inside an inactive panel cannot be pressed";
  EXPECT_EQ(h->presses, 1);
}

TEST_F(SceneFileTest, RenderersAndLightsReadShapesAndTypesByName) {
  auto errors = Load(R"([{"name": "ramp", "components": [
    {"type": "MeshRenderer", "fields": {"shape": "Wedge", "size": [4, 1, 10], "center": [0, 0.5, 0], "glow": true}},
    {"type": "Light", "fields": {"type": "Spot", "color": [1, 0.9, 0.7], "spotAngle": 45}}]}])");
  ASSERT_TRUE(errors.empty()) << errors.front();
  auto* r = world().FindObject("ramp")->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->shape, engine::MeshShape::Wedge);
  EXPECT_EQ(r->size.z, 10.0f);
  EXPECT_TRUE(r->glow);
  auto* l = world().FindObject("ramp")->GetComponent<engine::Light>();
  EXPECT_EQ(l->type, engine::LightType::Spot);
  EXPECT_EQ(l->color.a, 1.0f);
}

TEST_F(SceneFileTest, ABrokenFileNamesFileObjectAndFieldAndLeavesNothing) {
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
    SCOPED_TRACE(c.objects);
    auto errors = Load(c.objects);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("s0.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.mentions), std::string::npos) << errors[0];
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
  auto loadedName = [&] {
    engine::World world(catalog);
    world.LoadAssetFolder(assets.root());
    world.LoadScene(0);
    world.Frame(0.001);
    return world.activeScene().name;
  };
  EXPECT_EQ(loadedName(), "first");
  std::string error;
  std::shared_ptr<const engine::Json> held = catalog->SceneDocument(0, error);
  ASSERT_NE(held, nullptr) << error;
  EXPECT_EQ(catalog->cachedDocuments(), 1u);

  assets.Scenes({R"({"name": "second", "objects": [{"name": "a"}]})"});
  EXPECT_EQ(loadedName(), "first") << "the parsed document is kept";
  catalog->ClearCache();
  EXPECT_EQ(catalog->cachedDocuments(), 0u);
  EXPECT_EQ(loadedName(), "second");
  EXPECT_EQ(catalog->IndexOf("second"), 0);
  EXPECT_EQ(catalog->IndexOf("first"), -1);
  EXPECT_EQ(held->value("name", ""), "first");
}

}  // namespace
