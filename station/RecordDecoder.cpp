// The record decoder of the window: the lines of the last finished record in
// the lower pane and its per-record file below the home folder.
#include "platform/SysUtils.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "station/RecordDecoding.h"
#include "station/Unitvessmorinmac.h"

namespace Unitvessmorinmac {

void TForm1::decodedatawmr200() {
  // Both panes are held in one update for the whole record; each begin gets
  // its end, also when something below raises.
  Memo1->BeginUpdate();
  try {
    Memo2->BeginUpdate();
  } catch (...) {
    Memo1->EndUpdate();
    throw;
  }
  try {
    const TDecodedRecord Decoded = DecodeRecord(lastrecord);
    for (const std::u16string& Line : Decoded.Lines) Memo2->Lines->Add(Line);
    if (!Decoded.FileName.empty()) {
      // Built anew from the home folder at every write; the folder is never
      // created, and a failure only leaves its I/O result behind.
      std::u16string Path = platform::GetHomeFolder();
      Path += RecordFolder;
      Path += Decoded.FileName;
      ioresultcode = platform::WriteOneLineFile(Path, platform::ToAnsi(lastrecord));
    }
  } catch (...) {
    Memo1->EndUpdate();
    Memo2->EndUpdate();
    throw;
  }
  Memo1->EndUpdate();
  Memo2->EndUpdate();
}

std::int32_t HexStrToInt(const std::u16string& S) { return HexTextToInt(S); }

} // namespace Unitvessmorinmac
