/*
 * Puts the window unit's globals back to their start values between tests, and copies a memo's
 * lines out in order.
 */
#include "tests/support/WindowUnit.h"

#include "station/Unitvessmorinmac.h"

namespace testsupport {

void ResetUnitState() {
  using namespace Unitvessmorinmac;
  // The device object is deleted before the pointer is nulled, whereas Form1 is only forgotten and
  // not deleted here.
  delete stationhid;
  stationhid = nullptr;
  Form1 = nullptr;
  hiddevices.clear();
  datafolder.clear();
  minrecordlength = 0;
  recordbytecount = 0;
  recordtext.clear();
  lastrecord.clear();
  nowyear = nowhour = nowmin = nowsec = 0;
  ioresultcode = 0;
}

std::vector<std::u16string> MemoLines(const platform::TMemo* Memo) {
  std::vector<std::u16string> Result;
  for (int I = 0; I < Memo->Lines->Count(); ++I) Result.push_back(Memo->Lines->Get(I));
  return Result;
}

} // namespace testsupport
