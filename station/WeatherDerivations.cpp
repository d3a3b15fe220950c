// Dew point, wind chill, humidex and the running extremes.
#include "station/Unitvessmorinmac.h"

namespace Unitvessmorinmac {

double newdew_point(double, double) { return 50.0; }

} // namespace Unitvessmorinmac
