// The engine's ordering rules: the frame order, start after creation, next-frame loads and
// delays, routines and delayed calls against deactivation and removal, time scale.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_support.h"

using namespace testing_support;
using engine::GameObject;
using engine::EngineWorld;
using ::testing::ElementsAre;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Short enough that no fixed step falls into the frames of a test that lists every step.
constexpr double kShortFrame = 0.001;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    Recorder::steps.clear();
  }
  Recorder* Make(const std::string& label, GameObject* parent = nullptr) {
    GameObject* o = world.CreateObject(label, parent);
    auto* r = o->AddComponent<Recorder>();
    r->label = label;
    Recorder::steps.clear();
    return r;
  }
  EngineWorld world;
};

// A component that runs a test's action in one of its steps.
class Hook : public engine::Component {
 public:
  std::function<void(Hook&)> onStart, onUpdate;
  void Start() override {
    if (onStart) onStart(*this);
  }
  void Update() override {
    if (onUpdate) onUpdate(*this);
  }
  engine::Routine Wait(double seconds, std::string label) {
    Recorder::steps.push_back(label + ":begin");
    co_await engine::WaitForSeconds{seconds};
    Recorder::steps.push_back(label + ":end");
  }
  template <class B>
  static void Describe(B&) {}
};

TEST_F(EngineTest, OneFrameRunsItsPhasesInOrder) {
  engine::Register<Hook>("Hook");
  Recorder* r = Make("a");
  r->Invoke("Ping", 0);
  world.mainThread().Post([] { Recorder::steps.push_back("dispatch"); });
  world.Frame(EngineWorld::kFixedDeltaTime);
  EXPECT_THAT(Recorder::steps, ElementsAre("a:Start", "a:FixedUpdate", "a:Update", "dispatch", "a:Ping", "a:LateUpdate"));
}

TEST_F(EngineTest, SceneLoadTakesEffectAtTheStartOfTheNextFrame) {
  AssetFolder assets;
  assets.Scenes({R"({"name": "one", "objects": [{"name": "b", "components": [{"type": "Recorder", "fields": {"label": "b"}}]}]})"});
  world.LoadAssetFolder(assets.root());
  Make("a");
  world.Frame(kFrame);
  Recorder::steps.clear();
  world.LoadScene("one");
  EXPECT_EQ(world.FindObject("b"), nullptr);
  world.Frame(kFrame);
  EXPECT_THAT(Steps(), ElementsAre("a:OnDisable", "a:OnDestroy", "b:Awake", "b:OnEnable", "b:Start"));
  EXPECT_EQ(world.activeScene().name, "one");
  EXPECT_EQ(world.activeScene().buildIndex, 0);
}

TEST_F(EngineTest, ComponentsStartBeforeTheirFirstStepAndInTheFrameTheyAreEnabledByAStart) {
  engine::Register<Hook>("Hook");
  GameObject* holder = world.CreateObject("holder");
  auto* hook = holder->AddComponent<Hook>();
  Recorder* late = Make("late");
  late->gameObject().SetActive(false);
  // A start step that activates another object: that one starts in the same frame.
  hook->onStart = [&](Hook&) { late->gameObject().SetActive(true); };
  // An Update that creates a component: created and enabled at once, started next frame.
  hook->onUpdate = [&](Hook& h) {
    h.onUpdate = nullptr;
    GameObject* o = world.CreateObject("made");
    o->AddComponent<Recorder>();
  };
  Recorder::steps.clear();
  world.Frame(kShortFrame);
  EXPECT_THAT(Steps(true), ElementsAre("late:OnEnable", "late:Start", ":Awake", ":OnEnable", "late:Update", "late:LateUpdate"));
  Recorder::steps.clear();
  world.Frame(kShortFrame);
  EXPECT_THAT(Steps(true), ElementsAre(":Start", "late:Update", ":Update", "late:LateUpdate", ":LateUpdate"));
}

TEST_F(EngineTest, ExecutionOrderStartsEarlierTypesFirst) {
  GameObject* o = world.CreateObject("o");
  o->AddComponent<Recorder>()->label = "default";
  o->AddComponent<EarlyRecorder>()->label = "early";
  Recorder::steps.clear();
  world.Frame(kShortFrame);
  EXPECT_THAT(Steps(true), ElementsAre("early:Start", "default:Start", "early:Update", "default:Update", "early:LateUpdate",
                                       "default:LateUpdate"));
}

