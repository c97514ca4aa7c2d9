// Animator state machines: transitions, clips, events, scrubbing.
#include <gtest/gtest.h>

#include <functional>

#include "platform/anim/AnimSystem.h"
#include "platform/content/PlatformTypes.h"
#include "platform/core/Engine.h"
#include "platform/ui/Probe.h"

namespace eng::test {

namespace {

AnimationClip MoveX(const std::string& name, float seconds, float toX) {
  AnimationClip c;
  c.name = name;
  c.curves.push_back({"", AnimProperty::PositionX, Curve::Linear(0, 0, seconds, toX)});
  return c;
}

AnimatorTransition On(const std::string& to, std::vector<AnimatorCondition> conditions) {
  AnimatorTransition t;
  t.to = to;
  t.conditions = std::move(conditions);
  return t;
}

AnimatorTransition AtEnd(const std::string& to) {
  AnimatorTransition t;
  t.to = to;
  t.hasExitTime = true;
  t.exitTime = 1;
  return t;
}

AnimEvent Ev(float time, const std::string& method, AnimEventArg arg = AnimEventArg::None, int i = 0,
             const std::string& str = "") {
  AnimEvent e;
  e.time = time;
  e.method = method;
  e.argument = arg;
  e.intValue = i;
  e.stringValue = str;
  return e;
}

AnimatorState State(const std::string& name, AnimationClip clip, bool loop = false) {
  AnimatorState s;
  s.name = name;
  s.clip = std::move(clip);
  s.loop = loop;
  return s;
}

}  // namespace

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    RegisterPlatformTypes();
    Probe::Register();
    engine.RegisterScene(0, [] { return std::vector<std::unique_ptr<GameObject>>{}; });
    engine.LoadSceneNow(0);
    object = engine.scene().CreateGameObject("Pancake");
    probe = object->AddComponent<Probe>();
  }

  // Adds the animator once the controller is set up, as content would.
  Animator* Make(AnimatorController c) {
    animator = object->AddComponent<Animator>();
    animator->controller = std::move(c);
    return animator;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
  }
  float X() const { return object->transform().localPosition().x; }

  Engine engine;
  AnimSystem anim{engine};
  GameObject* object = nullptr;
  Probe* probe = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TriggerAndBoolTransitions) {
  AnimatorController c;
  c.parameters = {{"Flip", AnimParamType::Trigger, false}, {"Final", AnimParamType::Bool, false}};
  AnimatorLayer L;
  L.states = {State("Idle", MoveX("idle", 1, 0), true), State("Flip", MoveX("flip", 1, 10), true),
              State("Done", MoveX("done", 1, -5), true)};
  L.states[0].transitions = {On("Flip", {{"Flip", AnimConditionMode::If}})};
  L.states[1].transitions = {On("Done", {{"Final", AnimConditionMode::If}})};
  L.states[2].transitions = {On("Idle", {{"Final", AnimConditionMode::IfNot}})};
  c.layers = {L};
  Make(c);
  Frames(2);
  EXPECT_EQ(animator->currentStateName(), "Idle");

  animator->SetTrigger("Flip");
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Flip");
  EXPECT_FLOAT_EQ(X(), 0);  // the new state starts at its beginning
  Frames(30);
  EXPECT_NEAR(X(), 5, 0.01f);

  animator->SetBool("Final", true);
  EXPECT_TRUE(animator->GetBool("Final"));
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Done");
  animator->SetBool("Final", false);
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  // The trigger was used up by the first transition.
  Frames(5);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  // A trigger reset before the animator sees it does nothing.
  animator->SetTrigger("Flip");
  animator->ResetTrigger("Flip");
  Frames(2);
  EXPECT_EQ(animator->currentStateName(), "Idle");
}

