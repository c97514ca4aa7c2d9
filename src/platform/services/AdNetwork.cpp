/*
 * Simulates an ad network in memory, recording its activity in the event log. Interstitials have
 * to be loaded before they are shown, while a rewarded video needs only to be available. Both
 * kinds share one slot for the ad on screen, so a second cannot start until the first is closed.
 * Tick ages that ad and Close ends it, which is when the closing callbacks and any reward are
 * sent. Callbacks run inside the call that causes them, so listeners have to subscribe beforehand.
 */
#include "platform/services/AdNetwork.h"

#include "platform/services/EventLog.h"

namespace eng {

namespace {
void Record(const std::string& event, nlohmann::json fields = nlohmann::json::object()) {
  EventLog::Get().Write("ads", event, std::move(fields));
}
}  // namespace

// Members that are absent keep the value `out` already had. Values are stored as they are read, so
// a failure can leave `out` partly changed; pass a scratch object if that matters. closeByItself
// is not read from the configuration.
bool AdNetwork::ParseSettings(const nlohmann::json& ads, Settings& out, std::string& error) {
  if (!ads.is_object()) {
    error = "\"ads\" must be an object";
    return false;
  }
  auto flag = [&](const char* name, bool& into) {
    if (!ads.contains(name)) return true;
    if (!ads[name].is_boolean()) {
      error = std::string("\"ads.") + name + "\" must be true or false";
      return false;
    }
    into = ads[name].get<bool>();
    return true;
  };
  if (!flag("rewardedAvailable", out.rewardedAvailable) ||
      !flag("interstitialAvailable", out.interstitialAvailable))
    return false;
  if (ads.contains("rewardedOutcome")) {
    const nlohmann::json& o = ads["rewardedOutcome"];
    // A value that is not a string matches none of the names and ends in the same error as an
    // unknown one.
    const std::string s = o.is_string() ? o.get<std::string>() : "";
    if (s == "rewarded")
      out.rewardedOutcome = Outcome::Rewarded;
    else if (s == "closed")
      out.rewardedOutcome = Outcome::Closed;
    else if (s == "failed")
      out.rewardedOutcome = Outcome::Failed;
    else {
      error = "\"ads.rewardedOutcome\" must be \"rewarded\", \"closed\" or \"failed\"";
      return false;
    }
  }
  if (ads.contains("seconds")) {
    const nlohmann::json& s = ads["seconds"];
    if (!s.is_number() || s.get<double>() < 0 || s.get<double>() > 120) {
      error = "\"ads.seconds\" must be a number from 0 to 120";
      return false;
    }
    out.seconds = s.get<float>();
  }
  return true;
}

void AdNetwork::Init(const std::string& appKey) {
  // The key identifies the app to a real network; it is not written anywhere.
  Record("init", {{"appKeySet", !appKey.empty()}});
}

void AdNetwork::SetConsent(bool personalised) { Record("consent", {{"personalised", personalised}}); }

void AdNetwork::SetAdaptersDebug(bool on) { Record("adaptersDebug", {{"on", on}}); }

// The local network has no adapters to check; the request is still recorded.
void AdNetwork::ValidateIntegration() { Record("validateIntegration"); }

void AdNetwork::OnApplicationPause(bool paused) { Record("applicationPause", {{"paused", paused}}); }

// The answer arrives before the call returns: either the load-failed or the ready callback has run
// by then.
void AdNetwork::LoadInterstitial() {
  Record("request", {{"kind", "interstitial"}});
  if (!settings_.interstitialAvailable) {
    InterstitialAdLoadFailedEvent.Invoke("no fill");
    return;
  }
  interstitialLoaded_ = true;
  InterstitialAdReadyEvent.Invoke();
}

void AdNetwork::ShowInterstitial() {
  // A request while another ad is on screen is dropped without a callback or a log line.
  if (showing_) return;
  if (!interstitialLoaded_) {
    Record("showFailed", {{"kind", "interstitial"}});
    InterstitialAdShowFailedEvent.Invoke("not ready");
    return;
  }
  // One load pays for one show. Clearing the flag before the callbacks lets a listener load the
  // next interstitial from within them without losing it.
  interstitialLoaded_ = false;
  showing_ = Showing{false, "", settings_.seconds, 0};
  Record("show", {{"kind", "interstitial"}, {"seconds", settings_.seconds}});
  InterstitialAdOpenedEvent.Invoke();
  InterstitialAdShowSucceededEvent.Invoke();
}

void AdNetwork::LoadBanner() {
  bannerLoaded_ = true;
  Record("request", {{"kind", "banner"}, {"size", "BANNER"}, {"position", "BOTTOM"}});
}

// Loads on demand. Repeated calls record the show once, because bannerShown_ stays set.
void AdNetwork::DisplayBanner() {
  if (!bannerLoaded_) LoadBanner();
  if (!bannerShown_) Record("show", {{"kind", "banner"}});
  bannerShown_ = true;
}

// The request is logged even when another ad blocks it. An outcome of Failed is dealt with here,
// before anything opens, so it sends only the show-failed callback and never occupies the slot.
void AdNetwork::ShowRewardedVideo(const std::string& placement) {
  Record("request", {{"kind", "rewarded"}, {"placement", placement}});
  if (showing_) return;
  if (!settings_.rewardedAvailable || settings_.rewardedOutcome == Outcome::Failed) {
    Record("outcome", {{"kind", "rewarded"}, {"placement", placement}, {"result", "showFailed"}});
    RewardedVideoAdShowFailedEvent.Invoke("no video to show");
    return;
  }
  showing_ = Showing{true, placement, settings_.seconds, 0};
  Record("show", {{"kind", "rewarded"}, {"placement", placement}, {"seconds", settings_.seconds}});
  RewardedVideoAdOpenedEvent.Invoke();
  RewardedVideoAdStartedEvent.Invoke();
}

// With seconds at 3 and ticks of 1, the third tick brings elapsed to 3 and closes the ad, provided
// closeByItself is set. Otherwise it stays until Close is called.
void AdNetwork::Tick(float realSeconds) {
  if (!showing_) return;
  showing_->elapsed += realSeconds;
  if (settings_.closeByItself && showing_->canClose()) Close();
}

bool AdNetwork::Close() {
  if (!showing_ || !showing_->canClose()) return false;
  // Copied and cleared before any callback, so a listener sees no ad on screen and may start
  // another, while the details of the finished one stay valid here.
  const Showing ad = *showing_;
  showing_.reset();
  if (!ad.rewarded) {
    Record("outcome", {{"kind", "interstitial"}, {"result", "closed"}});
    InterstitialAdClosedEvent.Invoke();
    return true;
  }
  // Listeners get ended, then the reward if there is one, then closed. The outcome is taken from
  // the settings at this moment, not from when the video started.
  RewardedVideoAdEndedEvent.Invoke();
  const bool rewarded = settings_.rewardedOutcome == Outcome::Rewarded;
  Record("outcome",
         {{"kind", "rewarded"}, {"placement", ad.placement}, {"result", rewarded ? "rewarded" : "closed"}});
  if (rewarded) RewardedVideoAdRewardedEvent.Invoke(ad.placement);
  RewardedVideoAdClosedEvent.Invoke();
  return true;
}

}  // namespace eng