TEST_F(EngineTest, DelaysScheduledInAFrameAreFirstDueInTheNext) {
  engine::Register<Hook>("Hook");
  Recorder* r = Make("a");
  auto* hook = r->gameObject().AddComponent<Hook>();
  hook->onUpdate = [&](Hook& h) {
    h.onUpdate = nullptr;
    r->Invoke("Ping", 0);
  };
  world.Frame(kFrame);
  EXPECT_THAT(Steps(), ElementsAre("a:Start"));
  world.Frame(kFrame);
  EXPECT_THAT(Steps(), ElementsAre("a:Start", "a:Ping"));
  // A 3 s delay is due in the frame whose time reaches 3 s, not one later.
  Recorder::steps.clear();
  r->Invoke("Ping", 3);
  world.Frame(kFrame);
  for (int i = 1; i < 179; ++i) world.Frame(kFrame);
  EXPECT_TRUE(Steps().empty());
  world.Frame(kFrame);
  EXPECT_THAT(Steps(), ElementsAre("a:Ping"));
}

TEST_F(EngineTest, DeactivationStopsRoutinesForGoodButDisablingDoesNot) {
  engine::Register<Hook>("Hook");
  GameObject* parent = world.CreateObject("parent");
  GameObject* child = world.CreateObject("child", parent);
  auto* onChild = child->AddComponent<Hook>();
  auto* onParent = parent->AddComponent<Hook>();
  onChild->StartCoroutine(onChild->Wait(0.1, "child"));
  onParent->StartCoroutine(onParent->Wait(0.1, "parent"));
  onParent->SetEnabled(false);  // a disabled component's routine goes on
  world.Frame(kFrame);
  child->SetActive(false);
  child->SetActive(true);  // reactivation does not bring it back
  for (int i = 0; i < 12; ++i) world.Frame(kFrame);
  EXPECT_THAT(Recorder::steps, ElementsAre("child:begin", "parent:begin", "parent:end"));
  EXPECT_EQ(onChild->RunningRoutines(), 0u);

  // Deactivating an ancestor stops the routines of the descendants that go inactive.
  Recorder::steps.clear();
  onChild->StartCoroutine(onChild->Wait(0.1, "again"));
  parent->SetActive(false);
  for (int i = 0; i < 12; ++i) world.Frame(kFrame);
  EXPECT_THAT(Recorder::steps, ElementsAre("again:begin"));
}

TEST_F(EngineTest, DelayedCallsGoOnWhileInactiveAndEndWithTheObject) {
  Recorder* r = Make("a");
  r->Invoke("Ping", 0.05);
  r->gameObject().SetActive(false);
  for (int i = 0; i < 5; ++i) world.Frame(kFrame);
  EXPECT_THAT(Steps(), ElementsAre("a:OnDisable", "a:Ping"));

  Recorder::steps.clear();
  r->gameObject().SetActive(true);
  r->Invoke("Ping", 0.05);
  engine::Handle<GameObject> handle = r->gameObject().handle();
  world.Destroy(&r->gameObject());
  EXPECT_FALSE(handle) << "a removed object stops counting as alive at once";
  EXPECT_THAT(Steps(), ElementsAre("a:OnEnable")) << "the destroy steps wait for the end of the frame";
  for (int i = 0; i < 5; ++i) world.Frame(kFrame);
  EXPECT_THAT(Steps(), ElementsAre("a:OnEnable", "a:OnDisable", "a:OnDestroy")) << "a removed component never starts";
  EXPECT_EQ(world.FindObject("a"), nullptr);
}