// A condition names a parameter: the bool of that name when there is one,
// in whichever order they are listed, else the trigger.
TEST_F(AnimatorTest, AConditionReadsTheBoolOfItsNameBeforeTheTrigger) {
  struct Case {
    const char* what;
    std::vector<AnimatorParameter> parameters;
    bool setTrigger, setBool;
    bool leaves;
  };
  const Case cases[] = {
      {"trigger listed first, only the trigger set",
       {{"Go", AnimParamType::Trigger, false}, {"Go", AnimParamType::Bool, false}},
       true,
       false,
       false},
      {"trigger listed first, the bool set",
       {{"Go", AnimParamType::Trigger, false}, {"Go", AnimParamType::Bool, false}},
       false,
       true,
       true},
      {"bool listed first, only the trigger set",
       {{"Go", AnimParamType::Bool, false}, {"Go", AnimParamType::Trigger, false}},
       true,
       false,
       false},
      {"a trigger alone", {{"Go", AnimParamType::Trigger, false}}, true, false, true},
      {"a bool alone", {{"Go", AnimParamType::Bool, false}}, false, true, true},
      {"another name", {{"Stay", AnimParamType::Bool, true}}, false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    if (animator) engine.scene().Destroy(animator);
    Frames(1);
    AnimatorController c;
    c.parameters = k.parameters;
    AnimatorLayer L;
    L.states = {State("Idle", MoveX("idle", 1, 0), true), State("Gone", MoveX("gone", 1, 1), true)};
    L.states[0].transitions = {On("Gone", {{"Go", AnimConditionMode::If}})};
    c.layers = {L};
    Make(c);
    Frames(1);
    if (k.setTrigger) animator->SetTrigger("Go");
    if (k.setBool) animator->SetBool("Go", true);
    Frames(1);
    EXPECT_EQ(animator->currentStateName(), k.leaves ? "Gone" : "Idle");
  }
}

TEST_F(AnimatorTest, AnyStateTransitionsAndEndOfClip) {
  AnimatorController c;
  c.parameters = {{"Bling", AnimParamType::Trigger, false}};
  AnimatorLayer L;
  L.defaultState = "Intro";
  L.states = {State("Intro", MoveX("intro", 0.5f, 1)), State("Loop", MoveX("loop", 1, 2), true),
              State("Bling", MoveX("bling", 0.25f, 3))};
  L.states[0].transitions = {AtEnd("Loop")};
  L.states[2].transitions = {AtEnd("Loop")};
  L.anyStateTransitions = {On("Bling", {{"Bling", AnimConditionMode::If}})};
  c.layers = {L};
  Make(c);
  Frames(29);  // 28 frames of play after the first: 0.467 s
  EXPECT_EQ(animator->currentStateName(), "Intro");
  Frames(2);
  EXPECT_EQ(animator->currentStateName(), "Loop");
  Frames(120);  // a looping state has no end
  EXPECT_EQ(animator->currentStateName(), "Loop");

  animator->SetTrigger("Bling");
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Bling");
  // The trigger is used up: the any-state transition does not restart it.
  Frames(10);
  EXPECT_EQ(animator->currentStateName(), "Bling");
  Frames(10);
  EXPECT_EQ(animator->currentStateName(), "Loop");
}

TEST_F(AnimatorTest, EventsFireOncePerPassOnEveryComponentWithTheMethod) {
  Probe* second = object->AddComponent<Probe>();
  AnimationClip once = MoveX("flip", 1, 1);
  once.events = {Ev(0.0f, "Hit"), Ev(0.5f, "TakeInt", AnimEventArg::Int, 2),
                 Ev(1.0f, "TakeString", AnimEventArg::String, 0, "end")};
  AnimationClip looping = MoveX("spin", 1, 1);
  looping.events = {Ev(0.25f, "Hit")};
  AnimatorController c;
  c.parameters = {{"Spin", AnimParamType::Trigger, false}};
  AnimatorLayer L;
  L.states = {State("Flip", once), State("Spin", looping, true)};
  L.states[0].transitions = {On("Spin", {{"Spin", AnimConditionMode::If}})};
  c.layers = {L};
  Make(c);

  Frames(1);  // entering at 0
  EXPECT_EQ(probe->calls, std::vector<std::string>{"Hit"});
  Frames(30);  // 0.5 s
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit", "TakeInt:2"}));
  Frames(60);  // past the end, then held there
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit", "TakeInt:2", "TakeString:end"}));
  EXPECT_EQ(second->calls, probe->calls);

  probe->calls.clear();
  animator->SetTrigger("Spin");
  Frames(1 + 150);  // 2.5 s of a 1 s loop: passes at 0.25, 1.25 and 2.25
  EXPECT_EQ(probe->calls.size(), 3u);
}

TEST_F(AnimatorTest, PlayAtANormalisedTimeScrubsAndFiresPassedEvents) {
  AnimationClip pour = MoveX("pour", 2, 10);
  pour.events = {Ev(1.6f, "Hit")};
  AnimatorController c;
  AnimatorLayer L;
  L.states = {State("Idle", MoveX("idle", 1, -1)), State("syrupTest", pour)};
  c.layers = {L};
  Make(c);
  Frames(1);

  animator->Play("syrupTest", 0, 0.25f);
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "syrupTest");
  EXPECT_NEAR(X(), 2.5f, 1e-4f);
  EXPECT_NEAR(animator->normalizedTime(), 0.25f, 1e-5f);
  // Holding the time each frame holds the pose: the state does not run on by itself meanwhile.
  for (int i = 0; i < 5; ++i) {
    animator->Play("syrupTest", 0, 0.25f);
    Frames(1);
  }
  EXPECT_NEAR(X(), 2.5f, 1e-4f);
  EXPECT_TRUE(probe->calls.empty());
  animator->Play("syrupTest", 0, 0.9f);  // over the event at 0.8
  Frames(1);
  EXPECT_NEAR(X(), 9, 1e-4f);
  EXPECT_EQ(probe->calls.size(), 1u);
  animator->Play("syrupTest", 0, 0.5f);  // backwards: nothing fires
  Frames(1);
  EXPECT_EQ(probe->calls.size(), 1u);
  animator->Play("syrupTest", 0, 0.95f);
  Frames(1);
  EXPECT_EQ(probe->calls.size(), 2u);  // a new pass over the event

  // Play without a time keeps a state that is already playing.
  const float before = animator->normalizedTime();
  animator->Play("syrupTest");
  Frames(1);
  EXPECT_GT(animator->normalizedTime(), before);
  animator->Play("Idle");
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_NEAR(animator->normalizedTime(), 0, 1e-5f);
}

