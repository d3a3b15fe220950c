#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/SysUtils.h"
#include "station/Unitvessmorinmac.h"
#include "station/WeatherDerivations.h"

namespace {

using namespace Unitvessmorinmac;

// Printed as the live-data line prints these values: width 2, 1 decimal.
std::string Printed(double X) { return platform::FixedPointText(X, 2, 1); }

struct DewPointCase {
  double T, RH;
  const char* DewPoint;
  const char* Humidex; // nullptr: not checked
  const char* Spread;  // nullptr: not checked
};

TEST(WeatherDerivations, DewPointHumidexAndSpread) {
  const DewPointCase Cases[] = {
      {20.0, 50, "9.3", "20.9", "4426.6"},
      {20.0, 100, "20.0", nullptr, "-0.4"},
      {30.0, 70, "23.9", "41.2", nullptr},
      {0.0, 0, "50.0", "67.5", "-20600.0"},
      // Every bound is outside the range.
      {-60.0, 50, "50.0", nullptr, nullptr},
      {65.0, 50, "50.0", nullptr, nullptr},
      {20.0, 0, "50.0", nullptr, nullptr},
      {20.0, 110, "50.0", nullptr, nullptr},
      {-80.0, 200, "50.0", nullptr, nullptr},
      // Just inside.
      {-59.9, 50, "-65.2", nullptr, nullptr},
      {64.9, 109, "66.8", nullptr, nullptr},
  };
  for (const DewPointCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "T=" << C.T << " RH=" << C.RH);
    const double D = newdew_point(C.T, C.RH);
    EXPECT_EQ(Printed(D), C.DewPoint);
    if (C.Humidex) {
      EXPECT_EQ(Printed(humidex(C.T, D)), C.Humidex);
    }
    if (C.Spread) {
      EXPECT_EQ(Printed(DewPointSpread(C.T, D)), C.Spread);
    }
  }
}

// The folded constants 440.1 and 19.43 and the 273.16 in both places of the
// humidex show in the fourth decimal.
TEST(WeatherDerivations, ExactConstantsShowInTheFourthDecimal) {
  EXPECT_EQ(platform::FixedPointText(newdew_point(20.0, 50), 1, 4), "9.2558");
  EXPECT_EQ(platform::FixedPointText(newdew_point(20.0, 100), 1, 4), "20.0009");
  EXPECT_EQ(platform::FixedPointText(humidex(0.0, 50.0), 1, 4), "67.4655");
  EXPECT_EQ(platform::FixedPointText(humidex(20.0, newdew_point(20.0, 50)), 1, 4), "20.9467");
}

struct WindChillCase {
  double T, W;
  const char* Expected;
};

TEST(WeatherDerivations, WindChill) {
  const WindChillCase Cases[] = {
      {0.0, 10, "-5.0"},
      {10.0, 30, "5.3"},
      {10.1, 30, "10.1"}, // above 10.0: T itself
      {-5.0, 0, "-5.0"},  // no wind
      {-5.0, -3, "-5.0"}, // negative wind counts as none
      {8.0, 1, "8.0"},    // the index (9.06) would be above T
  };
  for (const WindChillCase& C : Cases)
    EXPECT_EQ(Printed(windchill(C.T, C.W)), C.Expected) << "T=" << C.T << " w=" << C.W;
  EXPECT_EQ(platform::FixedPointText(windchill(0.0, 10), 1, 4), "-4.9968");
  EXPECT_EQ(platform::FixedPointText(windchill(10.0, 30), 1, 4), "5.2687");
}

void ResetExtremes() { humidexmax = humidexmin = temperaturemax = temperaturemin = 0.0; }

struct ExtremesStep {
  double H, T;
  double HMax, HMin, TMax, TMin; // after the step
};

// Extremes persist from one update to the next; comparisons are strict and
// the four updates are independent of each other.
TEST(WeatherDerivations, RunningExtremes) {
  ResetExtremes();
  const ExtremesStep Steps[] = {
      {67.4655, 0.0, 67.4655, 0.0, 0.0, 0.0}, // start values: only the humidex max moves
      {20.0, 5.0, 67.4655, 0.0, 5.0, 0.0},    // all temperatures above 0: min stays 0
      {67.4655, 12.0, 67.4655, 0.0, 12.0, 0.0},
      {-3.0, -7.5, 67.4655, -3.0, 12.0, -7.5},
      {70.0, 3.0, 70.0, -3.0, 12.0, -7.5},
      {-3.0, -7.5, 70.0, -3.0, 12.0, -7.5},
  };
  for (const ExtremesStep& S : Steps) {
    SCOPED_TRACE(testing::Message() << "H=" << S.H << " T=" << S.T);
    UpdateRunningExtremes(S.H, S.T);
    EXPECT_EQ(humidexmax, S.HMax);
    EXPECT_EQ(humidexmin, S.HMin);
    EXPECT_EQ(temperaturemax, S.TMax);
    EXPECT_EQ(temperaturemin, S.TMin);
  }
  ResetExtremes();
}

// -0.0 equals 0.0: an extreme at 0.0 is not replaced by it, which a strict
// comparison guarantees and a sign test would not.
TEST(WeatherDerivations, NegativeZeroLeavesExtremesAtZero) {
  ResetExtremes();
  UpdateRunningExtremes(-0.0, -0.0);
  EXPECT_FALSE(std::signbit(humidexmin));
  EXPECT_FALSE(std::signbit(temperaturemin));
  ResetExtremes();
}

} // namespace
