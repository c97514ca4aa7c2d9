/*
 * Converts between calendar fields, a count of seconds since year 1, and two text forms.
 * Arithmetic goes through that count: DaysFromCivil turns a date into days and CivilFromDays turns
 * days back, both with years that begin in March. The two parsers read into a temporary, test it
 * with Valid and write it out only on success, so a failed parse leaves the caller's value alone.
 */
#include "platform/device/DateTime.h"

#include <cstdio>
#include <ctime>

namespace eng {

namespace {
// Days from 0001-01-01 (proleptic Gregorian) to the given civil date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as the end of the year before, which makes 29 February the last day
  // of a shifted year.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Months run from March = 0 to February = 11, and 153 days per five months reproduces their
  // lengths: 29 February gives (153 * 11 + 2) / 5 + 28 = 365, the last index of a leap year.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 306;  // days since 0000-03-01, shifted to 0001-01-01
}
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 306;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. On the last day of an era, 146096 - 100 + 4 -
  // 1 = 145999, which gives year 399 and not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}
bool Valid(const DateTime& t) {
  static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= days[t.month - 1] && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 &&
         t.second >= 0 && t.second < 60 &&
         !(t.month == 2 && t.day == 29 && !((t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0));
}
}  // namespace

int64_t DateTime::TotalSeconds() const {
  const int64_t days = DaysFromCivil(year, month, day) - DaysFromCivil(1, 1, 1);
  return days * 86400 + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::FromTotalSeconds(int64_t s) {
  DateTime t;
  int64_t days = s / 86400;
  int64_t rest = s % 86400;
  // Division truncates toward zero, so a negative count needs a borrow: -1 becomes day -1 with
  // 86399 seconds, 23:59:59 of the day before.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  CivilFromDays(days + DaysFromCivil(1, 1, 1), t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

DateTime DateTime::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string DateTime::ToText() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", month, day, year, hour, minute, second);
  return buf;
}

bool DateTime::Parse(std::string_view text, DateTime& out) {
  DateTime t;
  char tail = 0;
  const std::string s(text);
  // A count of 6 means %c found nothing after the seconds; a trailing character makes it 7 and the
  // text is refused.
  if (std::sscanf(s.c_str(), "%d/%d/%d %d:%d:%d%c", &t.month, &t.day, &t.year, &t.hour, &t.minute, &t.second,
                  &tail) != 6 ||
      !Valid(t))
    return false;
  out = t;
  return true;
}

bool DateTime::ParseIso(std::string_view text, DateTime& out) {
  const std::string s(text);
  DateTime t;
  int consumed = 0;
  if (std::sscanf(s.c_str(), "%d-%d-%dT%d:%d%n", &t.year, &t.month, &t.day, &t.hour, &t.minute, &consumed) <
      5)
    return false;
  // %n stored how far the scan got, 16 for "2026-12-23T20:15". Seconds and zone are optional from
  // here, and a fraction is dropped, not rounded.
  size_t i = static_cast<size_t>(consumed);
  if (i < s.size() && s[i] == ':') {
    int sec = 0, n = 0;
    if (std::sscanf(s.c_str() + i, ":%d%n", &sec, &n) != 1) return false;
    t.second = sec;
    i += static_cast<size_t>(n);
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  }
  if (!Valid(t)) return false;
  if (i < s.size() && (s[i] == 'Z' || s[i] == '+' || s[i] == '-')) {
    int offset = 0;
    if (s[i] != 'Z') {
      int oh = 0, om = 0;
      if (std::sscanf(s.c_str() + i + 1, "%d:%d", &oh, &om) < 1) return false;
      // Real zones lie within 14 hours of UTC; anything else is a broken answer.
      if (oh < 0 || oh > 18 || om < 0 || om > 59) return false;
      // East of UTC is positive and gets subtracted below: 20:15+01:00 has offset 3600 and becomes
      // 19:15 UTC.
      offset = (oh * 60 + om) * 60 * (s[i] == '-' ? -1 : 1);
    }
    // To UTC, then to local time through the C library.
    const int64_t utc = t.TotalSeconds() - offset;
    const int64_t epoch = DateTime{1970, 1, 1, 0, 0, 0}.TotalSeconds();
    const std::time_t tt = static_cast<std::time_t>(utc - epoch);
    std::tm tm{};
    if (!localtime_r(&tt, &tm)) return false;
    t = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    // A time near the ends of the calendar can leave it in the shift.
    if (!Valid(t)) return false;
  }
  out = t;
  return true;
}

}  // namespace eng
