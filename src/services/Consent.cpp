/*
 * Runs the consent panels around one shared ConsentRecord. A toggle writes its flag into the
 * record in memory as it is switched, and the Store calls follow only when the player plays,
 * confirms or saves. Consent::Start either skips the panels for an accepted record or opens the
 * first one, after which the click handlers swap panels. Refusing analytics adds the fourth panel
 * before acceptance is stored.
 */
#include "services/Consent.h"

#include "game/GameManager.h"
#include "game/SetActive.h"
#include "platform/core/Scene.h"
#include "platform/device/WebPage.h"
#include "platform/services/Services.h"
#include "platform/ui/Selectable.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"

namespace {
// Gives null both for an unset reference and for an object without a ConsentToggle, so callers
// need a single check.
ConsentToggle* ToggleOn(const eng::Ref<eng::GameObject>& g) {
  eng::GameObject* o = g.get();
  return o ? o->GetComponent<ConsentToggle>() : nullptr;
}
}  // namespace

// ---- ConsentToggle ----

bool* ConsentToggle::Target() const {
  // The result points into the record itself, so callers use it at once and do not keep it. Null
  // means there is nothing to read or write.
  eng::ConsentRecord* r = record.get();
  if (!r) return nullptr;
  switch (flag) {
    case Flag::PersonalisedAds:
      return &r->personalisedAds;
    case Flag::Analytics:
      return &r->analyticsOn;
    case Flag::Age:
      return nullptr;  // asked, but not kept
  }
  // Reached only when `flag` holds a number outside the three cases.
  return nullptr;
}

// Data flows one of two ways here: an accepted record sets the toggle, otherwise the toggle's own
// state is written into the record. A toggle shown on for Analytics thus makes `analyticsOn` true
// before the player touches it.
void ConsentToggle::Start() {
  // A record assigned beforehand wins; the lookup by name is only the fallback.
  if (!record)
    if (eng::GameObject* g = scene()->Find("GDPRManager")) record = g->GetComponent<eng::ConsentRecord>();
  eng::Toggle* t = gameObject()->GetComponent<eng::Toggle>();
  if (!t) return;
  Listen(t->valueChanged, &ConsentToggle::Switched);
  eng::ConsentRecord* r = record.get();
  // Without a record this takes the else branch, where Switched does nothing because Target
  // returns null.
  if (r && r->accepted)
    Refresh();
  else
    Switched(t->isOn());
}

void ConsentToggle::Refresh() {
  eng::Toggle* t = gameObject()->GetComponent<eng::Toggle>();
  // The value comes from the record, so a notification would only make Switched write it back.
  if (bool* b = Target(); b && t) t->SetIsOnWithoutNotify(*b);
}

// Reads the widget and not the record, so the answer does not depend on this component's Start
// having run. Consent::Start relies on that.
bool ConsentToggle::isOn() const {
  const eng::Toggle* t = gameObject()->GetComponent<eng::Toggle>();
  return t && t->isOn();
}

// The Age toggle also lands here, but it has no target and its state is dropped.
void ConsentToggle::Switched(bool on) {
  if (bool* b = Target()) *b = on;
}

void ConsentToggle::Register(eng::TypeRegistry& r) {
  // These numbers repeat the enum in the header. A new flag needs an entry here, one in the enum
  // and a case in Target.
  r.Enum<Flag>("ConsentFlag", {{"Age", 0}, {"PersonalisedAds", 1}, {"Analytics", 2}});
  r.Component<ConsentToggle>("ConsentToggle")
      .field("flag", &ConsentToggle::flag)
      .field("record", &ConsentToggle::record);
}

// ---- Consent ----

void Consent::Start() {
  // The screen is a template of its own; the record sits on the scene's "GDPRManager".
  if (!persistantData) persistantData = scene()->Find("GDPRManager");
  // If the object or its record is missing, `data` stays empty and the handlers that store choices
  // skip that part.
  if (eng::GameObject* p = persistantData.get()) data = p->GetComponent<eng::ConsentRecord>();
  toggleControllerAge = ToggleOn(toggleAge);
  toggleControllerPersonalisedAds = ToggleOn(togglePersonalisedAds);
  toggleControllerAnalytics = ToggleOn(toggleAnalytics);
  eng::ConsentRecord* d = data.get();
  // An accepted record bypasses the panels, so the ad choice is handed to the ads service here
  // without a click.
  if (d && d->accepted) {
    SetActive(firstWindow, false);
    eng::ServiceSet::Get().ads->SetConsent(d->personalisedAds);
    SetActive(gdprCanvas, false);
    SetActive(settings, true);
  } else {
    // The toggles sit on a hidden panel; their shown defaults are the first choices.
    if (d) {
      // A toggle copies its state in its own Start, which may not have run while its panel is
      // hidden. ClickedPlay reads the record and not the toggles, so the defaults have to be in it
      // by then.
      if (ConsentToggle* t = toggleControllerPersonalisedAds.get()) d->personalisedAds = t->isOn();
      if (ConsentToggle* t = toggleControllerAnalytics.get()) d->analyticsOn = t->isOn();
    }
    SetActive(firstWindow, true);
  }
}