TEST_F(EngineTest, TimeScaleZeroStopsTimeButNotTheFrame) {
  engine::Register<Hook>("Hook");
  Recorder* r = Make("a");
  auto* hook = r->gameObject().AddComponent<Hook>();
  hook->StartCoroutine(hook->Wait(0.05, "wait"));
  r->Invoke("Ping", 0.05);
  std::vector<float> deltas;
  hook->onUpdate = [&](Hook& h) { deltas.push_back(h.world().deltaTime()); };
  world.SetTimeScale(0);
  Recorder::steps.clear();
  for (int i = 0; i < 30; ++i) world.Frame(kFrame);
  EXPECT_THAT(Steps(true), ::testing::Contains("a:Update"));
  EXPECT_THAT(Steps(true), ::testing::Not(::testing::Contains("a:FixedUpdate")));
  EXPECT_THAT(Recorder::steps, ::testing::Not(::testing::Contains("wait:end")));
  EXPECT_THAT(Recorder::steps, ::testing::Not(::testing::Contains("a:Ping")));
  EXPECT_EQ(deltas.back(), 0.0f);
  EXPECT_EQ(world.time(), 0.0);
  EXPECT_NEAR(world.unscaledTime(), 0.5, 1e-9);

  // At 0.01 a 0.05 s wait takes 5 s of frames.
  world.SetTimeScale(0.01f);
  int frames = 0;
  while (std::find(Recorder::steps.begin(), Recorder::steps.end(), "wait:end") == Recorder::steps.end() && frames < 1000) {
    world.Frame(kFrame);
    ++frames;
  }
  EXPECT_NEAR(frames * kFrame, 5.0, 2 * kFrame);
  EXPECT_THAT(Recorder::steps, ::testing::Contains("a:Ping"));
}

TEST_F(EngineTest, LoopsSkipWhatIsRemovedAndDeferWhatIsAdded) {
  engine::Register<Hook>("Hook");
  GameObject* first = world.CreateObject("first");
  auto* hook = first->AddComponent<Hook>();
  Recorder* victim = Make("victim");
  world.Frame(kShortFrame);
  Recorder::steps.clear();
  hook->onUpdate = [&](Hook& h) {
    h.onUpdate = nullptr;
    world.Destroy(&victim->gameObject());
    world.CreateObject("newcomer")->AddComponent<Recorder>()->label = "newcomer";
  };
  world.Frame(kShortFrame);
  // The victim gets no step after its removal; the newcomer is created at once and waits for
  // its start.
  EXPECT_THAT(Steps(true), ElementsAre(":Awake", ":OnEnable", "victim:OnDisable", "victim:OnDestroy"));
}

TEST_F(EngineTest, KeptObjectsSurviveLoadsWithTheirChildrenAndAreFound) {
  AssetFolder assets;
  assets.Scenes({R"({"name": "a", "objects": []})", R"({"name": "b", "objects": []})"});
  world.LoadAssetFolder(assets.root());
  Recorder* keeper = Make("keeper");
  Make("child", &keeper->gameObject());
  Make("plain");
  world.DontDestroyOnLoad(&keeper->gameObject());
  uint64_t before = engine::Log::NextSeq();
  world.DontDestroyOnLoad(world.FindObject("child"));
  auto lines = engine::Log::Since(before);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].channel, engine::LogChannel::Error);
  world.LoadScene(1);
  world.Frame(kFrame);
  EXPECT_NE(world.FindObject("keeper"), nullptr);
  EXPECT_NE(world.FindObject("keeper/child"), nullptr);
  EXPECT_EQ(world.FindObject("plain"), nullptr);
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), keeper);
}

TEST_F(EngineTest, TemplatesAreCreatedAndEnabledAtOnceAndStartLater) {
  AssetFolder assets;
  assets.Scenes({R"({"name": "a", "objects": []})"});
  assets.Write("resources/prop.json",
               R"({"objects": [{"name": "prop", "children": [{"name": "inner", "components": [{"type": "Recorder", "fields": {"label": "inner"}}]}]}]})");
  world.LoadAssetFolder(assets.root());
  GameObject* prop = world.Instantiate("prop");
  ASSERT_NE(prop, nullptr);
  EXPECT_THAT(Steps(), ElementsAre("inner:Awake", "inner:OnEnable"));
  world.Frame(kFrame);
  EXPECT_THAT(Steps(), ElementsAre("inner:Awake", "inner:OnEnable", "inner:Start"));
  uint64_t before = engine::Log::NextSeq();
  EXPECT_EQ(world.Instantiate("missing"), nullptr);
  EXPECT_EQ(engine::Log::Since(before).size(), 1u);
}

