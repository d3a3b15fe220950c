#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "platform/SysUtils.h"

namespace {

struct FixedCase {
  double X;
  int Width;
  int Decimals;
  const char* Expected;
};

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const FixedCase kCases[] = {
    // Halves go away from zero.
    {22.5, 0, 0, "23"},
    {0.25, 0, 1, "0.3"},
    {-2.5, 0, 0, "-3"},
    {9.5, 2, 0, "10"},
    {67.4655, 2, 1, "67.5"},
    // Rounding works on the 18 significant digits of the binary value:
    // 0.15 is 0.149999999999999994..., 2.675 is 2.67499999999999982...
    {0.15, 2, 1, "0.1"},
    {2.675, 1, 2, "2.67"},
    // Whole numbers past 18 digits: 2^60 = 1152921504606846976.
    {1152921504606846976.0, 1, 0, "1152921504606846980"},
    // Carry through every digit.
    {9.96, 1, 1, "10.0"},
    {999.9999, 1, 2, "1000.00"},
    // Signs: "-" for every value below zero, none for zero.
    {-0.04, 0, 1, "-0.0"},
    {-3.0, 2, 0, "-3"},
    {0.0, 2, 1, "0.0"},
    {-0.0, 2, 1, "0.0"},
    {-20600.0, 2, 1, "-20600.0"},
    // At least one digit before the point.
    {0.5, 0, 1, "0.5"},
    {0.04, 0, 1, "0.0"},
    {0.05, 0, 1, "0.1"},
    {0.0, 1, 5, "0.00000"},
    {0.0, 2, 3, "0.000"},
    {0.0, 1, 0, "0"},
    // Width fills on the left and never cuts.
    {7.0, 2, 0, " 7"},
    {0.0, 2, 0, " 0"},
    {1013.0, 2, 1, "1013.0"},
    {-1.5, 8, 2, "   -1.50"},
    // Special values.
    {kNan, 0, 1, "Nan"},
    {kNan, 5, 1, "  Nan"},
    {kInf, 0, 1, "+Inf"},
    {-kInf, 6, 1, "  -Inf"},
    // Edges of the fixed form and the exponent form beyond them.
    {6.6e35, 1, 0, "660000000000000031000000000000000000"},
    {1e-35, 1, 1, "0.0"},
    {1e36, 1, 1, " 1.00000000000000E+0036"},
    {-1.2345e40, 1, 2, "-1.23450000000000E+0040"},
    {2.5e-40, 1, 1, " 2.50000000000000E-0040"},
    {9.999999999999996e40, 1, 1, " 1.00000000000000E+0041"},
    {-1e300, 30, 1, "       -1.00000000000000E+0300"},
};

TEST(FixedPointText, MatchesTable) {
  for (const FixedCase& C : kCases) {
    EXPECT_EQ(platform::FixedPointText(C.X, C.Width, C.Decimals), C.Expected)
        << "x=" << C.X << " width=" << C.Width << " decimals=" << C.Decimals;
  }
}

// The decimal separator stays "." whatever the C library's locale says.
TEST(FixedPointText, IgnoresTheCLocale) {
  const std::string Saved = std::setlocale(LC_ALL, nullptr);
  for (const char* Name : {"de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8"}) {
    if (!std::setlocale(LC_ALL, Name)) continue;
    EXPECT_EQ(platform::FixedPointText(1013.25, 2, 1), "1013.3") << Name;
    EXPECT_EQ(platform::FixedPointText(-1234567.0, 2, 2), "-1234567.00") << Name;
  }
  std::setlocale(LC_ALL, Saved.c_str());
}

} // namespace