TEST_F(AnimatorTest, ClipsAnimateChildrenByPathAndDisabledAnimatorsStandStill) {
  GameObject* lid = engine.scene().CreateGameObject("Lid", object);
  GameObject* gift = engine.scene().CreateGameObject("Gift", lid);
  gift->SetActive(false);
  AnimationClip open;
  open.name = "open";
  open.curves = {{"Lid", AnimProperty::RotationZ, Curve::Linear(0, 0, 1, 90)},
                 {"Lid", AnimProperty::ScaleY, Curve::Linear(0, 1, 1, 2)},
                 {"Lid/Gift", AnimProperty::Active, Curve::Linear(0.9f, 0, 1, 1)},
                 {"Missing/Path", AnimProperty::PositionY, Curve::Linear(0, 0, 1, 1)}};
  AnimatorController c;
  AnimatorLayer L;
  L.states = {State("Open", open)};
  c.layers = {L};
  LogCapture warnings(LogLevel::Warning);
  Make(c);
  Frames(1 + 30);
  EXPECT_NEAR(lid->transform().localEulerAngles().z, 45, 0.01f);
  EXPECT_NEAR(lid->transform().localScale().y, 1.5f, 1e-4f);
  EXPECT_FALSE(gift->activeSelf());
  EXPECT_EQ(warnings.lines.size(), 1u);  // the missing path, once

  animator->enabled(false);
  Frames(30);
  EXPECT_NEAR(lid->transform().localEulerAngles().z, 45, 0.01f);
  animator->enabled(true);
  Frames(30);
  EXPECT_NEAR(lid->transform().localEulerAngles().z, 90, 0.01f);
  EXPECT_TRUE(gift->activeSelf());
}

TEST_F(AnimatorTest, UnknownNamesWarnAndChangeNothing) {
  AnimatorController c;
  c.parameters = {{"Active", AnimParamType::Bool, true}};
  AnimatorLayer L;
  L.states = {State("A", MoveX("a", 1, 1))};
  c.layers = {L};
  Make(c);
  LogCapture warnings(LogLevel::Warning);
  EXPECT_TRUE(animator->GetBool("Active"));  // the default value
  animator->SetTrigger("Active");            // a bool, not a trigger
  animator->SetBool("Nope", true);
  animator->SetBool("Nope", true);  // said once is enough
  animator->Play("Nowhere");
  Frames(1);
  EXPECT_EQ(animator->currentStateName(), "A");
  EXPECT_EQ(warnings.lines.size(), 3u);
}

