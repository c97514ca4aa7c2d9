#pragma once
// The daily prize wheel. A spin turns at full speed for about a second,
// slows at a constant rate, and after 2 s publishes the prize nearest the
// top. The cooldown offers the wheel once per period from one 20:00 to the
// next, by the world clock's time against the last spin kept in the store.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Sequence.h"
#include "platform/core/Template.h"
#include "platform/core/TypeRegistry.h"
#include "platform/device/DateTime.h"

namespace ZolvoSauce {

struct SpinWheelReward {
  std::string name;  // "Pen" or "Stars"
  int amountMin = 0;
  int amountMax = 0;      // exclusive
  int amount = 0;         // drawn when the wheel is prepared
  eng::TemplateRef icon;  // may hold a text that shows the amount
  static void Register(eng::TypeRegistry& r);
};

class SpinWheel : public eng::Behaviour {
 public:
  static constexpr const char* LAST_SPIN_PREFS_KEY = "lastSpinWheel";

  std::vector<SpinWheelReward> rewards;  // clockwise from the top
  float initialSpinSpeed = 1000;         // degrees a second
  float decelerationSpeed = 750;         // degrees a second, lost each second
  float secondsToSpin = 1;
  float iconRadius = 50;
  eng::Event<SpinWheelReward> OnSpinFinished;
  std::function<std::vector<SpinWheelReward>(const std::vector<SpinWheelReward>&)> PopulateRewardsCallback;

  void StartSpinWheel();
  void Spin();
  void Update() override;
  // The prize under the top for a wheel angle in degrees.
  int PrizeIndex(float angle) const;
  bool spinning() const { return _spinSpeed != 0; }
  float angle() const;

  static void Register(eng::TypeRegistry& r);

 private:
  void GenerateRewards();
  eng::Sequence SpinSequence();
  eng::Sequence Finish();
  float _spinSpeed = 0;
  bool _decelerating = false;
};

// The time of the world clock, kept for the whole run.
class TimeManager {
 public:
  static inline eng::DateTime CurrentDateTime = eng::DateTime::MinValue();
  // Fetches the world time into CurrentDateTime; a failed fetch leaves it as it was.
  static eng::Sequence GetWorldTime();
  // The date-time text of a world-clock answer; false when it has none.
  static bool ParseAnswer(const std::string& answer, eng::DateTime& out);
};

class SpinWheelCooldown : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> showSpinWheelBtn;
  eng::Ref<SpinWheel> spinWheelRef;

  void Start() override;
  void OnApplicationFocus(bool focused) override;
  eng::Sequence CheckCooldown();
  // The latest 20:00 at or before `now`.
  static eng::DateTime ResetMoment(const eng::DateTime& now);

  static void Register(eng::TypeRegistry& r);
};

}  // namespace ZolvoSauce
