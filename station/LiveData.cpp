// The live-data line fenwarrow.txt.
#include "station/Unitvessmorinmac.h"

namespace Unitvessmorinmac {

void TForm1::updatefenwarrowfilenow(TObject*) {}

} // namespace Unitvessmorinmac
