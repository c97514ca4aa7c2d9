#pragma once
// Local date and time, and the device's general text form of it
// ("MM/dd/yyyy HH:mm:ss", short date then long time), which Parse reads back.
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

struct DateTime {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;

  static DateTime MinValue() { return {}; }
  static DateTime Now();  // local time of this device
  // Seconds since 0001-01-01 00:00:00, for comparisons and arithmetic.
  int64_t TotalSeconds() const;
  static DateTime FromTotalSeconds(int64_t s);
  DateTime AddSeconds(int64_t s) const { return FromTotalSeconds(TotalSeconds() + s); }
  DateTime Date() const { return {year, month, day, 0, 0, 0}; }

  std::string ToText() const;
  static bool Parse(std::string_view text, DateTime& out);
  // ISO 8601 as web services answer it ("2026-12-23T20:15:00.123+01:00"); an
  // offset, when present, is converted to this device's local time.
  static bool ParseIso(std::string_view text, DateTime& out);

  auto operator<=>(const DateTime& o) const { return TotalSeconds() <=> o.TotalSeconds(); }
  bool operator==(const DateTime& o) const { return TotalSeconds() == o.TotalSeconds(); }
};

}  // namespace eng