TEST_F(EngineTest, AComponentThatStartsDisabledIsCreatedButWaitsToBeEnabled) {
  AssetFolder assets;
  assets.Scenes({R"({"name": "a", "objects": [{"name": "o", "components": [{"type": "Recorder", "enabled": false, "fields": {"label": "o"}}]}]})"});
  world.LoadAssetFolder(assets.root());
  world.LoadScene(0);
  world.Frame(kFrame);
  world.Frame(kFrame);
  EXPECT_THAT(Steps(true), ElementsAre("o:Awake"));
  world.FindObject("o")->GetComponent<Recorder>()->SetEnabled(true);
  world.Frame(kFrame);
  EXPECT_THAT(Steps(), ElementsAre("o:Awake", "o:OnEnable", "o:Start"));
}

// A template that fails to load during a per-frame step is taken down at once; the step that is
// running still steps every other component exactly once.
TEST_F(EngineTest, ATemplateFailingDuringAStepLeavesTheStepWhole) {
  engine::Register<Hook>("Hook");
  AssetFolder assets;
  assets.Scenes({R"({"name": "a", "objects": []})"});
  assets.Write("resources/broken.json", R"({"objects": [{"name": "b", "components": [{"type": "Recorder", "fields": {"nope": 1}}]}]})");
  world.LoadAssetFolder(assets.root());
  auto* hook = world.CreateObject("hook")->AddComponent<Hook>();
  Recorder* victim = Make("victim");
  Make("last");
  hook->onUpdate = [&](Hook& h) {
    h.onUpdate = nullptr;
    world.Destroy(&victim->gameObject());
    EXPECT_EQ(world.Instantiate("broken"), nullptr);
  };
  world.Frame(kShortFrame);
  EXPECT_THAT(Steps(true), ElementsAre("victim:Start", "last:Start", "last:Update", "last:LateUpdate", "victim:OnDisable",
                                       "victim:OnDestroy"));
}

}  // namespace

namespace {

// What followers of the world rely on: a change of an ancestor's transform is a change of the
// whole subtree (its version, and the list of watched objects that moved, each once), and the
// tree version moves with every change of what a look-up could find.
TEST_F(EngineTest, TransformChangesReachTheSubtreeAndWatchedObjectsAreListedOnce) {
  GameObject* root = world.CreateObject("root");
  GameObject* child = world.CreateObject("child", root);
  GameObject* other = world.CreateObject("other");
  world.WatchTransform(*child, true);
  world.WatchTransform(*other, true);
  std::vector<GameObject*> moved;
  world.TakeMovedTransforms(moved);
  const uint64_t before = child->transform().version();
  root->transform().SetPosition({1, 0, 0});
  root->transform().SetRotation(engine::Quat::FromEuler({0, 90, 0}));
  EXPECT_GT(child->transform().version(), before);
  world.TakeMovedTransforms(moved);
  EXPECT_THAT(moved, ElementsAre(child)) << "moved twice, listed once; an unwatched root is not listed";
  world.TakeMovedTransforms(moved);
  EXPECT_TRUE(moved.empty());
  // A new parent is a move; a removed object is left out; an unwatched one is no longer listed.
  const uint64_t reparented = child->transform().version();
  child->SetParent(other);
  EXPECT_GT(child->transform().version(), reparented);
  // Watched objects go with their subtree: the old parent's moves no longer reach the child, a
  // new ancestor's do, through an unwatched object between.
  world.TakeMovedTransforms(moved);
  root->transform().SetPosition({3, 0, 0});
  world.TakeMovedTransforms(moved);
  EXPECT_TRUE(moved.empty());
  GameObject* top = world.CreateObject("top");
  GameObject* between = world.CreateObject("between", top);
  other->SetParent(between);
  world.TakeMovedTransforms(moved);
  const uint64_t deep = child->transform().version();
  top->transform().SetPosition({0, 0, 5});
  EXPECT_GT(child->transform().version(), deep);
  world.TakeMovedTransforms(moved);
  EXPECT_THAT(moved, ElementsAre(other, child));
  other->transform().SetPosition({0, 2, 0});
  world.WatchTransform(*child, false);
  world.Destroy(other);
  world.TakeMovedTransforms(moved);
  EXPECT_TRUE(moved.empty());

  struct Change {
    const char* what;
    std::function<void()> make;
  };
  GameObject* named = world.CreateObject("named");
  const std::vector<Change> changes = {
      {"create", [&] { world.CreateObject("new"); }},
      {"rename", [&] { named->SetName("renamed"); }},
      {"retag", [&] { named->SetTag("Player"); }},
      {"deactivate", [&] { named->SetActive(false); }},
      {"reparent", [&] { named->SetParent(root); }},
      {"add a component", [&] { named->AddComponent<Recorder>(); }},
      {"destroy", [&] { world.Destroy(named); }},
  };
  for (const Change& c : changes) {
    const uint64_t tree = world.treeVersion();
    c.make();
    EXPECT_GT(world.treeVersion(), tree) << c.what;
  }
  const uint64_t tree = world.treeVersion();
  root->transform().SetPosition({3, 0, 0});
  EXPECT_EQ(world.treeVersion(), tree) << "a move is not a change of the tree";
}

}  // namespace

