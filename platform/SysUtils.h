// Run-time services of the window unit: home folder, clock, locale time
// text and the fixed-point number text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// The value of HOME, unchanged; empty when HOME is not set.
std::u16string GetHomeFolder();

// A local date and time split into its fields.
struct TDateTime {
  std::uint16_t Year = 0, Month = 0, Day = 0;
  std::uint16_t Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
};

// The current local date and time. Tests may replace the clock.
TDateTime Now();
using TClock = std::function<TDateTime()>;
// Installs a clock (an empty function restores the system clock).
void SetClock(TClock Clock);

// The locale's long time text of a time, as 8-bit text: strftime "%X" under
// the user's LC_TIME (the program takes its locale from the environment at
// start-up). Tests may replace the formatter.
std::string LongTimeText(const TDateTime& Time);
using TTimeFormatter = std::function<std::string(const TDateTime&)>;
void SetLongTimeFormatter(TTimeFormatter Formatter);

// Fixed-point text of X with exactly Decimals digits after "." (no point when
// Decimals is 0) and at least Width characters, filled on the left with
// spaces. Halves round away from zero after rounding the magnitude to 18
// significant digits; a value below zero keeps its "-" even when it rounds to
// zero. NaN gives "Nan", the infinities "+Inf" and "-Inf". Magnitudes above
// 6.6e35 or below 1e-35 (and not zero) use an exponent form.
std::string FixedPointText(double X, int Width, int Decimals);

} // namespace platform
