// Fixed-point number text, the same in every locale.
//
// The magnitude is first taken to 18 significant decimal digits
// (std::to_chars in scientific form with 17 digits after the point, which
// rounds the exact binary value correctly). All further rounding works on
// that digit string: digits past the last one kept are dropped, and the last
// kept digit goes up by one, with carry, when the first dropped digit is 5 or
// more, so halves go away from zero. No printf, no streams: the C locale
// (which the toolkit sets from the environment) never touches the text.
#include "platform/SysUtils.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

constexpr int kSignificantDigits = 18;
// Digits of the exponent form: one before the point and 14 after it, as the
// classic 15-digit extended exponent format shows them.
constexpr int kExponentDigits = 15;
constexpr double kLargestFixed = 6.6e35;
constexpr double kSmallestFixed = 1e-35;

// The 18 significant digits of a finite, positive value and its decimal
// exponent: Value == 0.D1D2...D18 * 10^(Exponent + 1).
struct TDigits {
  std::string Digits;
  int Exponent = 0;
};

TDigits SignificantDigits(double Magnitude) {
  char Buffer[64];
  const auto Result =
      std::to_chars(Buffer, Buffer + sizeof Buffer, Magnitude, std::chars_format::scientific, kSignificantDigits - 1);
  const std::string_view Text(Buffer, static_cast<std::size_t>(Result.ptr - Buffer));
  // Text is "d.ddddddddddddddddde+XX".
  TDigits Out;
  const std::size_t E = Text.find('e');
  Out.Digits.reserve(kSignificantDigits);
  for (std::size_t I = 0; I < E; ++I)
    if (Text[I] != '.') Out.Digits += Text[I];
  std::string_view ExponentText = Text.substr(E + 1);
  if (!ExponentText.empty() && ExponentText.front() == '+') ExponentText.remove_prefix(1);
  std::from_chars(ExponentText.data(), ExponentText.data() + ExponentText.size(), Out.Exponent);
  return Out;
}

// Adds one to a string of decimal digits; true when the carry ran off the
// front (all nines became zeros).
bool Increment(std::string& Digits) {
  for (auto It = Digits.rbegin(); It != Digits.rend(); ++It) {
    if (*It != '9') {
      ++*It;
      return false;
    }
    *It = '0';
  }
  return true;
}

std::string PadLeft(std::string Text, int Width) {
  if (Width > 0 && Text.size() < static_cast<std::size_t>(Width))
    Text.insert(0, static_cast<std::size_t>(Width) - Text.size(), ' ');
  return Text;
}

// Fixed-point digits of a positive magnitude with Decimals digits after the
// point, rounded half away from zero on the 18-digit string.
std::string FixedDigits(double Magnitude, int Decimals) {
  std::string Scaled; // Magnitude * 10^Decimals, as a whole number
  if (Magnitude != 0.0) {
    const TDigits D = SignificantDigits(Magnitude);
    // How many of the significant digits lie left of the rounding point.
    const int Kept = D.Exponent + 1 + Decimals;
    if (Kept >= kSignificantDigits) {
      Scaled = D.Digits;
      Scaled.append(static_cast<std::size_t>(Kept - kSignificantDigits), '0');
    } else if (Kept > 0) {
      Scaled = D.Digits.substr(0, static_cast<std::size_t>(Kept));
      if (D.Digits[static_cast<std::size_t>(Kept)] >= '5' && Increment(Scaled)) Scaled.insert(0, 1, '1');
    } else if (Kept == 0 && D.Digits[0] >= '5') {
      Scaled.push_back('1');
    }
  }
  // At least one digit before the point, no leading zeros beyond that.
  const std::size_t FirstNonZero = Scaled.find_first_not_of('0');
  Scaled.erase(0, FirstNonZero == std::string::npos ? Scaled.size() : FirstNonZero);
  const auto Needed = static_cast<std::size_t>(Decimals) + 1;
  if (Scaled.size() < Needed) Scaled.insert(0, Needed - Scaled.size(), '0');
  if (Decimals > 0) Scaled.insert(Scaled.size() - static_cast<std::size_t>(Decimals), 1, '.');
  return Scaled;
}

// Exponent form: "-" or a space, one digit, ".", 14 digits, "E", the
// exponent's sign and four exponent digits ("-1.23450000000000E+0040").
std::string ExponentText(double Magnitude, bool Negative) {
  TDigits D = SignificantDigits(Magnitude);
  std::string Digits = D.Digits.substr(0, kExponentDigits);
  if (D.Digits[kExponentDigits] >= '5' && Increment(Digits)) {
    Digits.insert(0, 1, '1');
    Digits.pop_back();
    ++D.Exponent;
  }
  std::string Text(1, Negative ? '-' : ' ');
  Text += Digits[0];
  Text += '.';
  Text.append(Digits, 1);
  Text += 'E';
  Text += D.Exponent < 0 ? '-' : '+';
  char Exponent[8];
  const auto End = std::to_chars(Exponent, Exponent + sizeof Exponent, std::abs(D.Exponent)).ptr;
  const auto Length = static_cast<std::size_t>(End - Exponent);
  Text.append(Length < 4 ? 4 - Length : 0, '0');
  Text.append(Exponent, Length);
  return Text;
}

} // namespace

std::string FixedPointText(double X, int Width, int Decimals) {
  if (std::isnan(X)) return PadLeft("Nan", Width);
  if (std::isinf(X)) return PadLeft(X > 0 ? "+Inf" : "-Inf", Width);
  if (Decimals < 0) Decimals = 0;
  const bool Negative = X < 0.0;
  const double Magnitude = std::fabs(X);
  if (Magnitude > kLargestFixed || (Magnitude != 0.0 && Magnitude < kSmallestFixed))
    return PadLeft(ExponentText(Magnitude, Negative), Width);
  std::string Text = FixedDigits(Magnitude, Decimals);
  if (Negative) Text.insert(0, 1, '-');
  return PadLeft(std::move(Text), Width);
}

} // namespace platform
