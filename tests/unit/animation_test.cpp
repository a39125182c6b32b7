// Engine pieces the level relies on: clips with keyed events and keys, look-at, particle
// effects, and a rigid body switched to kinematic at run time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/json_reader.h"
#include "physics/physics.h"
#include "test_support.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using engine::EngineWorld;
using ::testing::ElementsAre;

// Coarse on purpose of the arithmetic: event times fall on whole frames, and ten frames make a
// second.
constexpr double kFrame = 0.1;

// Receives animation events and records them with the game time they came at.
class CueSheet : public engine::Component {
 public:
  // Static, so the record outlives a CueSheet that removes its own object; SetUp clears it between
  // tests.
  static inline std::vector<std::string> heard;
  // Time is written in tenths of a second, rounded by the added 0.5, so an event at 0.4 s reads
  // "Cue@4" whatever the floating-point error.
  void Cue() { heard.push_back("Cue@" + std::to_string(static_cast<int>(world().time() * 10 + 0.5))); }
  void Quiet() { heard.push_back("Quiet"); }
  void RemoveSelf() {
    heard.push_back("RemoveSelf");
    world().Destroy(&gameObject());
  }
  template <class B>
  static void Describe(B& t) {
    t.Operation("Cue", &CueSheet::Cue);
    // Private, yet a clip's event still reaches it, as the first test expects to hear "Quiet".
    t.Operation("Quiet", &CueSheet::Quiet, engine::Visibility::Private);
    t.Operation("RemoveSelf", &CueSheet::RemoveSelf);
  }
};

class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::RegisterTestTypes();
    physics::RegisterTypes();
    engine::Register<CueSheet>("CueSheet");
    engine::Register<engine::ParticleSystem>("ParticleSystem");
    CueSheet::heard.clear();
  }
  // Makes an actor with a CueSheet beside its Animator to receive the events, and reads the clips
  // from JSON through the engine's field reader. The clips name no scene objects, hence
  // NoObjectRefs.
  engine::Animator* Animated(const std::string& clipJson) {
    GameObject* o = world.CreateObject("actor");
    o->AddComponent<CueSheet>();
    auto* anim = o->AddComponent<engine::Animator>();
    engine::NoObjectRefs refs(world.assets());
    engine::FieldTraits<std::vector<engine::AnimationClip>>::Read(anim->clips, engine::Json::parse(clipJson), refs);
    return anim;
  }
  void Run(double seconds) {
    // The 0.5 rounds to the nearest frame count; plain truncation would turn 0.3 / 0.1, slightly
    // under 3 in doubles, into 2 frames.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) world.Frame(kFrame);
  }
  EngineWorld world;
};

TEST_F(AnimationTest, KeyedEventsCallOperationsByNameAtTheirTimesInGameTime) {
  auto* anim = Animated(R"([{"name": "Intro", "length": 1.0,
      "events": [[0, "Cue"], [0.3, "Cue"], [0.3, "Quiet"], [1.0, "Cue"]]}])");
  // Moves game time to 0.1 before the clip starts, which tells clip time from game time. The event
  // at 0 is heard in the next frame, at 0.2, those at 0.3 at 0.4, and the one at 1.0 at 1.1, with
  // the pause not counted.
  world.Frame(kFrame);
  anim->Play("Intro");
  EXPECT_TRUE(anim->IsPlaying());
  Run(0.5);
  world.SetTimeScale(0);
  Run(1.0);  // paused: the clip holds
  EXPECT_THAT(CueSheet::heard, ElementsAre("Cue@2", "Cue@4", "Quiet"));
  world.SetTimeScale(1);
  Run(1.0);
  EXPECT_THAT(CueSheet::heard, ElementsAre("Cue@2", "Cue@4", "Quiet", "Cue@11"));
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_FLOAT_EQ(anim->FindClip("Intro")->length, 1.0f);
}

TEST_F(AnimationTest, ADisabledAnimatorHoldsItsClipAndAnEventWithoutReceiverIsAnErrorLine) {
  auto* anim = Animated(R"([{"name": "Loop", "length": 0.5, "loop": true, "events": [[0.25, "Nobody"]]}])");
  anim->Play("Loop");
  uint64_t before = engine::Log::NextSeq();
  anim->SetEnabled(false);
  Run(1.0);
  // A disabled animator must not reach the event at 0.25, so not one log line may appear in that
  // second.
  EXPECT_EQ(engine::Log::NextSeq(), before);
  anim->SetEnabled(true);
  Run(1.0);
  EXPECT_TRUE(anim->IsPlaying());
  EXPECT_GE(engine::Log::NextSeq(), before + 2);  // twice round the loop
}