// A finished clip keeps its end pose without writing it again every frame;
// whatever moves or switches a target afterwards is put back, as a pose
// written every frame would, and a state played again animates again.
TEST_F(AnimatorTest, AFinishedClipHoldsItsEndPoseAndPutsBackWhatMoved) {
  struct Case {
    const char* change;
    std::function<void(Animator&, GameObject& lid)> apply;
    float x, y, z;  // the lid's local position a frame later
    bool active;    // the lid's
  };
  const Case cases[] = {
      {"nothing", [](Animator&, GameObject&) {}, 2, 0, 0, true},
      {"the animated axis moved",
       [](Animator&, GameObject& lid) {
         lid.transform().localPosition({5, 0, 0});
       },
       2, 0, 0, true},
      {"another axis moved",
       [](Animator&, GameObject& lid) {
         lid.transform().localPosition({5, 3, 0});
       },
       2, 3, 0, true},
      {"the parent moved",
       [this](Animator&, GameObject&) {
         object->transform().localPosition({0, 7, 0});
       },
       2, 0, 0, true},
      {"the switched-on object switched off", [](Animator&, GameObject& lid) { lid.SetActive(false); }, 2, 0,
       0, true},
      {"the state played again from the start", [](Animator& a, GameObject&) { a.Play("Slide", 0, 0.0f); }, 0,
       0, 0, true},
      {"the state played at its middle", [](Animator& a, GameObject&) { a.Play("Slide", 0, 0.5f); }, 1, 0, 0,
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.change);
    engine.LoadSceneNow(0);
    object = engine.scene().CreateGameObject("Pan");
    GameObject* lid = engine.scene().CreateGameObject("Lid", object);
    AnimationClip slide;
    slide.name = "slide";
    slide.curves = {{"Lid", AnimProperty::PositionX, Curve::Linear(0, 0, 0.5f, 2)},
                    {"Lid", AnimProperty::Active, Curve::Linear(0, 1, 0.5f, 1)}};
    AnimatorController c;
    AnimatorLayer L;
    L.states = {State("Slide", slide)};
    c.layers = {L};
    Make(c);
    Frames(60);  // well past the end
    ASSERT_FLOAT_EQ(lid->transform().localPosition().x, 2);
    const uint64_t version = lid->transform().version();
    Frames(2);
    EXPECT_EQ(lid->transform().version(), version) << "an end pose written again";
    k.apply(*animator, *lid);
    Frames(1);
    const vec3 p = lid->transform().localPosition();
    EXPECT_NEAR(p.x, k.x, 1e-5f);
    EXPECT_NEAR(p.y, k.y, 1e-5f);
    EXPECT_NEAR(p.z, k.z, 1e-5f);
    EXPECT_EQ(lid->activeSelf(), k.active);
  }
}

// A target that is switched off is left alone, and posed once it is back on
// as if it had been posed all along; a target turned about one axis only
// keeps being posed, as its other angles carry over from pose to pose.
TEST_F(AnimatorTest, ASwitchedOffTargetIsPosedWhenBackOnAsIfPosedAllAlong) {
  struct Case {
    const char* what;
    AnimProperty turn;     // besides moving and scaling; PositionY: none
    const char* switched;  // the path switched off for a while
    bool posedWhileOff;
  };
  const Case cases[] = {
      {"the target switched off", AnimProperty::PositionY, "Arm/Hand", false},
      {"the object above it switched off", AnimProperty::PositionY, "Arm", false},
      {"a target turned about one axis", AnimProperty::RotationZ, "Arm/Hand", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    engine.LoadSceneNow(0);
    AnimationClip wave;
    wave.name = "wave";
    wave.length = 1;
    Curve bump;
    bump.keys = {{0, 0, 0, 0}, {0.37f, 1.3f, 2, 2}, {1, 0, 0, 0}};
    wave.curves = {{"Arm/Hand", AnimProperty::PositionX, bump},
                   {"Arm/Hand", AnimProperty::ScaleY, bump},
                   {"Arm/Hand", k.turn, bump}};
    AnimatorController c;
    AnimatorLayer L;
    L.states = {State("Wave", wave, true)};
    c.layers = {L};
    // Two twins; the first one's hand is switched off for a while.
    GameObject* hands[2];
    for (int i = 0; i < 2; ++i) {
      GameObject* body = engine.scene().CreateGameObject("Body");
      GameObject* arm = engine.scene().CreateGameObject("Arm", body);
      hands[i] = engine.scene().CreateGameObject("Hand", arm);
      hands[i]->transform().localEulerAngles({10, 20, 30});
      body->AddComponent<Animator>()->controller = c;
    }
    Frames(20);
    GameObject* off = hands[0]->transform().root()->gameObject()->FindChild(k.switched);
    ASSERT_NE(off, nullptr);
    off->SetActive(false);
    const vec3 was = hands[0]->transform().localPosition();
    Frames(25);
    EXPECT_EQ(hands[0]->transform().localPosition() != was, k.posedWhileOff);
    off->SetActive(true);
    Frames(1);
    const Transform& a = hands[0]->transform();
    const Transform& b = hands[1]->transform();
    EXPECT_EQ(a.localPosition(), b.localPosition());
    EXPECT_EQ(a.localScale(), b.localScale());
    EXPECT_EQ(a.localRotation(), b.localRotation());
  }
}

}  // namespace eng::test
