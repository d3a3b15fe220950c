/*
 * Tests the platform layer's home-folder lookup, its clock and its long-time text. Each test
 * changes process-wide state (HOME, TZ, the C library's LC_TIME locale, the injected clock or the
 * injected formatter) and puts it back before it ends, because later tests in the same process
 * read that state. Passing an empty function to SetClock or SetLongTimeFormatter goes back to the
 * system source.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/SysUtils.h"

namespace {

// Sets or unsets HOME for one test and puts the old value back.
class HomeGuard {
public:
  // An unset HOME leaves FSaved empty, which is how the destructor tells unset from set to the
  // empty string, a case the table below uses.
  HomeGuard() {
    if (const char* Home = std::getenv("HOME")) FSaved = Home;
  }
  ~HomeGuard() {
    if (FSaved) setenv("HOME", FSaved->c_str(), 1);
    else unsetenv("HOME");
  }

private:
  std::optional<std::string> FSaved;
};

struct HomeCase {
  const char* Home; // nullptr: unset
  std::u16string Expected;
};

// A trailing slash is kept, an empty or unset HOME gives an empty name, and the UTF-8 bytes C3 B6
// come back as the single UTF-16 unit U+00F6.
TEST(GetHomeFolder, IsHomeUnchanged) {
  const HomeCase Cases[] = {
      {"/home/ann", u"/home/ann"},
      {"/home/ann/", u"/home/ann/"},
      {"", u""},
      {"/home/j\xC3\xB6rg", u"/home/j\u00F6rg"},
      {nullptr, u""},
  };
  HomeGuard Guard;
  for (const HomeCase& C : Cases) {
    if (C.Home) setenv("HOME", C.Home, 1);
    else unsetenv("HOME");
    EXPECT_EQ(platform::GetHomeFolder(), C.Expected) << (C.Home ? C.Home : "(unset)");
  }
}

bool SameFields(const platform::TDateTime& A, const platform::TDateTime& B) {
  return A.Year == B.Year && A.Month == B.Month && A.Day == B.Day && A.Hour == B.Hour && A.Minute == B.Minute &&
         A.Second == B.Second && A.MilliSecond == B.MilliSecond;
}

TEST(Now, UsesTheInjectedClockUntilRestored) {
  // The 250 milliseconds show that Now hands back the injected value whole, not just to the
  // second.
  const platform::TDateTime Fixed{2025, 3, 3, 14, 5, 9, 250};
  platform::SetClock([&] { return Fixed; });
  EXPECT_TRUE(SameFields(platform::Now(), Fixed));
  // With the system clock back in place, only ranges can be checked.
  platform::SetClock({});
  const platform::TDateTime System = platform::Now();
  EXPECT_GE(System.Year, 2024);
  EXPECT_GE(System.Month, 1);
  EXPECT_LE(System.Month, 12);
  EXPECT_GE(System.Day, 1);
  EXPECT_LE(System.Day, 31);
  EXPECT_LE(System.Hour, 23);
  EXPECT_LE(System.Minute, 59);
  EXPECT_LE(System.Second, 59);
  EXPECT_LE(System.MilliSecond, 999);
}

// The system clock splits local time: with TZ fixed to UTC+0 the fields are
// those of gmtime for the same second.
TEST(Now, SplitsTheLocalTime) {
  const char* OldTz = std::getenv("TZ");
  const std::optional<std::string> Saved = OldTz ? std::optional<std::string>(OldTz) : std::nullopt;
  // tzset must follow each change of TZ for the split into local time to see it; the same pair
  // runs again after TZ is restored.
  setenv("TZ", "UTC0", 1);
  tzset();
  platform::SetClock({});
  // Read before Now, so both fall on the same day except within the last minute before midnight,
  // the case skipped below.
  const time_t Before = time(nullptr);
  const platform::TDateTime T = platform::Now();
  tm Utc{};
  gmtime_r(&Before, &Utc);
  if (Saved) setenv("TZ", Saved->c_str(), 1);
  else unsetenv("TZ");
  tzset();
  // Same day unless the test straddles midnight, so check the date only.
  if (Utc.tm_hour == 23 && Utc.tm_min == 59) GTEST_SKIP() << "too close to midnight";
  EXPECT_EQ(T.Year, Utc.tm_year + 1900);
  EXPECT_EQ(T.Month, Utc.tm_mon + 1);
  EXPECT_EQ(T.Day, Utc.tm_mday);
}

TEST(LongTimeText, UsesTheCLibraryLocale) {
  const std::string Saved = std::setlocale(LC_TIME, nullptr);
  platform::SetLongTimeFormatter({});
  const platform::TDateTime Time{2025, 3, 3, 14, 5, 9, 0};
  struct Case {
    const char* Locale;
    const char* Expected;
  };
  // A locale the C library lacks is skipped; those present all give the 24-hour form.
  for (const Case& C : {Case{"C", "14:05:09"}, Case{"POSIX", "14:05:09"}, Case{"C.UTF-8", "14:05:09"}}) {
    if (!std::setlocale(LC_TIME, C.Locale)) continue;
    EXPECT_EQ(platform::LongTimeText(Time), C.Expected) << C.Locale;
  }
  ASSERT_NE(std::setlocale(LC_TIME, "C"), nullptr);
  EXPECT_EQ(platform::LongTimeText({2025, 12, 31, 0, 0, 0, 0}), "00:00:00");
  std::setlocale(LC_TIME, Saved.c_str());
}

TEST(LongTimeText, UsesTheInjectedFormatterUntilRestored) {
  const std::string Saved = std::setlocale(LC_TIME, nullptr);
  std::setlocale(LC_TIME, "C");
  platform::SetLongTimeFormatter([](const platform::TDateTime& T) { return std::to_string(T.Hour) + " PM"; });
  // The injected formatter decides the text whatever LC_TIME says; once it is removed, the same
  // time gives the zero-filled "02:05:09".
  EXPECT_EQ(platform::LongTimeText({2025, 3, 3, 2, 5, 9, 0}), "2 PM");
  platform::SetLongTimeFormatter({});
  EXPECT_EQ(platform::LongTimeText({2025, 3, 3, 2, 5, 9, 0}), "02:05:09");
  std::setlocale(LC_TIME, Saved.c_str());
}

} // namespace
