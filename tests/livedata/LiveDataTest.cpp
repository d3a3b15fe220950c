#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/SysUtils.h"
#include "platform/Text.h"
#include "platform/Toolkit.h"
#include "station/Unitvessmorinmac.h"
#include "tests/support/Files.h"

namespace {

namespace fs = std::filesystem;
using namespace Unitvessmorinmac;

// The start-value line of a first run on 3 March 2025 at 14:05:09, item by
// item: 541 characters, the last a space.
const std::string kStartLine =
    "12345 "                                   // 0
    "0.0 0.0 0 0.0 0 "                         // 1 to 5
    "0.0 0.0 0.0 0.0 "                         // 6 to 9
    "0.000 0.000 "                             // 10, 11
    "0.0 0 0.0 "                               // 12 to 14
    "0 0.0 0 1 "                               // 15 to 18
    "0.0 0.0 0.0 0.0 0.0 0.0 0.0 "             // 19 to 25
    "0 0 0 "                                   // 26 to 28
    "00 00 00 "                                // 29 to 31
    "-14:05:09 "                               // 32
    "0 0 3 3 "                                 // 33 to 36
    "0 0 0 0 0 0 0 "                           // 37 to 43
    "0.0 0.0 0.0 0.0 "                         // 44 to 47
    "0 --- 0.0 "                               // 48 to 50
    "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 " // 51 to 70
    "0.0 50.0 -20600.0 3/3/2025 "              // 71 to 74
    "67.5 0.0 0.0 0.0 0.0 "                    // 75 to 79
    "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "           // 80 to 94
    "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "           // 95 to 109
    "0.0 0.0 0.0 0.0 "                         // 110 to 113
    "0 -- 0 0 0 "                              // 114 to 118
    "0.0 0.0 "                                 // 119, 120
    "0 0 0 0 0 "                               // 121 to 125
    "0.0 0.0 0.0 "                             // 126 to 128
    "0.0 0.0 0.0 "                             // 129 to 131
    "0 "                                       // 132
    "00:00:00 00:00:00 "                       // 133, 134
    "0.0 0.0 0.0 0.0 "                         // 135 to 138
    "0 0 0.0 "                                 // 139 to 141
    "1 1 1 "                                   // 142 to 144
    "0 0 0 0 0 0 0 0 0 0 "                     // 145 to 154
    "0.0 0.0 0.0 0.0 "                         // 155 to 158
    "0.00000 0.00000 "                         // 159, 160
    "0.0  0  0 0.0 "                           // 161 to 164
    "-- "                                      // 165
    "0 0 0 0 0 0 0 "                           // 166 to 172
    "--- --- !!Cwmr300!! ";                    // 173 to 175

// Every reading slot that is printed once, at the item its name carries, with
// a value that shows that item's number.
struct NumberedReal {
  double* Slot;
  double Value;
};
const NumberedReal kNumberedReals[] = {
    {&fieldslot6, 6.1},     {&fieldslot7, 7.1},     {&fieldslot8, 8.1},     {&fieldslot9, 9.1},
    {&fieldslot10, 10.125}, {&fieldslot11, 11.375}, {&fieldslot14, 14.1},   {&fieldslot19, 19.1},
    {&fieldslot20, 20.1},   {&fieldslot21, 21.1},   {&fieldslot22, 22.1},   {&fieldslot23, 23.1},
    {&fieldslot24, 24.1},   {&fieldslot25, 25.1},   {&fieldslot71, 71.1},   {&fieldslot77, 77.1},
    {&fieldslot78, 78.1},   {&fieldslot79, 79.1},   {&fieldslot110, 110.1}, {&fieldslot111, 111.1},
    {&fieldslot112, 112.1}, {&fieldslot113, 113.1}, {&fieldslot119, 119.1}, {&fieldslot120, 120.1},
    {&fieldslot126, 126.1}, {&fieldslot127, 127.1}, {&fieldslot128, 128.1}, {&fieldslot130, 130.1},
    {&fieldslot131, 131.1}, {&fieldslot132, 132.1}, {&fieldslot135, 135.1}, {&fieldslot136, 136.1},
    {&fieldslot137, 137.1}, {&fieldslot138, 138.1}, {&fieldslot141, 141.1}, {&fieldslot155, 155.1},
    {&fieldslot156, 156.1}, {&fieldslot158, 158.1}, {&fieldslot161, 161.1}, {&fieldslot162, 162.1},
    {&fieldslot163, 163.1}, {&fieldslot164, 164.1},
};
struct NumberedInteger {
  std::int32_t* Slot;
  std::int32_t Value;
};
const NumberedInteger kNumberedIntegers[] = {
    {&fieldslot26, 26},   {&fieldslot27, 27},   {&fieldslot28, 28},   {&fieldslot37, 37},   {&fieldslot38, 38},
    {&fieldslot39, 39},   {&fieldslot40, 40},   {&fieldslot41, 41},   {&fieldslot42, 42},   {&fieldslot43, 43},
    {&fieldslot121, 121}, {&fieldslot122, 122}, {&fieldslot123, 123}, {&fieldslot124, 124}, {&fieldslot125, 125},
};

// A run on 31 December 2025 at 21:47:38 with every input set and each one
// different from the others: a frosty, humid, windy evening outdoors (-3.4
// degrees, 87 %, 12.3 knots), 21.7 degrees and 45 % indoors, extremes and a
// dew point left by earlier runs, clock words of an earlier tick, and every
// numbered slot showing its own item number.
const std::string kEveryInputLine =
    "12345 "                                                   // 0
    "1.1 12.3 3 -3.4 87 "                                      // 1 to 5
    "6.1 7.1 8.1 9.1 "                                         // 6 to 9
    "10.125 11.375 "                                           // 10, 11
    "21.7 45 14.1 "                                            // 12 to 14
    "0 0.0 0 1 "                                               // 15 to 18
    "19.1 20.1 21.1 22.1 23.1 24.1 25.1 "                      // 19 to 25
    "26 27 28 "                                                // 26 to 28
    "09 08 07 "                                                // 29 to 31
    "-21:47:38 "                                               // 32
    "0 0 31 12 "                                               // 33 to 36
    "37 38 39 40 41 42 43 "                                    // 37 to 43
    "-9.9 -3.4 11.8 -3.4 "                                     // 44 to 47
    "0 --- 0.0 "                                               // 48 to 50
    "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "                 // 51 to 70
    "71.1 -5.3 763.6 31/12/2025 "                              // 71 to 74
    "9.6 -6.7 77.1 78.1 79.1 "                                 // 75 to 79
    "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "                           // 80 to 94
    "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "                           // 95 to 109
    "110.1 111.1 112.1 113.1 "                                 // 110 to 113
    "0 -- 3 0 0 "                                              // 114 to 118
    "119.1 120.1 "                                             // 119, 120
    "121 122 123 124 125 "                                     // 121 to 125
    "126.1 127.1 128.1 "                                       // 126 to 128
    "0.0 130.1 131.1 "                                         // 129 to 131
    "132 "                                                     // 132
    "00:00:00 00:00:00 "                                       // 133, 134
    "135.1 136.1 137.1 138.1 "                                 // 135 to 138
    "0 2024 141.1 "                                            // 139 to 141
    "1 1 1 "                                                   // 142 to 144
    "0 0 0 0 0 0 0 0 0 0 "                                     // 145 to 154
    "155.1 156.1 0.0 158.1 "                                   // 155 to 158
    "0.00000 0.00000 "                                         // 159, 160
    "161.1 162 163 164.1 "                                     // 161 to 164
    "-- "                                                      // 165
    "0 0 0 0 0 0 0 "                                           // 166 to 172
    "--- --- !!Cwmr300!! ";                                    // 173 to 175

// The toolkit's application object, set up once for the whole program.
class ToolkitEnvironment : public ::testing::Environment {
public:
  void SetUp() override { platform::Application->Initialize(); }
};
const auto* const kToolkit = ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

platform::TDateTime At(int Year, int Month, int Day, int Hour, int Minute, int Second) {
  platform::TDateTime T;
  T.Year = static_cast<std::uint16_t>(Year);
  T.Month = static_cast<std::uint16_t>(Month);
  T.Day = static_cast<std::uint16_t>(Day);
  T.Hour = static_cast<std::uint16_t>(Hour);
  T.Minute = static_cast<std::uint16_t>(Minute);
  T.Second = static_cast<std::uint16_t>(Second);
  return T;
}

// A window object without its design (no controls, no device), the unit's
// state at its start values, a fixed clock, the "C" time format and a fresh
// data folder.
class LiveDataTest : public ::testing::Test {
protected:
  void SetUp() override {
    datafolder = platform::FromAnsi(Dir.string() + "/");
    std::setlocale(LC_TIME, "C");
    platform::SetLongTimeFormatter({});
    platform::SetClock([] { return At(2025, 3, 3, 14, 5, 9); });
    ResetState();
    Form.reset(new TForm1(platform::Application));
  }
  void TearDown() override {
    Form.reset();
    ResetState();
    platform::SetClock({});
    platform::SetLongTimeFormatter({});
  }

