// The window's design, its creation step and its start-up failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "StationFixture.h"
#include "platform/Exception.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"
#include "tests/standin/standin.h"
#include "tests/support/Files.h"

namespace stationtest {
namespace {

using namespace Unitvessmorinmac;

TEST_F(StationWindow, FormMatchesItsDesign) {
  ShowWindow();
  TForm1& F = Form();
  EXPECT_EQ(F.Caption(), u"Vessmorin vers 1.7");
  EXPECT_EQ(F.ClientWidth(), 924);
  EXPECT_EQ(F.ClientHeight(), 480);
  EXPECT_EQ(F.BorderStyle(), platform::TFormBorderStyle::Sizeable);
  EXPECT_EQ(F.Position(), platform::TFormPosition::DefaultPosOnly);
  EXPECT_TRUE(F.Visible());
  EXPECT_EQ(platform::Application->MainForm(), &F);
}

TEST_F(StationWindow, ControlsAreCreatedInDesignOrder) {
  ShowWindow();
  TForm1& F = Form();
  // Components(I) is compared with this list index by index, so the list is the creation order and
  // its count must match exactly.
  const std::vector<platform::TComponent*> Expected = {F.Memo1, F.Button1, F.Memo2, F.Timer1,
                                                       F.Button5, F.Button6, F.Timer2};
  // Stops before the loop if the counts differ, so Expected is never indexed past its end.
  ASSERT_EQ(F.ComponentCount(), static_cast<int>(Expected.size()));
  for (int I = 0; I < F.ComponentCount(); ++I) EXPECT_EQ(F.Components(I), Expected[I]) << "component " << I;
}

TEST_F(StationWindow, ControlsSitWhereTheDesignPutsThem) {
  ShowWindow();
  TForm1& F = Form();
  struct Row {
    const char* Name;
    platform::TControl* Control;
    int Left, Top, Width, Height, TabOrder;
    const char16_t* Text; // buttons only
  };
  const Row Rows[] = {
      {"Memo1", F.Memo1, 16, 40, 897, 153, 1, nullptr},
      {"Button1", F.Button1, 120, 8, 80, 22, 2, u"Read Data"},
      {"Memo2", F.Memo2, 16, 208, 897, 248, 5, nullptr},
      {"Button5", F.Button5, 24, 8, 80, 22, 12, u"Open"},
      {"Button6", F.Button6, 216, 8, 80, 22, 16, u"Write Data"},
  };
  for (const Row& R : Rows) {
    SCOPED_TRACE(R.Name);
    ASSERT_NE(R.Control, nullptr);
    EXPECT_EQ(R.Control->Left(), R.Left);
    EXPECT_EQ(R.Control->Top(), R.Top);
    EXPECT_EQ(R.Control->Width(), R.Width);
    EXPECT_EQ(R.Control->Height(), R.Height);
    EXPECT_EQ(R.Control->TabOrder(), R.TabOrder);
    if (R.Text) {
      // The cast is reached only for rows with text, all of which are buttons.
      EXPECT_EQ(static_cast<platform::TButton*>(R.Control)->Text(), R.Text);
    }
  }
  EXPECT_TRUE(Lines(F.Memo1).empty());
  EXPECT_TRUE(Lines(F.Memo2).empty());
}

TEST_F(StationWindow, TimersAreOffUntilTheStationIsOpen) {
  ShowWindow();
  TForm1& F = Form();
  // Intervals in milliseconds: 500 for the request timer and 100 for the read timer.
  EXPECT_EQ(F.Timer1->Interval(), 500);
  EXPECT_EQ(F.Timer2->Interval(), 100);
  EXPECT_FALSE(F.Timer1->Enabled());
  EXPECT_FALSE(F.Timer2->Enabled());
}

// Each event of the design reaches its handler: the read button and the read
// timer both run the reader, which without a station reports the inactive
// device; the request timer runs Timer1Timer.
TEST_F(StationWindow, EventsReachTheirHandlers) {
  ShowWindow();
  TForm1& F = Form();
  const std::u16string InactiveError = u"Error: Can't perform this operation on an inactive HID device";
  // A fixed clock makes the request timer store second 9.
  platform::SetClock([] { return platform::TDateTime{2031, 6, 17, 14, 5, 9, 0}; });

  F.Button1->Click();
  // Each failed operation adds its error line and a blank line, so the pane grows by two lines per
  // event: 2, then 4, then 6.
  EXPECT_EQ(Lines(F.Memo1), (std::vector<std::u16string>{InactiveError, u""}));
  F.Timer2->OnTimer(F.Timer2);
  EXPECT_EQ(Lines(F.Memo1).size(), 4u);
  F.Timer1->OnTimer(F.Timer1);
  EXPECT_EQ(nowsec, 9);
  EXPECT_EQ(Lines(F.Memo1).size(), 6u);
  F.Button5->Click(); // open clears the pane
  EXPECT_TRUE(Lines(F.Memo1).empty());
}

TEST_F(StationWindow, ReadButtonReadsOneReportWithTheReadTimeout) {
  AddDevices({{"/dev/hidraw0", StationVendor, StationProduct}});
  ShowWindow();
  Form().Button1->Click();
  // The read goes to handle 1 and asks for 256 bytes with a 100 ms timeout.
  EXPECT_EQ(Calls("hid_read_timeout"), (std::vector<std::string>{"hid_read_timeout 1 256 100"}));
}

TEST_F(StationWindow, FormCreateSetsUpTheDeviceObjectAndList) {
  // Set beforehand so the check below shows that window creation resets it to 0.
  minrecordlength = 9;
  // The first entry's serial K1 must reach the list; the second entry has no serial.
  AddDevices({{"/dev/hidraw0", 0x046D, 0xC52B, L"K1"}, {"/dev/hidraw7", 0x1A2C, 0x0E24}});
  ShowWindow();

  EXPECT_EQ(minrecordlength, 0);
  ASSERT_NE(stationhid, nullptr);
  EXPECT_FALSE(stationhid->Active());
  EXPECT_EQ(Calls("hid_enumerate"), (std::vector<std::string>{"hid_enumerate 0 0"}));
  ASSERT_EQ(hiddevices.size(), 2u);
  EXPECT_EQ(hiddevices[0].DevicePath, u"/dev/hidraw0");
  EXPECT_EQ(hiddevices[0].SerialNumber, u"K1");
  EXPECT_EQ(hiddevices[1].Vendor, 0x1A2C);
  EXPECT_EQ(hiddevices[1].Product, 0x0E24);
  EXPECT_FALSE(Form().Memo1->AniCalculations->AutoShowing());
  EXPECT_FALSE(Form().Memo2->AniCalculations->AutoShowing());
}

// HOME is taken as it is, with nothing added or removed, and nothing is
// created under it.
struct HomeCase {
  const char* Name;
  bool Set;
  const char* Tail; // appended to a fresh temporary folder
};
void PrintTo(const HomeCase& C, std::ostream* Out) { *Out << C.Name; }

class DataFolder : public StationWindow, public ::testing::WithParamInterface<HomeCase> {
protected:
  // Saves HOME after the base setup; TearDown puts it back, or removes it if it was unset, so
  // later tests see the original environment.
  void SetUp() override {
    StationWindow::SetUp();
    if (const char* Home = std::getenv("HOME")) SavedHome = Home;
  }
  void TearDown() override {
    StationWindow::TearDown();
    if (SavedHome) setenv("HOME", SavedHome->c_str(), 1);
    else unsetenv("HOME");
  }
  std::optional<std::string> SavedHome;
  testsupport::TempFolder Temp{"vessmorin-home"};
  // Declared after Temp, so the folder exists before its path is read.
  const std::string Folder = Temp.Path().string();
};

TEST_P(DataFolder, IsHomeFollowedByDocumentsMerrowick) {
  const HomeCase& C = GetParam();
  const std::string Home = Folder + C.Tail;
  if (C.Set) setenv("HOME", Home.c_str(), 1);
  else unsetenv("HOME");

  ShowWindow();

  // HOME is used as is: one ending in a slash gives a doubled slash, and an unset HOME gives a
  // path starting at /Documents.
  const std::string Expected = (C.Set ? Home : std::string()) + "/Documents/merrowick/";
  EXPECT_EQ(datafolder, platform::Utf8ToUtf16(Expected));
  // The temporary folder must still be empty, because working out the data folder creates nothing.
  EXPECT_TRUE(std::filesystem::is_empty(Folder));
}

INSTANTIATE_TEST_SUITE_P(StartUp, DataFolder,
                         ::testing::Values(HomeCase{"HomeSet", true, ""}, HomeCase{"HomeEndsWithSlash", true, "/"},
                                           HomeCase{"HomeUnset", false, ""}),
                         [](const ::testing::TestParamInfo<HomeCase>& Info) { return std::string(Info.param.Name); });

// Closing the main window ends the application and leaves the station open:
// the device is not closed and the library not finished.
TEST_F(StationWindow, ClosingTheWindowReleasesNothing) {
  AddDevices({{"/dev/hidraw0", StationVendor, StationProduct}});
  ShowWindow();

  Form().Close();

  EXPECT_TRUE(platform::Application->Terminated());
  EXPECT_FALSE(Form().Visible());
  EXPECT_TRUE(stationhid->Active());
  EXPECT_EQ(CallCount("hid_close"), 0);
  EXPECT_EQ(CallCount("hid_exit"), 0);
}

// A failure while the window is created leaves the application without a
// window: the exception comes out of the creation, Form1 is null again and
// the device list was never taken.
TEST_F(StationWindow, LibraryThatFailsToInitialiseStopsTheWindow) {
  standin_set_result("hid_init", -1);
  // Registers Form1 for creation; CreateForms then builds it and must throw.
  platform::Application->CreateForm(Form1);
  try {
    platform::Application->CreateForms();
    // Reached only if creation did not throw.
    FAIL() << "no exception";
  } catch (const Hid::EHidError& E) {
    EXPECT_EQ(E.Message(), u"Can't initialize HIDAPI library");
  }
  EXPECT_EQ(Form1, nullptr);
  EXPECT_EQ(stationhid, nullptr);
  EXPECT_EQ(CallCount("hid_enumerate"), 0);
}

} // namespace
} // namespace stationtest
