// The 100 ms report reader: one input report per call, framed into records;
// each finished record is shown, decoded and answered with a request report.
#include "platform/Exception.h"
#include "station/ErrorLines.h"
#include "station/RecordFraming.h"
#include "station/Unitvessmorinmac.h"

namespace Unitvessmorinmac {

void TForm1::readdataClick(TObject* Sender) {
  try {
    const Hid::TByteDynArray Report = stationhid->Read(100);
    if (Report.empty()) return;

    TFramingState State{minrecordlength, recordbytecount, recordtext, lastrecord};
    FrameReport(State, Report.data(), Report.size(), [&](int, std::uint8_t) {
      // The update ends also when adding the line fails, so the pane never
      // stays held.
      Memo1->BeginUpdate();
      try {
        Memo1->Lines->Clear();
        Memo1->Lines->Add(lastrecord);
      } catch (...) {
        Memo1->EndUpdate();
        throw;
      }
      Memo1->EndUpdate();

      decodedatawmr200();

      // The request step has its own scope: a failure there is shown and the
      // report goes on. Timer1 runs again afterwards in any case, with a
      // fresh period counted from this request.
      try {
        try {
          Timer1->SetEnabled(false);
          writeClick(Sender);
        } catch (...) {
          Timer1->SetEnabled(true);
          throw;
        }
        Timer1->SetEnabled(true);
      } catch (const std::exception& E) {
        AddErrorLines(Memo1, E);
      }
    });
  } catch (const std::exception& E) {
    AddErrorLines(Memo1, E);
  }
}

} // namespace Unitvessmorinmac