// Halfway through the clip the keys give half of 10 in x and half of 90 degrees of yaw. At 1.0 two
// events are due together: the first removes the object, so the second must not be heard.
TEST_F(AnimationTest, KeysMoveTheObjectAndAnEventMayRemoveIt) {
  auto* anim = Animated(R"([{"name": "Fly", "length": 1.0, "position": [[0, 0, 0, 0], [1, 10, 0, 0]],
      "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]], "events": [[1.0, "RemoveSelf"], [1.0, "Cue"]]}])");
  // Use this reference only before the second Run, in which the object is destroyed; after that
  // the test looks it up by name.
  GameObject& actor = anim->gameObject();
  anim->Play("Fly");
  Run(0.5);
  EXPECT_NEAR(actor.transform().localPosition().x, 5.0f, 1e-4);
  EXPECT_NEAR(actor.transform().localEulerAngles().y, 45.0f, 1e-3);
  Run(1.0);
  EXPECT_THAT(CueSheet::heard, ElementsAre("RemoveSelf"));
  EXPECT_EQ(world.FindObject("actor"), nullptr);
}

TEST_F(AnimationTest, ADefaultStatePlaysWhenTheAnimatorIsEnabledAndUnknownStatesAreRefused) {
  GameObject* o = world.CreateObject("cam");
  // Inactive during the set-up, so that the clip and the default state are in place when the
  // animator is first enabled.
  o->SetActive(false);
  o->AddComponent<CueSheet>();
  auto* anim = o->AddComponent<engine::Animator>();
  anim->clips.push_back({"Intro", 0.2f, false, {{0.1f, "Cue"}}, {}, {}});
  anim->defaultState = "Intro";
  o->SetActive(true);
  EXPECT_EQ(anim->stateOf(0), "Intro");
  // A refused name leaves the current clip running, neither stopped nor restarted, so its single
  // event is heard once.
  anim->Play("Missing");
  EXPECT_EQ(anim->stateOf(0), "Intro");
  Run(0.5);
  EXPECT_EQ(CueSheet::heard.size(), 1u);
}

// Pitch is positive when looking down, so a target below and ahead gives 45, and yaw is given from
// 0 to 360, so the left side is 270 and not -90.
TEST_F(AnimationTest, LookAtTurnsTheForwardAxisTowardsThePoint) {
  GameObject* o = world.CreateObject("eye");
  o->transform().SetPosition({0, 0, 0});
  struct Case {
    Vec3 target;
    float pitch, yaw;
  };
  for (const Case& c : {Case{{0, 0, 5}, 0, 0}, Case{{5, 0, 0}, 0, 90}, Case{{0, -5, 5}, 45, 0}, Case{{-5, 0, 0}, 0, 270}}) {
    o->transform().LookAt(c.target);
    Vec3 e = o->transform().eulerAngles();
    EXPECT_NEAR(e.x, c.pitch, 1e-3) << c.target.x << " " << c.target.y << " " << c.target.z;
    EXPECT_NEAR(e.y, c.yaw, 1e-3);
    // Compares the rotated forward axis with the unit vector to the target, a check that does not
    // depend on how the angles are written.
    Vec3 f = o->transform().rotation().Rotate({0, 0, 1});
    Vec3 want = c.target * (1.0f / c.target.Length());
    EXPECT_NEAR((f - want).Length(), 0.0f, 1e-4);
  }
}

// One second of duration is over after 1.5 s of frames. Play starts the effect afresh, and
// deactivating the object ends it before its time is up.
TEST_F(AnimationTest, ParticlesEmitWhileActiveAndForTheirDurationUnlessLooping) {
  GameObject* o = world.CreateObject("stars");
  o->SetActive(false);
  auto* p = o->AddComponent<engine::ParticleSystem>();
  p->loop = false;
  p->duration = 1;
  EXPECT_FALSE(p->isPlaying());
  o->SetActive(true);
  EXPECT_TRUE(p->isPlaying());
  Run(1.5);
  EXPECT_FALSE(p->isPlaying());
  p->Play();
  EXPECT_TRUE(p->isPlaying());
  o->SetActive(false);
  EXPECT_FALSE(p->isPlaying());
}

TEST_F(AnimationTest, AKinematicBodyNoLongerFallsAndMovesOnlyByCode) {
  GameObject* box = world.CreateObject("box");
  box->transform().SetPosition({0, 10, 0});
  auto* rb = box->AddComponent<physics::Rigidbody>();
  box->AddComponent<physics::BoxCollider>();
  Run(0.5);
  float fallen = box->transform().position().y;
  EXPECT_LT(fallen, 9.5f);
  rb->SetKinematic(true);
  Run(0.5);
  // The small tolerance leaves room for the step in which the switch happens, far less than a body
  // that kept falling would cover in half a second.
  EXPECT_NEAR(box->transform().position().y, fallen, 0.05f);
  box->transform().SetPosition({3, fallen, 0});
  Run(0.2);
  EXPECT_FLOAT_EQ(box->transform().position().x, 3.0f);
  // Switching back has to bring the fall back too: more than 0.5 down within the next half second.
  rb->SetKinematic(false);
  Run(0.5);
  EXPECT_LT(box->transform().position().y, fallen - 0.5f);
}

}  // namespace