namespace {

class DeadUser : public engine::Component {
 public:
  engine::Handle<GameObject> gone;
  bool used = false;
  void Use() {
    gone->SetActive(true);
    used = true;
  }
  template <class B>
  static void Describe(B& t) {
    t.Operation("Use", &DeadUser::Use);
  }
};

// A dead handle used in a release build: one error line naming the component, its object, the
// call and the dead target's type; that call ends there, every other call of the frame runs, and
// the frames go on. Each kind of call the engine makes into game code is a boundary.
TEST_F(EngineTest, ADeadHandleUsedEndsThatCallAloneWithAnErrorLine) {
#ifndef NDEBUG
  GTEST_SKIP() << "a debug build stops at a dead handle, as at every programmer's mistake";
#endif
  engine::Register<Hook>("Hook");
  Recorder* target = Make("target");
  engine::Handle<Recorder> dead = target->Self<Recorder>();
  engine::Handle<GameObject> deadObject = target->gameObject().handle();
  world.Destroy(&target->gameObject());
  Make("after");
  GameObject* holder = world.CreateObject("holder");
  auto* hook = holder->AddComponent<Hook>();
  int updates = 0, reached = 0;
  hook->onUpdate = [&](Hook&) {
    ++updates;
    dead->label = "never";
    ++reached;
  };
  hook->onStart = [&](Hook&) {
    world.mainThread().Post([&] { deadObject->SetActive(false); });
    hook->StartCoroutine([](engine::Handle<GameObject> gone) -> engine::Routine {
      co_await engine::NextFrame{};
      gone->name();
    }(deadObject));
  };
  uint64_t before = engine::Log::NextSeq();
  for (int i = 0; i < 3; ++i) world.Frame(kFrame);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(reached, 0);
  EXPECT_EQ(std::count(Recorder::steps.begin(), Recorder::steps.end(), "after:Update"), 3);
  std::vector<std::string> errors;
  for (const auto& line : engine::Log::Since(before))
    if (line.channel == engine::LogChannel::Error) errors.push_back(line.text);
  EXPECT_THAT(errors, ::testing::Contains("Hook.Update on \"holder\" used a handle to a removed Recorder; that call ended"));
  EXPECT_THAT(errors, ::testing::Contains("Hook.routine on \"holder\" used a handle to a removed GameObject; that call ended"));
  EXPECT_THAT(errors, ::testing::Contains("A task handed to the main thread used a handle to a removed GameObject; that task ended"));
  EXPECT_EQ(errors.size(), 5u);  // three updates, the routine, the task
  // An operation (bound to a button, called by name, delayed) is one as well: the button's next
  // binding still runs.
  engine::Register<DeadUser>("DeadUser");
  GameObject* panel = world.CreateObject("panel");
  auto* user = panel->AddComponent<DeadUser>();
  user->gone = deadObject;
  Recorder* after = Make("pinged", panel);
  auto* button = panel->AddComponent<engine::Button>();
  button->AddListener(*user, "Use");
  button->AddListener(*after, "Ping");
  before = engine::Log::NextSeq();
  EXPECT_TRUE(button->Press());
  EXPECT_FALSE(user->used);
  EXPECT_THAT(Steps(), ElementsAre("pinged:Ping"));
  ASSERT_EQ(engine::Log::Since(before).size(), 1u);
  EXPECT_EQ(engine::Log::Since(before)[0].text, "DeadUser.Use on \"panel\" used a handle to a removed GameObject; that call ended");
  engine::Handle<GameObject> empty;
  EXPECT_THROW(empty->name(), engine::DeadHandle);
}

}  // namespace
