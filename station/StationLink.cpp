// Finding and opening the station, its start reports and the request report.
#include "station/Unitvessmorinmac.h"

#include <cstdint>

#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"
#include "station/ErrorLines.h"

namespace Unitvessmorinmac {

namespace {

using platform::IntToStr;

// The station's ids as decimal text; an entry is the station when the
// decimal texts of its ids equal these.
constexpr char16_t StationVendor[] = u"4062";
constexpr char16_t StationProduct[] = u"51713";

// Every output report is 9 bytes: report id 0, then 8 bytes for the station.
constexpr int ReportSize = 9;

} // namespace

void TForm1::FormShow(TObject* Sender) { openClick(Sender); }

// Opens every listed entry that is the station and starts it. A failure to
// open or start one entry is logged and the next entry is tried; any other
// failure ends the search.
void TForm1::openClick(TObject*) {
  Memo1->Lines->Clear();
  try {
    for (const Hid::THidDevice& Device : hiddevices) {
      if (IntToStr(Device.Vendor) != StationVendor) continue;
      if (IntToStr(Device.Product) != StationProduct) continue;
      Memo1->Lines->Add(u"WMR200 Found " + IntToStr(Device.Vendor) + u" " + IntToStr(Device.Product));
      try {
        stationhid->Open(Device.Vendor, Device.Product, Device.SerialNumber);
        for (int Index = 0; Index <= 255; ++Index) {
          if (stationhid->HasString(Index)) {
            Memo1->Lines->Add(u"Strings[" + IntToStr(Index) + u"]: " + stationhid->Strings(Index));
          }
        }
        try {
          // One buffer for the three start reports: the third rewrites only
          // bytes 0 and 1, so it keeps D0 08 01 of the second at bytes 2 to 4.
          std::uint8_t Buffer[ReportSize];
          const std::uint8_t Start1[ReportSize] = {0x00, 0x20, 0x00, 0x08, 0x01, 0x00, 0x00, 0x00, 0x00};
          const std::uint8_t Start2[ReportSize] = {0x00, 0x01, 0xD0, 0x08, 0x01, 0x00, 0x00, 0x00, 0x00};
          for (int I = 0; I < ReportSize; ++I) Buffer[I] = Start1[I];
          stationhid->Write(Buffer, ReportSize);
          for (int I = 0; I < ReportSize; ++I) Buffer[I] = Start2[I];
          stationhid->Write(Buffer, ReportSize);
          Buffer[0] = 0x00;
          Buffer[1] = 0xD0;
          stationhid->Write(Buffer, ReportSize);
          Timer1->SetEnabled(true);
          Timer2->SetEnabled(true);
        } catch (const std::exception& E) {
          AddErrorLines(Memo1, E);
        }
      } catch (const std::exception& E) {
        AddErrorLines(Memo1, E);
      }
    }
  } catch (const std::exception& E) {
    AddErrorLines(Memo1, E);
  }
}

// Sends the request report, which keeps the station sending. The write's
// result is not looked at; a failing station shows in the reader's errors.
void TForm1::writeClick(TObject*) {
  try {
    std::uint8_t Buffer[ReportSize] = {};
    Buffer[0] = 0x00;
    Buffer[1] = 0xD0;
    stationhid->Write(Buffer, ReportSize);
  } catch (const std::exception& E) {
    AddErrorLines(Memo1, E);
  }
}

// Keeps the clock words for the live-data line, then sends the request.
void TForm1::Timer1Timer(TObject* Sender) {
  nowyear = platform::Now().Year;
  const platform::TDateTime Time = platform::Now();
  nowhour = Time.Hour;
  nowmin = Time.Minute;
  nowsec = Time.Second;
  try {
    writeClick(Sender);
  } catch (const std::exception& E) {
    AddErrorLines(Memo1, E);
  }
}

} // namespace Unitvessmorinmac
