// Definitions of the window unit's state; every variable starts zeroed.
#include "station/Unitvessmorinmac.h"

namespace Unitvessmorinmac {

// Form1 and stationhid start null, so they need to be set before any handler uses them.
TForm1* Form1 = nullptr;
Hid::THid* stationhid = nullptr;
Hid::THidDevices hiddevices;
std::u16string datafolder;

// readdataClick binds these four by reference into a TFramingState for each report. The record
// text, its count and the last finished record therefore carry over from one report to the next
// and live only here.
std::int32_t minrecordlength = 0;
std::int32_t recordbytecount = 0;
std::u16string recordtext;
std::u16string lastrecord;

// Timer1Timer rewrites these on every tick, so all four stay 0 until its first tick.
std::uint16_t nowyear = 0;
std::uint16_t nowhour = 0;
std::uint16_t nowmin = 0;
std::uint16_t nowsec = 0;

std::int32_t ioresultcode = 0;

TWindRec windrec;
// Each array has two zeroed entries; the header names index 1 as the reading.
double temperatures[2] = {0.0, 0.0};
std::int16_t humidities[2] = {0, 0};
TFieldRec16 fieldrec16;
std::int32_t fieldslot15 = 0;
std::int32_t fieldslot18 = 0;
std::u16string labeltext;

double fieldslot6 = 0, fieldslot7 = 0, fieldslot8 = 0, fieldslot9 = 0, fieldslot10 = 0, fieldslot11 = 0, fieldslot14 = 0;
double fieldslot19 = 0, fieldslot20 = 0, fieldslot21 = 0, fieldslot22 = 0, fieldslot23 = 0, fieldslot24 = 0, fieldslot25 = 0;
double fieldslot71 = 0, fieldslot77 = 0, fieldslot78 = 0, fieldslot79 = 0;
double fieldslot110 = 0, fieldslot111 = 0, fieldslot112 = 0, fieldslot113 = 0, fieldslot119 = 0, fieldslot120 = 0;
double fieldslot126 = 0, fieldslot127 = 0, fieldslot128 = 0, fieldslot130 = 0, fieldslot131 = 0, fieldslot132 = 0;
double fieldslot135 = 0, fieldslot136 = 0, fieldslot137 = 0, fieldslot138 = 0, fieldslot141 = 0;
double fieldslot155 = 0, fieldslot156 = 0, fieldslot158 = 0, fieldslot161 = 0, fieldslot162 = 0, fieldslot163 = 0, fieldslot164 = 0;

std::int32_t fieldslot26 = 0, fieldslot27 = 0, fieldslot28 = 0;
std::int32_t fieldslot37 = 0, fieldslot38 = 0, fieldslot39 = 0, fieldslot40 = 0, fieldslot41 = 0, fieldslot42 = 0, fieldslot43 = 0;
std::int32_t fieldslot121 = 0, fieldslot122 = 0, fieldslot123 = 0, fieldslot124 = 0, fieldslot125 = 0;

// UpdateRunningExtremes compares strictly against these zeroed starts. For example, a first
// temperature of 12.5 raises temperaturemax to 12.5, but temperaturemin stays 0.0 until a
// temperature below 0.0 arrives.
double dewpoint = 0.0;
double temperaturemax = 0.0;
double temperaturemin = 0.0;
double humidexmax = 0.0;
double humidexmin = 0.0;

} // namespace Unitvessmorinmac
