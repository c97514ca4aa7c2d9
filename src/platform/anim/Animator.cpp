/*
 * Plays layered state machines of keyframe clips on an object and its children. Each enabled
 * animator sits in one shared list, and Evaluate takes its layers in turn: it moves the time on,
 * fires the events passed, takes at most one transition and writes the pose. Enter is the one
 * place where a layer changes state; it resolves names to objects and parameter indices and raises
 * the layer's serial. Event handlers can destroy, disable or redirect the animator, so the code
 * checks itself and the serial after each call out.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace eng {

namespace {
// A local static is built on first use, so the list exists however early an animator asks for it.
std::vector<Animator*>& List() {
  static std::vector<Animator*> list;
  return list;
}

constexpr unsigned Bit(AnimProperty p) { return 1u << static_cast<unsigned>(p); }
// The bits follow the property numbers: position 0 to 2, rotation 3 to 5, scale 6 to 8. Active,
// number 9, is tested on its own.
constexpr unsigned kPosBits = 0x7, kRotBits = 0x38, kScaleBits = 0x1C0;

MethodArg EventArg(const AnimEvent& e) {
  switch (e.argument) {
    case AnimEventArg::None:
      return {};
    case AnimEventArg::Bool:
      return e.boolValue;
    case AnimEventArg::Int:
      return e.intValue;
    case AnimEventArg::Float:
      return e.floatValue;
    case AnimEventArg::String:
      return e.stringValue;
  }
  // Reached only by a value outside the enum; it sends no argument, like None.
  return {};
}
}  // namespace

float AnimationClip::Length() const {
  // A set length wins over the content. Otherwise the later of the last key and the last event
  // counts: keys up to 1.2 and an event at 1.5 give 1.5, and an empty clip gives 0.
  if (length > 0) return length;
  float end = 0;
  for (const AnimCurve& c : curves)
    if (!c.curve.keys.empty()) end = std::max(end, c.curve.keys.back().time);
  for (const AnimEvent& e : events) end = std::max(end, e.time);
  return end;
}

// Erasing an animator that is not listed does nothing, so this is harmless after OnDisable; it
// keeps a dangling pointer out of the list.
Animator::~Animator() { std::erase(List(), this); }
void Animator::Awake() { EnsureRun(); }
void Animator::OnEnable() {
  auto& l = List();
  // A second entry would evaluate the animator twice a frame.
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}
void Animator::OnDisable() { std::erase(List(), this); }
const std::vector<Animator*>& Animator::Enabled() { return List(); }

void Animator::ResetRun() {
  // `run_` follows the layers by index, and `values_` follows the parameters.
  run_.assign(controller.layers.size(), {});
  values_.clear();
  // Triggers start unset even when their defaultBool is true.
  for (const AnimatorParameter& p : controller.parameters)
    values_.push_back(p.type == AnimParamType::Bool && p.defaultBool);
}

// Name and type must both match, so a bool and a trigger may share a name. Returns -1 when there
// is none.
int Animator::FindParam(std::string_view name, AnimParamType type, bool warn) const {
  for (size_t i = 0; i < controller.parameters.size(); ++i)
    if (controller.parameters[i].name == name && controller.parameters[i].type == type)
      return static_cast<int>(i);
  // Each missing name is reported once per animator, so a call made every frame does not flood the
  // log.
  if (warn && std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
    warned_.emplace_back(name);
    Log::Warning("Animator on " + this->name() + ": no " +
                 (type == AnimParamType::Bool ? "bool" : "trigger") + " parameter " + std::string(name));
  }
  return -1;
}

int Animator::FindCondition(std::string_view name) const {
  // One pass for what a bool lookup, then a trigger lookup, would find.
  int trigger = -1;
  for (size_t i = 0; i < controller.parameters.size(); ++i) {
    const AnimatorParameter& p = controller.parameters[i];
    if (p.name != name) continue;
    // A bool wins over a trigger of the same name wherever it stands: with the trigger at 0 and
    // the bool at 2, the result is 2.
    if (p.type == AnimParamType::Bool) return static_cast<int>(i);
    if (p.type == AnimParamType::Trigger && trigger < 0) trigger = static_cast<int>(i);
  }
  return trigger;
}

void Animator::SetTrigger(const std::string& n) {
  EnsureRun();
  // The trigger stays set over any number of frames until a transition that names it is taken or
  // ResetTrigger clears it.
  if (int i = FindParam(n, AnimParamType::Trigger, true); i >= 0) values_[static_cast<size_t>(i)] = true;
}
void Animator::ResetTrigger(const std::string& n) {
  EnsureRun();
  if (int i = FindParam(n, AnimParamType::Trigger, true); i >= 0) values_[static_cast<size_t>(i)] = false;
}
void Animator::SetBool(const std::string& n, bool v) {
  EnsureRun();
  if (int i = FindParam(n, AnimParamType::Bool, true); i >= 0) values_[static_cast<size_t>(i)] = v;
}
bool Animator::GetBool(const std::string& n) const {
  const int i = FindParam(n, AnimParamType::Bool, false);
  if (i < 0) return false;
  const auto k = static_cast<size_t>(i);
  // Until the run state is set up, `values_` does not have the parameters' size, and the authored
  // default answers instead. Being const, this cannot set it up.
  return values_.size() == controller.parameters.size() ? values_[k] : controller.parameters[k].defaultBool;
}

// The layer must be in range; callers check it first.
int Animator::FindState(int layer, std::string_view n) const {
  const auto& states = controller.layers[static_cast<size_t>(layer)].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

const AnimatorState* Animator::StateOf(int layer) const {
  // A layer that has not entered a state yet has a negative index here and gives null, as does a
  // layer out of range.
  if (layer < 0 || static_cast<size_t>(layer) >= run_.size() || run_[static_cast<size_t>(layer)].state < 0)
    return nullptr;
  return &controller.layers[static_cast<size_t>(layer)]
              .states[static_cast<size_t>(run_[static_cast<size_t>(layer)].state)];
}

float Animator::Norm(const AnimatorState& s, float time) const {
  const float len = s.clip.Length();
  // The time is not wrapped, so the whole part counts the loops: 5 seconds into a 2-second clip is
  // 2.5. A clip of no length counts as finished.
  return len > 0 ? time / len : 1.0f;
}

bool Animator::IsInState(std::string_view n, int layer) const {
  const AnimatorState* s = StateOf(layer);
  return s && s->name == n;
}
std::string Animator::currentStateName(int layer) const {
  const AnimatorState* s = StateOf(layer);
  return s ? s->name : std::string();
}
float Animator::normalizedTime(int layer) const {
  const AnimatorState* s = StateOf(layer);
  return s ? Norm(*s, run_[static_cast<size_t>(layer)].time) : 0.0f;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  EnsureRun();
  int l = layer, s = -1;
  // A negative layer means search: the first layer with a state of that name is used.
  if (l < 0) {
    for (size_t i = 0; i < controller.layers.size() && s < 0; ++i)
      if ((s = FindState(static_cast<int>(i), stateName)) >= 0) l = static_cast<int>(i);
  } else if (static_cast<size_t>(l) < controller.layers.size()) {
    s = FindState(l, stateName);
  }
  if (s < 0) {
    Log::Warning("Animator on " + name() + ": no state " + stateName +
                 (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
    return;
  }
  LayerRun& r = run_[static_cast<size_t>(l)];
  const AnimatorState& st = controller.layers[static_cast<size_t>(l)].states[static_cast<size_t>(s)];
  // Negative infinity is a marker, not a time: start the state from 0, or leave it alone if it is
  // already playing. It has to be sorted out before the multiplication below.
  const bool keep = std::isinf(normalizedTime) && normalizedTime < 0;
  if (keep) {
    if (r.state == s) return;
    Enter(l, s, 0);
    return;
  }
  // From a fraction of the clip to seconds: 0.5 of a 2-second clip is 1.
  const float t = normalizedTime * st.clip.Length();
  if (r.state == s) {
    // A jump within the state: forward jumps fire the events passed over.
    if (!r.jumped) {
      r.jumped = true;
      // Only the first jump since the last evaluation records where it came from. At 0.2, jumps to
      // 0.5 and then 0.9 fire the events after 0.2 up to 0.9. After a fresh Enter the start it
      // recorded stays.
      r.jumpFrom = r.time;
      r.jumpInclusive = false;
    }
    r.time = t;
    return;
  }
  Enter(l, s, t);
}

void Animator::Enter(int layer, int state, float time) {
  LayerRun& r = run_[static_cast<size_t>(layer)];
  r.state = state;
  r.time = time;
  // The next Evaluate sees the jump and does not advance the time, so the state is shown at its
  // start time first. The inclusive flag lets an event exactly at that time fire.
  r.jumped = true;
  r.jumpFrom = time;
  r.jumpInclusive = true;
  // Raised even when the same state is entered again, so code that called a handler can tell that
  // the layer was restarted.
  ++r.serial;
  r.held = false;
  // Resolve the clip's paths and the conditions' parameters once per entry.
  const AnimatorLayer& L = controller.layers[static_cast<size_t>(layer)];
  const AnimatorState& st = L.states[static_cast<size_t>(state)];
  r.conditionParams.clear();
  // Indices lie flat, the any-state transitions first and then the state's own, and Evaluate must
  // walk them in the same order. With any-state transitions of 2 and 1 conditions, the state's
  // first condition is at index 3.
  for (const auto* list : {&L.anyStateTransitions, &st.transitions})
    for (const AnimatorTransition& t : *list)
      for (const AnimatorCondition& c : t.conditions) r.conditionParams.push_back(FindCondition(c.parameter));
  r.targets.clear();
  // -1 marks a curve without an object; ApplyPose skips it.
  r.bindingTarget.assign(st.clip.curves.size(), -1);
  for (size_t i = 0; i < st.clip.curves.size(); ++i) {
    const AnimCurve& c = st.clip.curves[i];
    // An empty path means the animator's own object.
    GameObject* g = c.path.empty() ? gameObject() : gameObject()->FindChild(c.path);
    if (!g) {
      Log::Warning("Animator on " + name() + ": clip " + st.clip.name + " of state " + st.name +
                   " has no object at " + c.path);
      continue;
    }
    int ti = -1;
    // Curves on the same object share one target, so its transform is read and written once per
    // pose.
    for (size_t k = 0; k < r.targets.size(); ++k)
      if (r.targets[k].object.get() == g) ti = static_cast<int>(k);
    if (ti < 0) {
      ti = static_cast<int>(r.targets.size());
      r.targets.push_back({Ref<GameObject>(g), 0});
    }
    // The mask gathers which properties the clip drives on this object; the rest are not written
    // by the pose.
    r.targets[static_cast<size_t>(ti)].mask |= Bit(c.property);
    r.bindingTarget[i] = ti;
  }
}

bool Animator::Holds(const AnimatorTransition& t, const int* params, float prevNorm, float norm,
                     bool loop) const {
  if (t.conditions.empty() && !t.hasExitTime) return false;  // would fire every frame
  if (t.hasExitTime) {
    // On a loop the exit time counts once per pass, in the step that crosses it: with 0.9, going
    // from 1.85 to 1.95 takes the floor from 0 to 1. Without a loop it stays reached, so a
    // condition met later can still lead out.
    const bool reached =
        loop ? std::floor(prevNorm - t.exitTime) < std::floor(norm - t.exitTime) : norm >= t.exitTime;
    if (!reached) return false;
  }
  for (size_t k = 0; k < t.conditions.size(); ++k) {
    const int i = params[k];
    // A condition on an unknown parameter reads false, so If fails and IfNot holds.
    const bool v = i >= 0 && values_[static_cast<size_t>(i)];
    if (v != (t.conditions[k].mode == AnimConditionMode::If)) return false;
  }
  return true;
}

void Animator::Consume(const AnimatorTransition& t) {
  // Only triggers are used up; a bool keeps its value until SetBool changes it.
  for (const AnimatorCondition& c : t.conditions)
    if (int i = FindParam(c.parameter, AnimParamType::Trigger, false); i >= 0)
      values_[static_cast<size_t>(i)] = false;
}

void Animator::FireEvents(int layer, float from, float to, bool inclusive) {
  LayerRun& r = run_[static_cast<size_t>(layer)];
  // Noted before any handler runs; a different number afterwards means that a handler entered a
  // state on this layer.
  const unsigned serial = r.serial;
  const AnimatorState* st = StateOf(layer);
  // A jump backwards fires nothing.
  if (!st || st->clip.events.empty() || to < from) return;
  const float len = st->clip.Length();
  const bool loop = st->loop && len > 0;
  // The passes of the clip that [from, to] touches.
  const int firstPass = loop ? static_cast<int>(std::floor(from / len)) : 0;
  // One step may span several passes: in a 2-second loop, 1.9 to 4.1 touches passes 0, 1 and 2. An
  // event at 0.5 then falls at 0.5, 2.5 and 4.5, and only 2.5 is due.
  const int lastPass = loop ? static_cast<int>(std::floor(to / len)) : 0;
  const auto due = [&](const AnimEvent& e, int pass) {
    const float t = e.time + static_cast<float>(pass) * (loop ? len : 0.0f);
    // The start is normally left out and the end taken in, so an event on the border of two frames
    // fires once. Right after entering a state the start counts too.
    const bool after = inclusive ? t >= from : t > from;
    return !(!after || t > to || (!loop && e.time > len));
  };
  // Most frames pass no event: look before copying the list.
  bool any = false;
  for (int pass = firstPass; pass <= lastPass && !any; ++pass)
    for (const AnimEvent& e : st->clip.events)
      if (due(e, pass)) {
        any = true;
        break;
      }
  if (!any) return;
  // Turns null if a handler destroys this animator, so it can be tested before any member is
  // touched.
  Ref<Animator> self(this);
  const std::vector<AnimEvent> events = st->clip.events;  // a handler may change the controller
  for (int pass = firstPass; pass <= lastPass; ++pass) {
    for (const AnimEvent& e : events) {
      if (!due(e, pass)) continue;
      GameObject* g = gameObject();
      if (g->SendMessage(e.method, EventArg(e)) == 0)
        Log::Warning("Animator on " + name() + ": no component has the event method " + e.method);
      // The handler may have destroyed us, switched us off or played another state.
      if (!self || IsDestroyed() || run_[static_cast<size_t>(layer)].serial != serial) return;
    }
  }
}

bool Animator::HeldPoseStands(const LayerRun& r) const {
  for (const Target& tg : r.targets) {
    const GameObject* g = tg.object.get();
    if (!g) continue;  // a pose skips a target that is gone
    // A changed version means that something else wrote to the transform since the pose was held,
    // so the pose must be worked out again.
    if (g->transform().version() != tg.heldVersion) return false;
    if ((tg.mask & Bit(AnimProperty::Active)) && g->activeSelf() != tg.heldActive) return false;
  }
  return true;
}

// Works in stages: read the targets' present values, lay the curves' values over them, compare at
// the end of a clip, then write. Nothing is written before all curves are evaluated.
void Animator::ApplyPose(int layer) {
  LayerRun& r = run_[static_cast<size_t>(layer)];
  const AnimatorState* st = StateOf(layer);
  if (!st || r.targets.empty()) return;
  const float len = st->clip.Length();
  // Past the end of a clip that does not loop, every frame poses the same.
  const bool atEnd = !st->loop && len > 0 && r.time >= len;
  // A jump back or a loop leaves the end, and the held pose no longer applies.
  if (!atEnd) r.held = false;
  if (r.held && HeldPoseStands(r)) return;
  std::vector<Pose>& poses = poses_;
  // Every entry starts from the defaults again; the member vector keeps its memory from frame to
  // frame.
  poses.assign(r.targets.size(), Pose{});
  // A target that is switched off is not posed: nothing shows it, and the
  // first pose once it is back on puts it where posing it all along would
  // have. Not so for a clip that switches objects (it may switch this one
  // on), nor for a target turned on some axes only (its other angles are
  // read back each pose, and where they end up depends on every pose before).
  bool switches = false;
  for (const Target& tg : r.targets) switches = switches || (tg.mask & Bit(AnimProperty::Active));
  bool anyOff = false, anyOn = false;
  for (size_t k = 0; k < r.targets.size(); ++k) {
    GameObject* g = r.targets[k].object.get();
    if (!g) continue;
    const unsigned turn = r.targets[k].mask & kRotBits;
    if (!switches && (turn == 0 || turn == kRotBits) && !g->activeInHierarchy()) {
      poses[k].off = anyOff = true;
      continue;
    }
    anyOn = true;
    const Transform& tr = g->transform();
    // Starting from the present values lets an axis without a curve keep its own when the whole
    // vector is written back.
    poses[k].pos = tr.localPosition();
    // A turn on all three axes is written whole by the curves: no need to read it.
    const unsigned rot = r.targets[k].mask & kRotBits;
    poses[k].rot = rot && rot != kRotBits ? tr.localEulerAngles() : vec3(0.0f);
    poses[k].scale = tr.localScale();
  }
  if (!anyOn) {  // nothing to pose this frame
    // With all targets off or gone nothing was compared, so nothing may be held.
    r.held = false;
    return;
  }
  float t = r.time;
  // Time 5 in a 2-second loop samples at 1. A negative time samples at 0, and a clip that does not
  // loop stays on its last frame.
  if (len > 0) t = st->loop ? std::fmod(std::max(t, 0.0f), len) : std::clamp(t, 0.0f, len);
  const auto& curves = st->clip.curves;
  for (size_t i = 0; i < curves.size(); ++i) {
    const int ti = r.bindingTarget[i];
    if (ti < 0 || poses[static_cast<size_t>(ti)].off) continue;
    Pose& p = poses[static_cast<size_t>(ti)];
    const float v = curves[i].curve.Evaluate(t);
    // The enum's numbers double as vector indices: localScale.y is 7 and goes to scale[1]. What
    // lies above 8 is the active switch, on when the curve is over 0.5.
    const int prop = static_cast<int>(curves[i].property);
    if (prop <= 2)
      p.pos[prop] = v;
    else if (prop <= 5)
      p.rot[prop - 3] = v;
    else if (prop <= 8)
      p.scale[prop - 6] = v;
    else
      p.active = v > 0.5f ? 1 : 0;
  }
  // At the end, a pose that every target already has changes nothing: leave
  // the transforms untouched (no move for layout, physics or the renderer to
  // pick up) and hold it from now on. Compared bit for bit, so that holding
  // is exactly what writing it again would leave.
  if (atEnd) {
    bool changes = false;
    for (size_t k = 0; k < r.targets.size() && !changes; ++k) {
      const GameObject* g = r.targets[k].object.get();
      if (!g || poses[k].off) continue;
      const unsigned m = r.targets[k].mask;
      const Transform& tr = g->transform();
      // Only the groups the clip drives are compared. The rotation is put through the Euler
      // conversion first, because the transform holds a quaternion.
      changes =
          ((m & kPosBits) && !SameBits(tr.localPosition(), poses[k].pos)) ||
          ((m & kRotBits) && !SameBits(tr.localRotation(), glm::normalize(EulerDegrees(poses[k].rot)))) ||
          ((m & kScaleBits) && !SameBits(tr.localScale(), poses[k].scale)) ||
          (poses[k].active >= 0 && g->activeSelf() != (poses[k].active == 1));
    }
    if (!changes) {
      // Held only with every target in place: one left alone may be elsewhere.
      r.held = !anyOff;
      for (Target& tg : r.targets)
        if (const GameObject* g = tg.object.get()) {
          // Stamped at the moment of holding, these are the values HeldPoseStands compares with in
          // later frames.
          tg.heldVersion = g->transform().version();
          tg.heldActive = g->activeSelf();
        }
      return;
    }
  }
  for (size_t k = 0; k < r.targets.size(); ++k) {
    GameObject* g = r.targets[k].object.get();
    if (!g || poses[k].off) continue;
    const unsigned m = r.targets[k].mask;
    Transform& tr = g->transform();
    // Groups without a curve are not written at all, so other code may move them freely.
    if (m & kPosBits) tr.localPosition(poses[k].pos);
    if (m & kRotBits) tr.localEulerAngles(poses[k].rot);
    if (m & kScaleBits) tr.localScale(poses[k].scale);
  }
  // Switching objects last: switching off our own object stops us.
  Ref<Animator> self(this);
  // `self` is tested on each turn because switching an object can run code that destroys this
  // animator.
  for (size_t k = 0; k < r.targets.size() && self; ++k)
    if (GameObject* g = r.targets[k].object.get(); g && poses[k].active >= 0)
      g->SetActive(poses[k].active == 1);
}

void Animator::Evaluate(float dt) {
  EnsureRun();
  Ref<Animator> self(this);
  for (size_t li = 0; li < run_.size() && self; ++li) {
    const int layer = static_cast<int>(li);
    const AnimatorLayer& L = controller.layers[li];
    if (L.states.empty()) continue;
    LayerRun& r = run_[li];
    if (r.state < 0) {
      // Without a named default the layer starts in its first state; an unknown name is logged and
      // falls back to the same.
      int d = L.defaultState.empty() ? 0 : FindState(layer, L.defaultState);
      if (d < 0) {
        Log::Warning("Animator on " + name() + ": no default state " + L.defaultState);
        d = 0;
      }
      Enter(layer, d, 0);
    }
    float from = r.time;
    bool inclusive = false;
    if (r.jumped) {
      from = r.jumpFrom;
      inclusive = r.jumpInclusive;
      // A jump takes the place of this frame's advance: its events are fired from where it began,
      // and time runs on from the next frame.
      r.jumped = false;
    } else {
      // The animator's speed and the state's multiply: a 0.02 second frame at speeds 2 and 0.5
      // advances 0.02.
      r.time += dt * speed * StateOf(layer)->speed;
    }
    const AnimatorState* st = StateOf(layer);
    // Both ends of the step are needed, since an exit time in a loop is found by crossing it.
    const float prevNorm = Norm(*st, from), norm = Norm(*st, r.time);
    const unsigned serial = r.serial;
    if (!st->clip.events.empty()) FireEvents(layer, from, r.time, inclusive);
    // If a handler entered another state, `st` no longer describes this layer, and the new state
    // is taken up in the next frame. `self` is tested first because the other checks read members.
    if (!self || !isActiveAndEnabled() || run_[li].serial != serial) continue;

    // Any-state transitions first, then the state's own, in order.
    const AnimatorTransition* chosen = nullptr;
    const int* params = r.conditionParams.data();
    for (const AnimatorTransition& t : L.anyStateTransitions) {
      const int* own = params;
      // Moved on before the transition can be skipped; otherwise the following transitions would
      // read the wrong conditions' parameters.
      params += t.conditions.size();
      if (!t.canTransitionToSelf && t.to == st->name) continue;
      if (Holds(t, own, prevNorm, norm, st->loop)) {
        chosen = &t;
        break;
      }
    }
    if (!chosen)
      for (const AnimatorTransition& t : st->transitions) {
        // This loop runs only when the any-state loop went through to its end, so `params` now
        // stands at the state's own first condition.
        const int* own = params;
        params += t.conditions.size();
        if (Holds(t, own, prevNorm, norm, st->loop)) {
          chosen = &t;
          break;
        }
      }
    if (chosen) {
      const int next = FindState(layer, chosen->to);
      // The layer stays in its state and is still posed, and the triggers are not used up.
      if (next < 0) {
        Log::Warning("Animator on " + name() + ": transition to unknown state " + chosen->to);
      } else {
        // Before Enter, so a trigger that led here cannot lead on from the new state as well.
        Consume(*chosen);
        Enter(layer, next, 0);
        // Enter marks a jump, but the opening events are fired right below. Left set, the flag
        // would fire them again in the next frame.
        run_[li].jumped = false;
        // Read again because Enter has just raised it.
        const unsigned s2 = run_[li].serial;
        // The range from 0 to 0 with the start included fires just the events at time 0.
        FireEvents(layer, 0, 0, true);
        if (!self || !isActiveAndEnabled() || run_[li].serial != s2) continue;
      }
    }
    // After a transition this shows the new state's first pose in the same frame.
    ApplyPose(layer);
  }
}

namespace {

// The states that transitions and defaults name, and the parameters that
// conditions name, exist: a typo would otherwise leave a state unreachable.
void CheckController(const AnimatorController& c, RecordProblems& problems) {
  auto quote = [](const std::string& s) { return "\"" + s + "\""; };
  // Any type of parameter will do, as FindCondition takes bools and triggers alike.
  auto hasParameter = [&](const std::string& n) {
    for (const AnimatorParameter& p : c.parameters)
      if (p.name == n) return true;
    return false;
  };
  for (size_t l = 0; l < c.layers.size(); ++l) {
    const AnimatorLayer& layer = c.layers[l];
    const std::string lp = "/layers/" + std::to_string(l);
    // Only this layer's states count, because transitions are looked up within their own layer at
    // run time.
    auto hasState = [&](const std::string& n) {
      for (const AnimatorState& s : layer.states)
        if (s.name == n) return true;
      return false;
    };
    auto checkTransitions = [&](const std::vector<AnimatorTransition>& list, const std::string& at) {
      for (size_t k = 0; k < list.size(); ++k) {
        // Problems carry the path of the faulty entry, such as
        // /layers/0/states/2/transitions/1/to.
        const std::string tp = at + "/" + std::to_string(k);
        if (!hasState(list[k].to))
          problems.emplace_back(tp + "/to", "no state " + quote(list[k].to) + " in this layer");
        for (size_t q = 0; q < list[k].conditions.size(); ++q)
          if (!hasParameter(list[k].conditions[q].parameter))
            problems.emplace_back(tp + "/conditions/" + std::to_string(q) + "/parameter",
                                  "no parameter " + quote(list[k].conditions[q].parameter));
      }
    };
    // An empty default is allowed, since Evaluate then takes the first state.
    if (!layer.defaultState.empty() && !hasState(layer.defaultState))
      problems.emplace_back(lp + "/defaultState", "no state " + quote(layer.defaultState) + " in this layer");
    for (size_t s = 0; s < layer.states.size(); ++s)
      checkTransitions(layer.states[s].transitions, lp + "/states/" + std::to_string(s) + "/transitions");
    checkTransitions(layer.anyStateTransitions, lp + "/anyStateTransitions");
  }
}

}  // namespace

void Animator::Register(TypeRegistry& r) {
  // The numbers must stay as they are: Bit, the masks and ApplyPose's vector indices all count on
  // them.
  r.Enum<AnimProperty>("AnimProperty", {{"localPosition.x", 0},
                                        {"localPosition.y", 1},
                                        {"localPosition.z", 2},
                                        {"localEulerAngles.x", 3},
                                        {"localEulerAngles.y", 4},
                                        {"localEulerAngles.z", 5},
                                        {"localScale.x", 6},
                                        {"localScale.y", 7},
                                        {"localScale.z", 8},
                                        {"active", 9}});
  r.Enum<AnimEventArg>("AnimEventArg", {{"None", 0}, {"Bool", 1}, {"Int", 2}, {"Float", 3}, {"String", 4}});
  r.Enum<AnimParamType>("AnimParamType", {{"Trigger", 0}, {"Bool", 1}});
  r.Enum<AnimConditionMode>("AnimConditionMode", {{"If", 0}, {"IfNot", 1}});
  r.Record<AnimCurve>("AnimCurve")
      .field("path", &AnimCurve::path)
      .field("property", &AnimCurve::property)
      .field("curve", &AnimCurve::curve);
  r.Record<AnimEvent>("AnimEvent")
      .field("time", &AnimEvent::time)
      .field("method", &AnimEvent::method)
      .field("argument", &AnimEvent::argument)
      .field("boolValue", &AnimEvent::boolValue)
      .field("intValue", &AnimEvent::intValue)
      .field("floatValue", &AnimEvent::floatValue)
      .field("stringValue", &AnimEvent::stringValue)
      .calls({"", "", "method", "argument"});
  r.Record<AnimationClip>("AnimationClip")
      .field("name", &AnimationClip::name)
      .field("length", &AnimationClip::length)
      .field("curves", &AnimationClip::curves)
      .field("events", &AnimationClip::events);
  r.Record<AnimatorParameter>("AnimatorParameter")
      .field("name", &AnimatorParameter::name)
      .field("type", &AnimatorParameter::type)
      .field("defaultBool", &AnimatorParameter::defaultBool);
  r.Record<AnimatorCondition>("AnimatorCondition")
      .field("parameter", &AnimatorCondition::parameter)
      .field("mode", &AnimatorCondition::mode);
  r.Record<AnimatorTransition>("AnimatorTransition")
      .field("to", &AnimatorTransition::to)
      .field("conditions", &AnimatorTransition::conditions)
      .field("hasExitTime", &AnimatorTransition::hasExitTime)
      .field("exitTime", &AnimatorTransition::exitTime)
      .field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
  r.Record<AnimatorState>("AnimatorState")
      .field("name", &AnimatorState::name)
      .field("clip", &AnimatorState::clip)
      .field("speed", &AnimatorState::speed)
      .field("loop", &AnimatorState::loop)
      .field("transitions", &AnimatorState::transitions);
  r.Record<AnimatorLayer>("AnimatorLayer")
      .field("name", &AnimatorLayer::name)
      .field("defaultState", &AnimatorLayer::defaultState)
      .field("states", &AnimatorLayer::states)
      .field("anyStateTransitions", &AnimatorLayer::anyStateTransitions);
  // The check hangs on the controller's record because it needs parameters and layers together.
  r.Record<AnimatorController>("AnimatorController")
      .field("parameters", &AnimatorController::parameters)
      .field("layers", &AnimatorController::layers)
      .check(CheckController);
  // The registered name Play leads to PlayState, not to the Play with a layer and a time.
  r.Component<Animator>("Animator")
      .field("controller", &Animator::controller)
      .field("speed", &Animator::speed)
      .field("unscaledTime", &Animator::unscaledTime)
      .method("SetTrigger", &Animator::SetTrigger)
      .method("ResetTrigger", &Animator::ResetTrigger)
      .method("Play", &Animator::PlayState);
}

}  // namespace eng
