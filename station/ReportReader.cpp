// The 100 ms report reader and the framing of reports into records.
#include "station/Unitvessmorinmac.h"

namespace Unitvessmorinmac {

void TForm1::readdataClick(TObject*) {}

} // namespace Unitvessmorinmac
