#pragma once
// The consent screen: four panels in which the player accepts, reads more,
// and chooses whether ads may be personalised and analytics collected. The
// choices live in the consent record on "GDPRManager"; the kit's toggles
// write their flag into the record while they are switched.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/services/ConsentRecord.h"

namespace eng {
class Toggle;
}

// A toggle of the consent kit: shows one flag of the record and writes it
// (in memory) when switched. Before acceptance it starts from its own state,
// so the screen's defaults are what the player sees.
class ConsentToggle : public eng::Behaviour {
 public:
  enum class Flag : int { Age = 0, PersonalisedAds = 1, Analytics = 2 };
  Flag flag = Flag::Analytics;
  eng::Ref<eng::ConsentRecord> record;

  void Start() override;
  // Brings the toggle in line with the record.
  void Refresh();
  bool isOn() const;
  static void Register(eng::TypeRegistry& r);

 private:
  void Switched(bool on);
  bool* Target() const;
};

class Consent : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> persistantData;
  eng::Ref<eng::GameObject> firstWindow, secondWindow, thirdWindow, fourthWindow;
  eng::Ref<eng::GameObject> settings;
  eng::Ref<eng::GameObject> gdprCanvas;
  eng::Ref<eng::GameObject> toggleAge, togglePersonalisedAds, toggleAnalytics;
  eng::Ref<ConsentToggle> toggleControllerAge, toggleControllerPersonalisedAds, toggleControllerAnalytics;
  eng::Ref<eng::ConsentRecord> data;

  void Start() override;

  void ClickedPlay();
  void ClickIUnderstand();
  void ClickedMoreInfoFirstWindow();
  void ClickedMoreInfoSecondWindow();
  void ClickedBackSecondWindow();
  void FixSettings();
  void ClickOnSettings();
  void ClickOnSave();
  void ClickedPrivacyPolicy();

  static void Register(eng::TypeRegistry& r);
};

// Marks the consent kit's object; it has no behaviour of its own.
class GdprManager : public eng::Behaviour {
 public:
  static void Register(eng::TypeRegistry& r);
};
