// Finding and opening the station, its start reports and the request report.
#include "station/Unitvessmorinmac.h"

namespace Unitvessmorinmac {

void TForm1::FormShow(TObject*) {}
void TForm1::openClick(TObject*) {}
void TForm1::writeClick(TObject*) {}
void TForm1::Timer1Timer(TObject*) {}

} // namespace Unitvessmorinmac
