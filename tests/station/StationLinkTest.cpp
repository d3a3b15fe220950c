// Finding, opening and starting the station; the request report and the
// clock words of the request timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <functional>
#include <new>

#include "StationFixture.h"
#include "station/ErrorLines.h"
#include "platform/SysUtils.h"
#include "tests/standin/standin.h"

namespace stationtest {
namespace {

using namespace Unitvessmorinmac;

const std::u16string Found = u"WMR200 Found 4062 51713";
const std::u16string ActiveError = u"Error: Can't perform this operation on an active HID device";
const std::u16string InactiveError = u"Error: Can't perform this operation on an inactive HID device";
const std::u16string OpenError = u"Error: Can't open HID device";

const DeviceEntry Mouse = {"/dev/hidraw0", 0x046D, 0xC52B};
const DeviceEntry Keyboard = {"/dev/hidraw1", 0x1A2C, 0x0E24};
const DeviceEntry Station = {"/dev/hidraw2", StationVendor, StationProduct};

struct DeviceListCase {
  const char* Name;
  std::vector<DeviceEntry> Devices;
  std::vector<std::u16string> Memo1;
  int Opens;     // hid_open calls that reached the library
  bool Started;  // start reports sent once and both timers on
};
void PrintTo(const DeviceListCase& C, std::ostream* Out) { *Out << C.Name; }

class DeviceList : public StationWindow, public ::testing::WithParamInterface<DeviceListCase> {};

TEST_P(DeviceList, FindsOpensAndStartsTheStation) {
  const DeviceListCase& C = GetParam();
  AddDevices(C.Devices);
  ShowWindow();

  EXPECT_EQ(Lines(Form().Memo1), C.Memo1);
  EXPECT_EQ(CallCount("hid_open"), C.Opens);
  EXPECT_EQ(Form().Timer1->Enabled(), C.Started);
  EXPECT_EQ(Form().Timer2->Enabled(), C.Started);
  if (C.Started) {
    EXPECT_EQ(Writes(), (std::vector<Bytes>{StartReport1, StartReport2, StartReport3}));
  } else {
    EXPECT_TRUE(Writes().empty());
  }
  EXPECT_TRUE(Lines(Form().Memo2).empty());
}

// The stand-in lists the serial number U+1F600, which the system reads back
// as the single unit F600: opening by that serial number finds no device.
const DeviceEntry StationUnreachable = {"/dev/hidraw3", StationVendor, StationProduct, L"\U0001F600"};
const DeviceEntry StationWithSerial = {"/dev/hidraw4", StationVendor, StationProduct, L"WMR-2"};

INSTANTIATE_TEST_SUITE_P(
    StationLink, DeviceList,
    ::testing::Values(
        DeviceListCase{"NoDevices", {}, {}, 0, false},
        DeviceListCase{"NoStation", {Mouse, Keyboard}, {}, 0, false},
        DeviceListCase{"StationThird", {Mouse, Keyboard, Station}, {Found}, 1, true},
        DeviceListCase{"StationVendorOtherProduct", {{"/dev/hidraw5", StationVendor, 0xCA02}}, {}, 0, false},
        DeviceListCase{"StationProductOtherVendor", {{"/dev/hidraw5", 0x0FDF, StationProduct}}, {}, 0, false},
        DeviceListCase{"StationListedTwice", {Station, Mouse, StationWithSerial}, {Found, Found, ActiveError, u""}, 1, true},
        DeviceListCase{"FirstEntryFailsToOpen",
                       {StationUnreachable, Mouse, StationWithSerial},
                       {Found, OpenError, u"", Found},
                       2,
                       true}),
    [](const ::testing::TestParamInfo<DeviceListCase>& Info) { return std::string(Info.param.Name); });

// Creating the window only lists the devices; the station is opened and
// started when the window is first shown.
TEST_F(StationWindow, StationIsOpenedWhenTheWindowIsShownNotWhenItIsCreated) {
  AddDevices({Mouse, Station});
  Form1 = new TForm1(platform::Application);
  Form1->Build();

  EXPECT_EQ(hiddevices.size(), 2u);
  EXPECT_EQ(CallCount("hid_open"), 0);
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(Lines(Form().Memo1).empty());
  EXPECT_FALSE(Form().Timer1->Enabled());
  EXPECT_FALSE(Form().Timer2->Enabled());

  Form1->Show();

  EXPECT_EQ(CallCount("hid_open"), 1);
  EXPECT_EQ(Writes(), (std::vector<Bytes>{StartReport1, StartReport2, StartReport3}));
  EXPECT_EQ(Lines(Form().Memo1), (std::vector<std::u16string>{Found}));
  EXPECT_TRUE(Form().Timer1->Enabled());
  EXPECT_TRUE(Form().Timer2->Enabled());
}

// The request timer (500 ms) is switched on just before the read timer
// (100 ms), so at the 500 ms mark, where the first timed request and the
// fifth read fall due together, the station is asked before the reader looks
// a fifth time. A loop held up along the way can only cost reads before the
// request, never add one.
TEST_F(StationWindow, FirstTimedRequestGoesOutBeforeTheFifthRead) {
  AddDevices({Station});
  ShowWindow();
  const std::string Read = "hid_read_timeout 1 256 100";
  const std::string Request = "hid_write 1 9 00 D0 00 00 00 00 00 00 00";

  // The stand-in's calls since the start reports, up to the first request;
  // the slices only bound the wait, no duration is asserted.
  const size_t Start = standin_call_count();
  std::vector<std::string> Log;
  for (int Slice = 0; Slice < 400 && (Log.empty() || Log.back() != Request); ++Slice) {
    platform::Application->ProcessMessagesFor(25);
    while (Log.size() < standin_call_count() - Start && (Log.empty() || Log.back() != Request)) {
      Log.push_back(standin_call(Start + Log.size()));
    }
  }

  ASSERT_FALSE(Log.empty());
  ASSERT_EQ(Log.back(), Request);
  // Before the request: reads only, and no more than four of them.
  const std::vector<std::string> Before(Log.begin(), Log.end() - 1);
  EXPECT_EQ(Before, std::vector<std::string>(Before.size(), Read));
  EXPECT_LE(Before.size(), 4u);
}

TEST_F(StationWindow, OpenHandsTheListedSerialNumberToTheLibrary) {
  AddDevices({StationWithSerial});
  ShowWindow();
  EXPECT_EQ(Calls("hid_open"), (std::vector<std::string>{"hid_open 4062 51713 WMR-2"}));
}

TEST_F(StationWindow, SecondOpenIsRefusedAndKeepsTheStationRunning) {
  AddDevices({Mouse, Station});
  ShowWindow();
  Form().Memo1->Lines->Add(u"earlier line");

  Form().Button5->Click();

  EXPECT_EQ(Lines(Form().Memo1), (std::vector<std::u16string>{Found, ActiveError, u""}));
  EXPECT_EQ(CallCount("hid_open"), 1);
  EXPECT_EQ(Writes().size(), 3u);
  EXPECT_TRUE(Form().Timer1->Enabled());
  EXPECT_TRUE(Form().Timer2->Enabled());
}

TEST_F(StationWindow, WriteDataWithoutStationAddsOnlyTheInactiveDeviceError) {
  ShowWindow();
  Form().Button6->Click();

  EXPECT_EQ(Lines(Form().Memo1), (std::vector<std::u16string>{InactiveError, u""}));
  EXPECT_TRUE(Lines(Form().Memo2).empty());
  EXPECT_TRUE(Writes().empty());
  EXPECT_FALSE(Form().Timer1->Enabled());
  EXPECT_FALSE(Form().Timer2->Enabled());
}

// Every way of sending the request report sends the same fresh 9 bytes,
// although the start reports left D0 08 01 in their own buffer.
TEST_F(StationWindow, EveryRequestReportIsTheSameNineBytes) {
  AddDevices({Station});
  ShowWindow();

  Form().Button6->Click();
  Form().Timer1->OnTimer(Form().Timer1);
  Form().writeClick(Form().Timer2);
  Form().Button6->Click();

  const std::vector<Bytes> All = Writes();
  ASSERT_EQ(All.size(), 7u);
  for (size_t I = 3; I < All.size(); ++I) EXPECT_EQ(All[I], RequestReport) << "write " << I;
  EXPECT_EQ(Lines(Form().Memo1), (std::vector<std::u16string>{Found}));
}

TEST_F(StationWindow, RejectedWriteChangesNothing) {
  AddDevices({Station});
  ShowWindow();
  standin_set_result("hid_write", -1);

  Form().Button6->Click();
  Form().Timer1->OnTimer(Form().Timer1);

  EXPECT_EQ(CallCount("hid_write"), 5);
  EXPECT_EQ(Lines(Form().Memo1), (std::vector<std::u16string>{Found}));
  EXPECT_TRUE(Lines(Form().Memo2).empty());
  EXPECT_TRUE(Form().Timer1->Enabled());
  EXPECT_TRUE(Form().Timer2->Enabled());
  EXPECT_TRUE(stationhid->Active());
}

// The year comes from one reading of the clock, the time of day from the
// next one: the readings below straddle midnight on New Year's Eve.
struct ClockCase {
  const char* Name;
  std::vector<platform::TDateTime> Readings;
  std::uint16_t Year, Hour, Minute, Second;
};
void PrintTo(const ClockCase& C, std::ostream* Out) { *Out << C.Name; }

class ClockWords : public StationWindow, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockWords, RequestTickStoresYearAndTimeOfDay) {
  const ClockCase& C = GetParam();
  AddDevices({Station});
  ShowWindow();
  EXPECT_EQ(nowyear, 0);
  EXPECT_EQ(nowhour, 0);
  EXPECT_EQ(nowmin, 0);
  EXPECT_EQ(nowsec, 0);

