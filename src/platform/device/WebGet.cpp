/*
 * Runs one HTTP GET on a detached worker thread, and builds a world-clock answer from the system
 * clock. The constructor fills a shared State and starts Fetch, which does the blocking transfer
 * and stores the outcome there while the owner polls done(). The worker writes its results first
 * and sets finished last, so text and error may be read once done() is true and not before.
 */
#include "platform/device/WebGet.h"

#include <curl/curl.h>

#include <atomic>
#include <ctime>
#include <mutex>
#include <thread>

namespace eng {

struct WebGet::State {
  std::string url;
  long connectMs = 0, totalMs = 0;
  // Set last by whoever completes the request. The fields below are plain, not atomic, and rely on
  // this order.
  std::atomic<bool> finished{false};
  bool ok = false;
  std::string text, error;
};

namespace {

size_t Append(char* data, size_t size, size_t count, void* user) {
  auto* out = static_cast<std::string*>(user);
  // A world-clock answer is small; a huge one is cut off rather than kept.
  constexpr size_t kLimit = 1 << 20;
  const size_t n = size * count;
  // Returning fewer bytes than were offered makes libcurl abort the transfer, so an answer past 1
  // MiB ends as an error, not as a short success.
  if (out->size() + n > kLimit) return 0;
  out->append(data, n);
  return n;
}

void Fetch(WebGet::State* s);

std::once_flag curlInit;

}  // namespace

WebGet::WebGet(std::string url, long connectTimeoutMs, long totalTimeoutMs)
    : state_(std::make_shared<State>()) {
  state_->url = std::move(url);
  state_->connectMs = connectTimeoutMs;
  state_->totalMs = totalTimeoutMs;
  if (state_->url.rfind("http://", 0) != 0 && state_->url.rfind("https://", 0) != 0) {
    state_->error = "not an http(s) address: " + state_->url;
    // No worker starts for a refused address: done() is true at once and ok() stays false.
    state_->finished = true;
    return;
  }
  // The global set-up must happen once, before a worker uses a curl handle.
  std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  // The worker keeps the state alive: a request dropped mid-way (a scene
  // load) must not make the main thread wait for its time-out.
  std::shared_ptr<State> s = state_;
  std::thread([s] { Fetch(s.get()); }).detach();
}

WebGet::~WebGet() = default;

bool WebGet::done() const { return state_->finished; }
bool WebGet::ok() const { return state_->finished && state_->ok; }
const std::string& WebGet::text() const { return state_->text; }
const std::string& WebGet::error() const { return state_->error; }

namespace {
void Fetch(WebGet::State* s) {
  CURL* curl = curl_easy_init();
  if (!curl) {
    s->error = "the web client could not start";
    s->finished = true;
    return;
  }
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, s->url.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, s->connectMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, s->totalMs);
  // Keeps libcurl from using signals for time-outs, which does not work reliably with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  // Redirects stay on the web: no file:// or other schemes.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  if (rc != CURLE_OK)
    s->error = curl_easy_strerror(rc);
  else if (status != 200)
    s->error = "the server answered " + std::to_string(status);
  s->ok = rc == CURLE_OK && status == 200;
  s->text = std::move(body);
  s->finished = true;
}
}  // namespace

std::string LocalWorldClockAnswer() {
  // US Eastern time: UTC-5, or UTC-4 from the second Sunday of March to the
  // first Sunday of November (at 2:00 local time).
  const std::time_t now = std::time(nullptr);
  auto eastern = [](std::time_t t, int offsetHours) {
    t += offsetHours * 3600;
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
  };
  std::tm tm = eastern(now, -5);
  auto nthSunday = [](int year, int month, int n) {
    std::tm first{};
    first.tm_year = year - 1900;
    first.tm_mon = month - 1;
    first.tm_mday = 1;
    first.tm_hour = 12;
    timegm(&first);
    // timegm has filled in the weekday of the 1st (Sunday = 0). In March 2025 that is a Saturday,
    // so the second Sunday is 1 + 1 + 7 = 9.
    return 1 + (7 - first.tm_wday) % 7 + 7 * (n - 1);
  };
  const int year = tm.tm_year + 1900, month = tm.tm_mon + 1, day = tm.tm_mday;
  const int marchStart = nthSunday(year, 3, 2), novEnd = nthSunday(year, 11, 1);
  // tm is still in standard time here. The change back at 2:00 daylight time is 1:00 standard
  // time, hence tm_hour < 1 in November against tm_hour >= 2 in March.
  const bool summer = (month > 3 && month < 11) ||
                      (month == 3 && (day > marchStart || (day == marchStart && tm.tm_hour >= 2))) ||
                      (month == 11 && (day < novEnd || (day == novEnd && tm.tm_hour < 1)));
  // Computed again rather than adding an hour to the field, so that 23:30 rolls over into the next
  // day.
  if (summer) tm = eastern(now, -4);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M", &tm);
  const std::string offset = summer ? "-04:00" : "-05:00";
  return std::string("{\"$id\":\"1\",\"currentDateTime\":\"") + when + offset + "\",\"utcOffset\":\"" +
         offset + ":00\",\"isDayLightSavingsTime\":" + (summer ? "true" : "false") +
         ",\"timeZoneName\":\"Eastern " + (summer ? "Daylight" : "Standard") +
         " Time\",\"serviceResponse\":null}";
}

}  // namespace eng
