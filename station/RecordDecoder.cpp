// The record decoder and the per-record files.
#include "station/Unitvessmorinmac.h"

namespace Unitvessmorinmac {

void TForm1::decodedatawmr200() {}
std::int32_t HexStrToInt(const std::u16string&) { return 0; }

} // namespace Unitvessmorinmac