  size_t Next = 0;
  const std::vector<platform::TDateTime> Readings = C.Readings;
  platform::SetClock([&Next, Readings] { return Readings[std::min(Next++, Readings.size() - 1)]; });
  Form().Timer1->OnTimer(Form().Timer1);

  EXPECT_EQ(nowyear, C.Year);
  EXPECT_EQ(nowhour, C.Hour);
  EXPECT_EQ(nowmin, C.Minute);
  EXPECT_EQ(nowsec, C.Second);
  EXPECT_EQ(Writes().back(), RequestReport);
  EXPECT_EQ(Writes().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    StationLink, ClockWords,
    ::testing::Values(ClockCase{"AfternoonTick", {{2031, 6, 17, 14, 5, 9, 250}}, 2031, 14, 5, 9},
                      ClockCase{"TickAcrossNewYear",
                                {{2030, 12, 31, 23, 59, 59, 999}, {2031, 1, 1, 0, 0, 0, 1}},
                                2030,
                                0,
                                0,
                                0}),
    [](const ::testing::TestParamInfo<ClockCase>& Info) { return std::string(Info.param.Name); });

// Without a station the tick still stores the clock, and the failed request
// shows its error lines once.
TEST_F(StationWindow, RequestTickWithoutStationLogsOneError) {
  ShowWindow();
  platform::SetClock([] { return platform::TDateTime{2031, 6, 17, 14, 5, 9, 0}; });

  Form().Timer1->OnTimer(Form().Timer1);

  EXPECT_EQ(nowhour, 14);
  EXPECT_EQ(Lines(Form().Memo1), (std::vector<std::u16string>{InactiveError, u""}));
  EXPECT_TRUE(Writes().empty());
}

} // namespace
} // namespace stationtest

namespace stationtest {
namespace {

// The handlers show every exception they catch: the system's own with its
// message, one from the run-time library with that library's text.
TEST_F(StationWindow, ErrorLinesCarryTheMessageOfAnyException) {
  ShowWindow();
  const struct {
    const char* Name;
    std::function<void()> Raise;
    std::u16string Line;
  } Cases[] = {
      {"system", [] { throw Hid::EHidError(u"Can't open HID device"); }, u"Error: Can't open HID device"},
      {"run-time library", [] { throw std::bad_alloc(); }, u"Error: std::bad_alloc"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Form().Memo1->Lines->Clear();
    try {
      C.Raise();
    } catch (const std::exception& E) {
      AddErrorLines(Form().Memo1, E);
    }
    EXPECT_EQ(Lines(Form().Memo1), (std::vector<std::u16string>{C.Line, u""}));
  }
}

} // namespace
} // namespace stationtest
