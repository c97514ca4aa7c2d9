// Local date-time text round trips and web-service time stamps.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/device/DateTime.h"

namespace {

// Checks date-time values as text, in arithmetic and as read from ISO time stamps. Parsing reports
// success through its return value and writes the result to its second argument, so most checks
// parse and then compare whole values.
TEST(DateTimeTest, TextRoundTripsAndBadTextIsRefused) {
  const eng::DateTime t{2026, 12, 23, 20, 5, 9};
  EXPECT_EQ(t.ToText(), "12/23/2026 20:05:09");
  eng::DateTime back;
  ASSERT_TRUE(eng::DateTime::Parse(t.ToText(), back));
  EXPECT_EQ(back, t);
  // Each row breaks one rule: no text, no date, month 13, 29 February in a common year, hour 24,
  // and text left over after a valid time.
  for (const char* bad : {"", "yesterday", "13/01/2026 10:00:00", "02/29/2025 10:00:00",
                          "12/23/2026 24:00:00", "12/23/2026 20:05:09 extra"})
    EXPECT_FALSE(eng::DateTime::Parse(bad, back)) << bad;
  EXPECT_TRUE(eng::DateTime::Parse("02/29/2024 10:00:00", back));
}

TEST(DateTimeTest, ArithmeticAcrossMonthsAndYears) {
  const eng::DateTime t{2026, 12, 31, 23, 59, 59};
  EXPECT_EQ(t.AddSeconds(1), (eng::DateTime{2027, 1, 1, 0, 0, 0}));
  // 86400 seconds are one day, and 2024 is a leap year, so the day before 1 March is 29 February.
  EXPECT_EQ((eng::DateTime{2024, 3, 1, 0, 0, 0}).AddSeconds(-86400), (eng::DateTime{2024, 2, 29, 0, 0, 0}));
  EXPECT_LT(eng::DateTime::MinValue(), t);
}

TEST(DateTimeTest, IsoTimesWithOffsetsBecomeLocalTime) {
  // Pins local time to UTC, so the +01:00 stamp must come out one hour earlier, 19:15:30, on any
  // machine. The fraction of a second is dropped.
  setenv("TZ", "UTC", 1);
  eng::DateTime t;
  ASSERT_TRUE(eng::DateTime::ParseIso("2026-12-23T20:15:30.1234567+01:00", t));
  EXPECT_EQ(t, (eng::DateTime{2026, 12, 23, 19, 15, 30}));
  ASSERT_TRUE(eng::DateTime::ParseIso("2026-12-23T20:15", t));  // no offset: taken as local
  EXPECT_EQ(t, (eng::DateTime{2026, 12, 23, 20, 15, 0}));
  EXPECT_FALSE(eng::DateTime::ParseIso("not a time", t));
  // A broken answer is refused whole, never a date that does not exist.
  for (const char* bad :
       {"2026-12-23T20:15:30+99999999999:00", "2026-12-23T20:15:30-2147483647", "2026-12-23T20:15:30+01:75",
        "9999-12-31T23:59:59-14:00", "0001-01-01T00:00:00+14:00"}) {
    // A known value set before each parse shows that a refusal leaves the output untouched. The
    // last two rows are valid as written but leave the years 1 to 9999 once the offset is applied.
    t = eng::DateTime{2000, 1, 1, 0, 0, 0};
    EXPECT_FALSE(eng::DateTime::ParseIso(bad, t)) << bad;
    EXPECT_EQ(t, (eng::DateTime{2000, 1, 1, 0, 0, 0})) << bad;
  }
  unsetenv("TZ");
}

}  // namespace
