/*
 * Runs a prize wheel and decides when it is offered. The cooldown fetches the world time, compares
 * the latest 20:00 with the stored last spin and, if a turn is due, has the wheel prepare its
 * rewards and icons. Spin then sets the speed and starts a timer; Update turns the wheel each
 * frame and, once the timer sets the decelerating flag, slows it to zero and starts Finish, which
 * publishes the prize. Rewards must be prepared before a spin, because angles map to prizes
 * through their count.
 */
#include "collections/SpinWheel.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/device/WebGet.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/GameSounds.h"

namespace ZolvoSauce {

namespace {
constexpr float kPi = 3.14159265358979f;

eng::Text* FirstText(eng::GameObject& g) {
  if (auto* t = g.GetComponent<eng::Text>()) return t;
  for (auto& c : g.children())
    if (auto* t = FirstText(*c)) return t;
  return nullptr;
}
}  // namespace

void SpinWheelReward::Register(eng::TypeRegistry& r) {
  r.Record<SpinWheelReward>("SpinWheelReward")
      .field("name", &SpinWheelReward::name)
      .field("amountMin", &SpinWheelReward::amountMin)
      .field("amountMax", &SpinWheelReward::amountMax)
      .field("amount", &SpinWheelReward::amount)
      .field("icon", &SpinWheelReward::icon);
}

// ---- SpinWheel ----

float SpinWheel::angle() const {
  const eng::vec3 e = transform().localEulerAngles();
  // fmod keeps the sign, so -30 stays -30 and is then lifted to 330; PrizeIndex needs an angle
  // that isn't negative.
  float z = std::fmod(e.z, 360.0f);
  return z < 0 ? z + 360.0f : z;
}

void SpinWheel::StartSpinWheel() {
  transform().localRotation(eng::quat(1, 0, 0, 0));
  GenerateRewards();
}

void SpinWheel::GenerateRewards() {
  // Collected first, so that the children list isn't walked while its objects are destroyed.
  std::vector<eng::GameObject*> old;
  for (auto& c : gameObject()->children()) old.push_back(c.get());
  for (eng::GameObject* c : old) scene()->Destroy(c);
  if (PopulateRewardsCallback) rewards = PopulateRewardsCallback(rewards);
  const int n = static_cast<int>(rewards.size());
  for (int i = 0; i < n; ++i) {
    SpinWheelReward& r = rewards[static_cast<size_t>(i)];
    // The upper bound is exclusive: 1 and 4 draw 1 to 3, and an empty range gives amountMin.
    r.amount = r.amountMax > r.amountMin ? engine().random().Range(r.amountMin, r.amountMax) : r.amountMin;
    if (!r.icon) continue;
    eng::GameObject* icon = eng::Instantiate(*r.icon.get(), gameObject());
    if (r.amount > 1)
      if (eng::Text* t = FirstText(*icon)) t->text = std::to_string(r.amount);
    // Clockwise from the top: with 8 rewards, icon 2 stands at 90 degrees, x = radius, y = 0, and
    // is turned by -90 so that it is upright when it reaches the top.
    const float a = 360.0f / n * i;
    const float rad = a * kPi / 180.0f;
    if (eng::RectTransform* rt = icon->GetComponent<eng::RectTransform>())
      rt->anchoredPosition(eng::vec2(std::sin(rad), std::cos(rad)) * iconRadius);
    else
      icon->transform().localPosition(eng::vec3(std::sin(rad), std::cos(rad), 0) * iconRadius);
    icon->transform().localEulerAngles({0, 0, -a});
  }
}

void SpinWheel::Spin() {
  // A non-zero speed marks a spin in progress, so a second press does nothing until the wheel has
  // stopped.
  if (_spinSpeed != 0) return;
  _spinSpeed = initialSpinSpeed;
  StartCoroutine(SpinSequence(), "SpinSequence");
}

eng::Sequence SpinWheel::SpinSequence() {
  // The turn counts from the start of the spin, not from the prize.
  engine().store().SetString(LAST_SPIN_PREFS_KEY, eng::DateTime::Now().ToText());
  // With the default of 1 this is 0.5 to 1.5 s at full speed; the random length varies where the
  // wheel stops.
  co_await eng::WaitRealtime{engine().random().Range(secondsToSpin - 0.5f, secondsToSpin + 0.5f)};
  _decelerating = true;
}

void SpinWheel::Update() {
  const float dt = time().deltaTime();
  if (_spinSpeed != 0) {
    const int before = PrizeIndex(angle());
    const eng::vec3 e = transform().localEulerAngles();
    transform().localEulerAngles({e.x, e.y, e.z - _spinSpeed * dt});
    if (PrizeIndex(angle()) != before)
      GameSounds::Play(engine(), GameSounds::kWheelClick);  // a segment passes the top
  }
  if (!_decelerating) return;
  // At the defaults, 1000 / 750 gives about 1.3 s of slowing, over some 667 degrees.
  _spinSpeed -= decelerationSpeed * dt;
  if (_spinSpeed <= 0) {
    _decelerating = false;
    _spinSpeed = 0;
    StartCoroutine(Finish(), "Finish");
  }
}

int SpinWheel::PrizeIndex(float z) const {
  const int n = static_cast<int>(rewards.size());
  if (n == 0) return -1;
  const float s = 360.0f / n;
  // Half a segment is added so that each prize is centred on its angle: with 8 prizes, 350 gives
  // 12.5 / 45, index 0, and 100 gives 122.5 / 45, index 2.
  const int i = static_cast<int>(std::fmod(z + s / 2, 360.0f) / s);
  return i < n ? i : n - 1;
}

eng::Sequence SpinWheel::Finish() {
  // An empty wheel gives -1 and publishes nothing.
  const int prize = PrizeIndex(angle());
  co_await eng::WaitSeconds{2.0f};
  if (prize >= 0) OnSpinFinished.Invoke(rewards[static_cast<size_t>(prize)]);
}

void SpinWheel::Register(eng::TypeRegistry& r) {
  r.Component<SpinWheel>("SpinWheel")
      .field("rewards", &SpinWheel::rewards)
      .field("initialSpinSpeed", &SpinWheel::initialSpinSpeed)
      .field("decelerationSpeed", &SpinWheel::decelerationSpeed)
      .field("secondsToSpin", &SpinWheel::secondsToSpin)
      .field("iconRadius", &SpinWheel::iconRadius)
      .method("StartSpinWheel", &SpinWheel::StartSpinWheel)
      .method("Spin", &SpinWheel::Spin);
}

// ---- TimeManager ----

bool TimeManager::ParseAnswer(const std::string& answer, eng::DateTime& out) {
  const size_t from = answer.find("currentDateTime");
  const size_t to = answer.find("\"utc");
  if (from == std::string::npos || to == std::string::npos || to <= from) return false;
  const std::string piece = answer.substr(from, to - from);
  // currentDateTime":"<date-time>",
  std::vector<std::string> parts;
  // Split at the quotes, part 0 is the key, part 1 the colon and part 2 the date-time.
  size_t start = 0;
  for (size_t q; (q = piece.find('"', start)) != std::string::npos; start = q + 1)
    parts.push_back(piece.substr(start, q - start));
  parts.push_back(piece.substr(start));
  return parts.size() > 2 && eng::DateTime::ParseIso(parts[2], out);
}

eng::Sequence TimeManager::GetWorldTime() {
  const std::string base = eng::ServiceSet::Get().config.worldClockUrl;
  std::string answer;
  if (base.empty() || base == "local") {
    answer = eng::LocalWorldClockAnswer();
  } else {
    // Polled each frame: the request lives in this sequence's frame until it ends.
    auto request = std::make_unique<eng::WebGet>(base + "/api/json/est/now");
    while (!request->done()) co_await eng::NextFrame{};
    if (!request->ok()) eng::Log::Warning("world time: " + request->error());
    answer = request->text();
  }
  eng::DateTime t;
  if (ParseAnswer(answer, t))
    CurrentDateTime = t;
  else
    eng::Log::Warning("world time: the answer holds no time");
}

// ---- SpinWheelCooldown ----

eng::DateTime SpinWheelCooldown::ResetMoment(const eng::DateTime& now) {
  // At 19:00 on the 5th this gives 20:00 on the 4th; from 20:00 on the 5th it gives 20:00 that
  // day.
  eng::DateTime reset = now.Date();
  reset.hour = 20;
  if (now < reset) reset = reset.AddSeconds(-24 * 3600);
  return reset;
}

void SpinWheelCooldown::Start() {
  // The focus the application gains when it starts.
  StartCoroutine(CheckCooldown(), "CheckCooldown");
}

void SpinWheelCooldown::OnApplicationFocus(bool focused) {
  if (focused) StartCoroutine(CheckCooldown(), "CheckCooldown");
}

eng::Sequence SpinWheelCooldown::CheckCooldown() {
  // Without a stored spin this stays at the minimum, so the wheel is offered.
  eng::DateTime last = eng::DateTime::MinValue();
  auto& store = engine().store();
  if (store.HasKey(SpinWheel::LAST_SPIN_PREFS_KEY) &&
      !eng::DateTime::Parse(store.GetString(SpinWheel::LAST_SPIN_PREFS_KEY), last))
    co_return;  // an unreadable last spin: no wheel
  co_await TimeManager::GetWorldTime();
  const eng::DateTime now = TimeManager::CurrentDateTime;
  if (now == eng::DateTime::MinValue()) co_return;  // no time fetched in this run
  // A spin at 21:00 on the 4th blocks the wheel until 20:00 on the 5th, when the reset moment
  // passes it.
  if (ResetMoment(now) > last) {
    if (eng::GameObject* b = showSpinWheelBtn.get()) b->SetActive(true);
    if (SpinWheel* w = spinWheelRef.get()) w->StartSpinWheel();
  }
}

void SpinWheelCooldown::Register(eng::TypeRegistry& r) {
  r.Component<SpinWheelCooldown>("SpinWheelCooldown")
      .field("showSpinWheelBtn", &SpinWheelCooldown::showSpinWheelBtn)
      .field("spinWheelRef", &SpinWheelCooldown::spinWheelRef);
}

}  // namespace ZolvoSauce
