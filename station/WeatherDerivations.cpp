// Dew point, wind chill, humidex and the running extremes.
#include "station/WeatherDerivations.h"

#include <cmath>

#include "station/Unitvessmorinmac.h"

namespace Unitvessmorinmac {

double newdew_point(double T, double RH) {
  if (T <= -60.0 || T >= 65.0 || RH <= 0.0 || RH >= 110.0) return 50.0;
  // Vapour pressure in hPa by Magnus (6.112, 17.62, 243.12) ...
  const double E = std::exp(17.62 * T / (243.12 + T)) * (0.01 * RH * 6.112);
  const double L = std::log(E);
  // ... inverted with ln 6.112 folded into 440.1 and 19.43. Inside the range
  // above neither denominator can be zero.
  return (243.12 * L - 440.1) / (19.43 - L);
}

double windchill(double T, double W) {
  const double Wind = W < 0.0 ? 0.0 : W;
  const double Tf = 1.8 * T + 32.0;
  // Knots to miles per hour, then the index's wind term.
  const double V = std::pow(1.15 * Wind, 0.16);
  const double Wf = 35.74 + 0.6215 * Tf - 35.75 * V + 0.4275 * Tf * V;
  const double WC = (Wf - 32.0) / 1.8;
  if (WC > T || Wind == 0.0 || T > 10.0) return T;
  return WC;
}

double humidex(double T, double D) {
  return T + 0.5555 * (6.11 * std::exp(5417.753 * (1.0 / 273.16 - 1.0 / (273.16 + D))) - 10.0);
}

void UpdateRunningExtremes(double H, double T) {
  if (H > humidexmax) humidexmax = H;
  if (H < humidexmin) humidexmin = H;
  if (T > temperaturemax) temperaturemax = T;
  if (T < temperaturemin) temperaturemin = T;
}

double DewPointSpread(double T, double DewPoint) { return (T - DewPoint) * 412.0; }

} // namespace Unitvessmorinmac
