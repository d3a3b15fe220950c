// Home folder, clock and the locale's long time text.
#include "platform/SysUtils.h"

#include <cstdlib>
#include <ctime>
#include <utility>

#include "platform/Text.h"

namespace platform {

namespace {

TClock& InstalledClock() {
  static TClock Clock;
  return Clock;
}

TTimeFormatter& InstalledFormatter() {
  static TTimeFormatter Formatter;
  return Formatter;
}

TDateTime SystemNow() {
  timespec Now{};
  clock_gettime(CLOCK_REALTIME, &Now);
  tm Local{};
  localtime_r(&Now.tv_sec, &Local);
  TDateTime Result;
  Result.Year = static_cast<std::uint16_t>(Local.tm_year + 1900);
  Result.Month = static_cast<std::uint16_t>(Local.tm_mon + 1);
  Result.Day = static_cast<std::uint16_t>(Local.tm_mday);
  Result.Hour = static_cast<std::uint16_t>(Local.tm_hour);
  Result.Minute = static_cast<std::uint16_t>(Local.tm_min);
  // A leap second shows as second 60; the fields keep 0..59.
  Result.Second = static_cast<std::uint16_t>(Local.tm_sec > 59 ? 59 : Local.tm_sec);
  Result.MilliSecond = static_cast<std::uint16_t>(Now.tv_nsec / 1000000);
  return Result;
}

// strftime "%X" under the C library's current LC_TIME. The text comes out in
// the locale's own 8-bit encoding (UTF-8 on today's Linux systems) and is
// handed on byte for byte: a pure-ASCII time text stays as it is, and any
// other characters reach the 8-bit line as the C library encoded them.
std::string SystemLongTimeText(const TDateTime& Time) {
  tm Fields{};
  Fields.tm_year = Time.Year - 1900;
  Fields.tm_mon = Time.Month > 0 ? Time.Month - 1 : 0;
  Fields.tm_mday = Time.Day > 0 ? Time.Day : 1;
  Fields.tm_hour = Time.Hour;
  Fields.tm_min = Time.Minute;
  Fields.tm_sec = Time.Second;
  Fields.tm_isdst = -1;
  // strftime returns 0 both for "buffer too small" and for an empty text;
  // grow a few times, then take the empty text as the answer.
  for (std::size_t Size = 64; Size <= 4096; Size *= 4) {
    std::string Buffer(Size, '\0');
    const std::size_t Length = std::strftime(Buffer.data(), Buffer.size(), "%X", &Fields);
    if (Length > 0) {
      Buffer.resize(Length);
      return Buffer;
    }
  }
  return {};
}

} // namespace

std::u16string GetHomeFolder() {
  const char* Home = std::getenv("HOME");
  return Home ? FromAnsi(Home) : std::u16string();
}

TDateTime Now() {
  const TClock& Clock = InstalledClock();
  return Clock ? Clock() : SystemNow();
}

void SetClock(TClock Clock) { InstalledClock() = std::move(Clock); }

std::string LongTimeText(const TDateTime& Time) {
  const TTimeFormatter& Formatter = InstalledFormatter();
  return Formatter ? Formatter(Time) : SystemLongTimeText(Time);
}

void SetLongTimeFormatter(TTimeFormatter Formatter) { InstalledFormatter() = std::move(Formatter); }

} // namespace platform