  static void ResetState() {
    windrec = {};
    temperatures[0] = temperatures[1] = 0.0;
    humidities[0] = humidities[1] = 0;
    for (const NumberedReal& S : kNumberedReals) *S.Slot = 0.0;
    for (const NumberedInteger& S : kNumberedIntegers) *S.Slot = 0;
    fieldslot15 = fieldslot18 = 0;
    fieldrec16 = {};
    labeltext.clear();
    nowyear = nowhour = nowmin = nowsec = 0;
    dewpoint = temperaturemax = temperaturemin = humidexmax = humidexmin = 0.0;
    ioresultcode = 0;
  }

  std::string Run() {
    Form->updatefenwarrowfilenow(Form.get());
    return testsupport::ReadFile(Dir / "fenwarrow.txt");
  }

  // The items of a line, split at single spaces; exact for the items before
  // 162, the first that may start with a filling space.
  static std::vector<std::string> Items(const std::string& Line) {
    std::vector<std::string> Out;
    std::string Item;
    for (char C : Line) {
      if (C == ' ') {
        Out.push_back(Item);
        Item.clear();
      } else if (C != '\n') {
        Item += C;
      }
    }
    return Out;
  }

  testsupport::TempFolder Folder{"vessmorin-livedata"};
  const fs::path Dir = Folder.Path();
  std::unique_ptr<TForm1> Form;
};

TEST_F(LiveDataTest, StartValuesGiveTheKnownLine) {
  ASSERT_EQ(kStartLine.size(), 541u);
  EXPECT_EQ(Run(), kStartLine + "\n");
  EXPECT_EQ(ioresultcode, 0);
  EXPECT_EQ(fieldslot18, 1);
}

TEST_F(LiveDataTest, EveryInputLandsAtItsOwnItem) {
  platform::SetClock([] { return At(2025, 12, 31, 21, 47, 38); });
  windrec = {12.3, 1.1, 3};
  temperatures[0] = 21.7;
  temperatures[1] = -3.4;
  humidities[0] = 45;
  humidities[1] = 87;
  for (const NumberedReal& S : kNumberedReals) *S.Slot = S.Value;
  for (const NumberedInteger& S : kNumberedIntegers) *S.Slot = S.Value;
  // The writer stores its own constants over these before printing them.
  fieldslot15 = 15;
  fieldrec16 = {16.1, 17};
  fieldslot18 = 18;
  nowhour = 9;
  nowmin = 8;
  nowsec = 7;
  nowyear = 2024;
  dewpoint = 1.7;
  temperaturemax = 11.8;
  temperaturemin = -1.5;
  humidexmax = 9.6;
  humidexmin = -2.2;

  EXPECT_EQ(Run(), kEveryInputLine + "\n");
  EXPECT_EQ(ioresultcode, 0);
}

TEST_F(LiveDataTest, ExistingLongerFileIsReplacedByTheLine) {
  std::ofstream(Dir / "fenwarrow.txt") << std::string(2000, 'x') << "\nsecond line\n";
  EXPECT_EQ(Run(), kStartLine + "\n");
  EXPECT_EQ(ioresultcode, 0);
}

struct ClockCase {
  std::uint16_t Hour, Minute, Second, Year;
  const char* TimeText; // nullptr: the "C" locale's own
  std::u16string Label;
  const char* Item29;
  const char* Item30;
  const char* Item31;
  const char* Item32;
  const char* Item140;
};

TEST_F(LiveDataTest, ClockWordsAndTimeText) {
  const ClockCase Cases[] = {
      {0, 0, 0, 0, nullptr, u"", "00", "00", "00", "-14:05:09", "0"},
      {7, 5, 0, 2025, nullptr, u"", "07", "05", "00", "-14:05:09", "2025"},
      {23, 59, 9, 2025, "2:05:09 PM", u"", "23", "59", "09", "-2:05:09_PM", "2025"},
      {10, 10, 10, 1999, " 14h05 ", u"Kew Gardens", "10", "10", "10", "Kew_Gardens-_14h05_", "1999"},
      // Non-ASCII text reaches the line as UTF-8, byte for byte.
      {12, 0, 59, 2030, "14\xE6\x99\x82" "05", u"M\u00E9t\u00E9o", "12", "00", "59",
       "M\xC3\xA9t\xC3\xA9o-14\xE6\x99\x82" "05", "2030"},
  };
  for (const ClockCase& C : Cases) {
    SCOPED_TRACE(C.Item32);
    nowhour = C.Hour;
    nowmin = C.Minute;
    nowsec = C.Second;
    nowyear = C.Year;
    labeltext = C.Label;
    if (C.TimeText) {
      const std::string Text = C.TimeText;
      platform::SetLongTimeFormatter([Text](const platform::TDateTime&) { return Text; });
    } else {
      platform::SetLongTimeFormatter({});
    }
    const std::vector<std::string> Item = Items(Run());
    ASSERT_GT(Item.size(), 161u);
    EXPECT_EQ(Item[29], C.Item29);
    EXPECT_EQ(Item[30], C.Item30);
    EXPECT_EQ(Item[31], C.Item31);
    EXPECT_EQ(Item[32], C.Item32);
    EXPECT_EQ(Item[140], C.Item140);
  }
}

// The time comes from the first clock reading and the date from the second:
// a run across midnight pairs the old day's time with the new day's date.
TEST_F(LiveDataTest, TimeAndDateAreTwoClockReadings) {
  int Reading = 0;
  platform::SetClock([&Reading] {
    return ++Reading == 1 ? At(2025, 12, 31, 23, 59, 59) : At(2026, 1, 1, 0, 0, 0);
  });
  const std::vector<std::string> Item = Items(Run());
  EXPECT_EQ(Reading, 2);
  EXPECT_EQ(Item[32], "-23:59:59");
  EXPECT_EQ(Item[35], "1");
  EXPECT_EQ(Item[36], "1");
  EXPECT_EQ(Item[74], "1/1/2026");
}

struct ReadingsRun {
  double T;
  std::int16_t RH;
  double Wind;
  // Items 4, 5, 44, 46, 47, 72, 73, 75, 76 after the run.
  const char* Items[9];
};

// Derived values land where the line puts them, and the extremes carry over
// from one run to the next.
TEST_F(LiveDataTest, DerivedValuesAndExtremesAcrossRuns) {
  const int Index[9] = {4, 5, 44, 46, 47, 72, 73, 75, 76};
  const ReadingsRun Runs[] = {
      {0.0, 0, 0.0, {"0.0", "0", "0.0", "0.0", "0.0", "50.0", "-20600.0", "67.5", "0.0"}},
      {20.0, 50, 30.0, {"20.0", "50", "20.0", "20.0", "0.0", "9.3", "4426.6", "67.5", "0.0"}},
      {0.0, 0, 10.0, {"0.0", "0", "-5.0", "20.0", "0.0", "50.0", "-20600.0", "67.5", "0.0"}},
      {20.0, 100, 0.0, {"20.0", "100", "20.0", "20.0", "0.0", "20.0", "-0.4", "67.5", "0.0"}},
      {10.0, 50, 30.0, {"10.0", "50", "5.3", "20.0", "0.0", "0.0", "4102.9", "67.5", "0.0"}},
      {40.0, 80, 0.0, {"40.0", "80", "40.0", "40.0", "0.0", "35.9", "1694.8", "68.4", "0.0"}},
      {-5.0, 50, 10.0, {"-5.0", "50", "-11.3", "40.0", "-5.0", "-13.8", "3639.6", "68.4", "-9.4"}},
      {-12.5, 90, 20.0, {"-12.5", "90", "-23.7", "40.0", "-12.5", "-13.8", "535.8", "68.4", "-16.9"}},
  };
  for (const ReadingsRun& R : Runs) {
    SCOPED_TRACE(testing::Message() << "T=" << R.T << " RH=" << R.RH << " w=" << R.Wind);
    temperatures[1] = R.T;
    humidities[1] = R.RH;
    windrec.speed = R.Wind;
    const std::vector<std::string> Item = Items(Run());
    ASSERT_GT(Item.size(), 161u);
    for (int I = 0; I < 9; ++I) EXPECT_EQ(Item[Index[I]], R.Items[I]) << "item " << Index[I];
  }
}

TEST_F(LiveDataTest, WholeNumberItemsFillToTwoCharacters) {
  struct Case {
    double Slot162, Slot163;
    const char* Tail; // items 161 to 175
  } const Cases[] = {
      {0.0, 0.0, "0.0  0  0 0.0 -- 0 0 0 0 0 0 0 --- --- !!Cwmr300!! \n"},
      {9.5, -3.0, "0.0 10 -3 0.0 -- 0 0 0 0 0 0 0 --- --- !!Cwmr300!! \n"},
      {9.49, 123.4, "0.0  9 123 0.0 -- 0 0 0 0 0 0 0 --- --- !!Cwmr300!! \n"},
  };
  for (const Case& C : Cases) {
    fieldslot162 = C.Slot162;
    fieldslot163 = C.Slot163;
    const std::string Line = Run();
    const std::string Tail = C.Tail;
    ASSERT_GE(Line.size(), Tail.size());
    EXPECT_EQ(Line.substr(Line.size() - Tail.size()), Tail);
  }
}

TEST_F(LiveDataTest, MissingFolderWritesNothingButUpdatesTheValues) {
  datafolder = platform::FromAnsi((Dir / "absent").string() + "/");
  Form->updatefenwarrowfilenow(nullptr);
  EXPECT_NE(ioresultcode, 0);
  EXPECT_FALSE(fs::exists(Dir / "absent"));
  EXPECT_EQ(dewpoint, 50.0);
  EXPECT_EQ(platform::FixedPointText(humidexmax, 1, 4), "67.4655");
  EXPECT_EQ(humidexmin, 0.0);
  // A later run into an existing folder reports success again.
  datafolder = platform::FromAnsi(Dir.string() + "/");
  EXPECT_EQ(Run(), kStartLine + "\n");
  EXPECT_EQ(ioresultcode, 0);
}

} // namespace

// The toolkit's application object lives until the process ends. Leave
// without running static destructors, so that the result reported is the
// tests' own and not that of tearing down Qt after its plugins are gone.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int Result = RUN_ALL_TESTS();
  std::fflush(nullptr);
  std::_Exit(Result);
}