// With analytics on, the screen closes and everything is stored. With analytics off, the fourth
// panel opens and nothing is stored until ClickIUnderstand.
void Consent::ClickedPlay() {
  eng::ConsentRecord* d = data.get();
  if (!d) return;
  const bool analytics = d->analyticsOn;
  if (analytics) {
    SetActive(firstWindow, false);
    SetActive(thirdWindow, false);
    SetActive(gdprCanvas, false);
    SetActive(settings, true);
    // Stored before InitializeGA is called below, so analytics starts with the choices already
    // recorded.
    d->StoreAccepted();
    d->StoreAnalytics(true);
    d->StorePersonalised(d->personalisedAds);
  } else {
    SetActive(gdprCanvas, true);
    SetActive(thirdWindow, false);
    SetActive(fourthWindow, true);
  }
  GameManager* gm = GameManager::_Ins();
  if (analytics && gm)
    if (AnalyticsManager* a = gm->_analyticsManager.get()) a->InitializeGA();
  // The banner is requested on both paths, even while the fourth panel is still open.
  if (gm)
    if (AdsManager* ads = gm->_adsManager.get()) ads->LoadBanner();
}

// Ends the path on which analytics was refused. The panels close even without a record; only the
// storing depends on one.
void Consent::ClickIUnderstand() {
  SetActive(fourthWindow, false);
  SetActive(gdprCanvas, false);
  SetActive(settings, true);
  eng::ConsentRecord* d = data.get();
  if (!d) return;
  d->StoreAccepted();
  d->StoreAnalytics(d->analyticsOn);
  d->StorePersonalised(d->personalisedAds);
}

void Consent::ClickedMoreInfoFirstWindow() {
  SetActive(firstWindow, false);
  SetActive(secondWindow, true);
}

void Consent::ClickedMoreInfoSecondWindow() {
  SetActive(secondWindow, false);
  SetActive(thirdWindow, true);
}

void Consent::ClickedBackSecondWindow() {
  SetActive(secondWindow, false);
  SetActive(firstWindow, true);
}

// Returns from the fourth panel to the toggles, so a refusal can still be changed before it is
// stored.
void Consent::FixSettings() {
  SetActive(fourthWindow, false);
  SetActive(thirdWindow, true);
}

void Consent::ClickOnSettings() {
  SetActive(gdprCanvas, true);
  SetActive(thirdWindow, true);
  // The toggles may have been left out of step with the record, so they are read back from it. Age
  // is left out because the record keeps no value for it.
  if (ConsentToggle* t = toggleControllerPersonalisedAds.get()) t->Refresh();
  if (ConsentToggle* t = toggleControllerAnalytics.get()) t->Refresh();
}

// Saving stores the choices but does not count as acceptance. A new player who turns analytics off
// and saves returns to the first panel, and pressing play there leads to the fourth.
void Consent::ClickOnSave() {
  SetActive(thirdWindow, false);
  eng::ConsentRecord* d = data.get();
  if (!d) return;
  // The choice event goes out whatever the analytics choice is.
  const bool personalised = d->personalisedAds;
  d->StorePersonalised(personalised);
  eng::ServiceSet::Get().analytics->NewDesignEvent(personalised ? "Player:Chose:Personalised"
                                                                : "Player:Chose:NonPersonalised");
  d->StoreAnalytics(d->analyticsOn);
  // Saving must not leave an empty screen: before acceptance the player is
  // back at the first panel to play; after it the screen closes.
  if (d->accepted)
    SetActive(gdprCanvas, false);
  else
    SetActive(firstWindow, true);
}

void Consent::ClickedPrivacyPolicy() { eng::OpenWebPage(eng::ServiceSet::Get().config.privacyPolicyUrl); }

// The toggle controllers and `data` are not registered, because Start fills them from the
// registered objects.
void Consent::Register(eng::TypeRegistry& r) {
  r.Component<Consent>("Consent")
      .field("persistantData", &Consent::persistantData)
      .field("firstWindow", &Consent::firstWindow)
      .field("secondWindow", &Consent::secondWindow)
      .field("thirdWindow", &Consent::thirdWindow)
      .field("fourthWindow", &Consent::fourthWindow)
      .field("settings", &Consent::settings)
      .field("gdprCanvas", &Consent::gdprCanvas)
      .field("toggleAge", &Consent::toggleAge)
      .field("togglePersonalisedAds", &Consent::togglePersonalisedAds)
      .field("toggleAnalytics", &Consent::toggleAnalytics)
      .method("ClickedPlay", &Consent::ClickedPlay)
      .method("ClickIUnderstand", &Consent::ClickIUnderstand)
      .method("ClickedMoreInfoFirstWindow", &Consent::ClickedMoreInfoFirstWindow)
      .method("ClickedMoreInfoSecondWindow", &Consent::ClickedMoreInfoSecondWindow)
      .method("ClickedBackSecondWindow", &Consent::ClickedBackSecondWindow)
      .method("FixSettings", &Consent::FixSettings)
      .method("ClickOnSettings", &Consent::ClickOnSettings)
      .method("ClickOnSave", &Consent::ClickOnSave)
      .method("ClickedPrivacyPolicy", &Consent::ClickedPrivacyPolicy);
}

void GdprManager::Register(eng::TypeRegistry& r) { r.Component<GdprManager>("GdprManager"); }
