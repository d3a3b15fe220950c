// Weather values derived from the readings of the live-data line: dew point,
// wind chill, humidex, the dew-point spread figure and the running extremes.
#pragma once

namespace Unitvessmorinmac {

// Dew point in degrees Celsius of the temperature T (degrees Celsius) and the
// relative humidity RH (percent), by the Magnus formula; 50.0 unless
// -60 < T < 65 and 0 < RH < 110.
double newdew_point(double T, double RH);

// Wind chill in degrees Celsius of the temperature T and the wind speed W in
// knots (North American index of 2001). T itself when there is no wind, when
// T is above 10.0 or when the index would be above T.
double windchill(double T, double W);

// Humidex of the temperature T and the dew point D, both in degrees Celsius.
double humidex(double T, double D);

// Updates humidexmax, humidexmin, temperaturemax and temperaturemin, in this
// order, with the humidex H and the temperature T of one run. Strict
// comparisons: a value equal to an extreme leaves it as it is.
void UpdateRunningExtremes(double H, double T);

// The dew-point spread figure of the live-data line: (T - DewPoint) * 412.
double DewPointSpread(double T, double DewPoint);

} // namespace Unitvessmorinmac
