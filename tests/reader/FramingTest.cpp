// The reader: one report per call, framed into records by type bytes and
// minimum lengths; each finished record is shown, decoded and answered with
// one request report.
#include <gtest/gtest.h>

#include <map>

#include "ReaderFixture.h"
#include "tests/standin/standin.h"

namespace readertest {
namespace {

using namespace Unitvessmorinmac;

const std::u16string Found = u"WMR200 Found 4062 51713";
const std::string Request = "hid_write 2 9 00 D0 00 00 00 00 00 00 00";

// A report of five bytes with Byte1 at byte 1 and Byte2 at byte 2.
Bytes Report(std::uint8_t Byte1, std::uint8_t Byte2 = 0x00) { return {0x00, Byte1, Byte2, 0x00, 0x00}; }

std::vector<Bytes> Reports(std::size_t Count, std::uint8_t Byte1) { return std::vector<Bytes>(Count, Report(Byte1)); }

std::vector<Bytes> Join(std::initializer_list<std::vector<Bytes>> Parts) {
  std::vector<Bytes> All;
  for (const auto& Part : Parts) All.insert(All.end(), Part.begin(), Part.end());
  return All;
}

std::u16string Repeat(const std::u16string& Entry, std::size_t Count) {
  std::u16string Text;
  for (std::size_t I = 0; I < Count; ++I) Text += Entry;
  return Text;
}

struct FramingCase {
  const char* Name;
  // State before the reports (start-up state by default).
  std::int32_t Min;
  std::int32_t Count;
  std::u16string Text;
  std::vector<Bytes> Sent;
  // State after them; Boundaries is the number of request reports sent.
  std::u16string LastRecord;
  std::u16string TextAfter;
  std::int32_t CountAfter;
  std::int32_t MinAfter;
  int Boundaries;
  // The per-record files afterwards, name to content, and no others; not
  // looked at when empty.
  std::map<std::string, std::string> Files = {};
};

void PrintTo(const FramingCase& C, std::ostream* Os) { *Os << C.Name; }

class Framing : public ReaderWindow, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(Framing, FramesReportsIntoRecords) {
  const FramingCase& C = GetParam();
  ShowWindow();
  minrecordlength = C.Min;
  recordbytecount = C.Count;
  recordtext = C.Text;
  for (const Bytes& R : C.Sent) {
    Queue(R);
    ReadData();
  }

  EXPECT_EQ(Narrow(lastrecord), Narrow(C.LastRecord));
  EXPECT_EQ(Narrow(recordtext), Narrow(C.TextAfter));
  EXPECT_EQ(recordbytecount, C.CountAfter);
  EXPECT_EQ(minrecordlength, C.MinAfter);
  EXPECT_EQ(WritesSinceShown(), std::vector<std::string>(static_cast<std::size_t>(C.Boundaries), Request));
  const std::vector<std::u16string> Memo1 =
      C.Boundaries > 0 ? std::vector<std::u16string>{C.LastRecord} : std::vector<std::u16string>{Found};
  EXPECT_EQ(Lines(Form().Memo1), Memo1);
  EXPECT_EQ(Form().Memo1->UpdateCount(), 0);
  EXPECT_EQ(Form().Memo2->UpdateCount(), 0);
  if (!C.Files.empty()) {
    std::vector<std::string> Names;
    for (const auto& [Name, Content] : C.Files) {
      Names.push_back(Name);
      EXPECT_EQ(FileText(Name), Content) << Name;
    }
    EXPECT_EQ(FolderEntries(), Names);
  }
}

const std::u16string D7Full = u"D7 " + Repeat(u"01 ", 14); // 14 entries after its type byte

INSTANTIATE_TEST_SUITE_P(
    Reader, Framing,
    ::testing::Values(
        FramingCase{"EmptyReadChangesNothing", 15, 3, u"D7 01 02 03 ", {{}}, u"", u"D7 01 02 03 ", 3, 15, 0},
        FramingCase{"FirstReportD7AtByte1", 0, 0, u"", {Report(0xD7)}, u"D7 ", u"D7 ", 0, 15, 1},
        FramingCase{"FirstBoundaryClosesWhatCameBefore", 0, 0, u"", {Report(0x11), Report(0x22), Report(0xD9)},
                    u"11 22 D9 ", u"D9 ", 0, 5, 1},
        FramingCase{"D7TypeByteAtByte1Of14thIsData", 0, 0, u"",
                    Join({{Report(0xD7)}, Reports(13, 0x01), {Report(0xD5)}}), u"D7 ",
                    u"D7 " + Repeat(u"01 ", 13) + u"D5 ", 14, 15, 1},
        FramingCase{"D7ClosesAt15thWith16Entries", 0, 0, u"",
                    Join({{Report(0xD7)}, Reports(13, 0x01), {Report(0xD5), Report(0xD3)}}),
                    u"D7 " + Repeat(u"01 ", 13) + u"D5 D3 ", u"D3 ", 0, 8, 2},
        // A type byte one entry short of its record's minimum is no boundary.
        FramingCase{"D1NotClosedInTheReportThatBeginsIt", 0, 0, u"", {Report(0xD1, 0xD3)}, u"D1 ", u"D1 ", 0, 1, 1},
        FramingCase{"D2NotClosedAt44Entries", 0, 0, u"",
                    Join({{Report(0xD2)}, Reports(43, 0x11), {Report(0x22, 0xD3)}}),
                    u"D2 ", u"D2 " + Repeat(u"11 ", 43) + u"22 ", 44, 45, 1},
        FramingCase{"D5NotClosedAt8Entries", 0, 0, u"", Join({{Report(0xD5)}, Reports(7, 0x11), {Report(0x22, 0xD3)}}),
                    u"D5 ", u"D5 " + Repeat(u"11 ", 7) + u"22 ", 8, 9, 1, {{"outhidusbdataD5.txt", "D5 \n"}}},
        FramingCase{"D6NotClosedAt11Entries", 0, 0, u"",
                    Join({{Report(0xD6)}, Reports(10, 0x11), {Report(0x22, 0xD3)}}),
                    u"D6 ", u"D6 " + Repeat(u"11 ", 10) + u"22 ", 11, 12, 1, {{"outhidusbdataD6.txt", "D6 \n"}}},
        // The D3 at byte 2 closes the first record, so the D5 at byte 3 comes
        // too early for the minimum of the D3 record just begun.
        FramingCase{"Byte2ClosesBeforeByte3", 0, 0, u"",
                    Join({{{0x00, 0x11, 0xD3, 0xD5, 0x00}}, Reports(8, 0x22), {Report(0x33, 0xD9)}}),
                    u"D3 " + Repeat(u"22 ", 8) + u"33 ", u"D9 ", 0, 5, 2,
                    {{"outhidusbdataD3.txt", "D3 22 22 22 22 22 22 22 22 33 \n"}}},
        FramingCase{"Byte3ClosesAndByte4CannotClose", 15, 14, D7Full, {{0x00, 0x22, 0x33, 0xD4, 0xD9}},
                    D7Full + u"22 ", u"D4 ", 0, 21, 1},
        FramingCase{"D8KeepsTheMinimumBeforeIt", 15, 14, D7Full,
                    Join({{Report(0xD8)}, Reports(14, 0xD1), {Report(0xD9)}}),
                    u"D8 " + Repeat(u"D1 ", 14) + u"D9 ", u"D9 ", 0, 5, 2},
        FramingCase{"FourD8AtStartUp", 0, 0, u"", {{0x00, 0xD8, 0xD8, 0xD8, 0xD8}}, u"D8 ", u"D8 ", 0, 0, 4},
        FramingCase{"TypeBytesAtByte0And5NeverCount", 0, 0, u"", {{0xD7, 0x00, 0x00, 0x00, 0x00, 0xD7, 0xD3}}, u"",
                    u"00 ", 1, 0, 0},
        FramingCase{"OneByteReportAddsNothing", 15, 3, u"D7 01 02 03 ", {{0xD7}}, u"", u"D7 01 02 03 ", 3, 15, 0},
        FramingCase{"TwoByteReport", 0, 0, u"", {{0x00, 0xD3}}, u"D3 ", u"D3 ", 0, 8, 1},
        FramingCase{"ThreeByteReport", 0, 0, u"", {{0x00, 0x11, 0xD3}}, u"11 ", u"D3 ", 0, 8, 1},
        FramingCase{"FourByteReport", 0, 0, u"", {{0x00, 0x11, 0x22, 0xD3}}, u"11 ", u"D3 ", 0, 8, 1},
        FramingCase{"FourByteReportWithoutTypeByte", 0, 0, u"", {{0x00, 0x11, 0x22, 0x33}}, u"", u"11 ", 1, 0, 0}),
    [](const ::testing::TestParamInfo<FramingCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ReaderWindow, FourBoundariesInOneReportRunTheDecoderFourTimes) {
  ShowWindow();
  Queue({0x00, 0xD8, 0xD8, 0xD8, 0xD8});
  ReadData();
  EXPECT_EQ(Lines(Form().Memo2), std::vector<std::u16string>(4, u"D8 data D8 "));
  EXPECT_EQ(FileText("outhidusbdataD8.txt"), "D8 \n");
}

TEST_F(ReaderWindow, FinishedRecordIsShownDecodedAndStored) {
  ShowWindow();
  const std::u16string Record = u"D7 00 00 00 00 00 00 21 2D 80 37 00 00 00 00 D7 ";
  minrecordlength = 15;
  recordbytecount = 14;
  recordtext = u"D7 00 00 00 00 00 00 21 2D 80 37 00 00 00 00 ";
  Queue(Report(0xD7));
  ReadData();

  EXPECT_EQ(Lines(Form().Memo1), std::vector<std::u16string>{Record});
  EXPECT_EQ(Lines(Form().Memo2), (std::vector<std::u16string>{u"D7 data " + Record, u" temperature -4.5",
                                                              u"Channel # =1", u" hum =55"}));
  EXPECT_EQ(FileText("outhidusbdataD7.txt"), Narrow(Record) + "\n");
  EXPECT_EQ(Form().Memo2->DisplayedLineCount(), 4);
}

TEST_F(ReaderWindow, ReadFailureAddsErrorLinesAtEveryCallAndChangesNothing) {
  ShowWindow();
  minrecordlength = 15;
  recordbytecount = 2;
  recordtext = u"D7 01 02 ";
  Queue(Report(0xD3)); // never delivered
  standin_unplug();
  for (int I = 0; I < 3; ++I) ReadData();

  EXPECT_EQ(Lines(Form().Memo1),
            (std::vector<std::u16string>{Found, u"Error: Error", u"", u"Error: Error", u"", u"Error: Error", u""}));
  EXPECT_EQ(Narrow(recordtext), "D7 01 02 ");
  EXPECT_EQ(recordbytecount, 2);
  EXPECT_EQ(minrecordlength, 15);
  EXPECT_TRUE(lastrecord.empty());
  EXPECT_TRUE(WritesSinceShown().empty());
  EXPECT_TRUE(Lines(Form().Memo2).empty());
}

TEST_F(ReaderWindow, ReadDataWithoutStationShowsTheInactiveDeviceError) {
  ShowWindow(false);
  Queue(Report(0xD7));
  Form().Button1->Click();

  EXPECT_EQ(Lines(Form().Memo1),
            (std::vector<std::u16string>{u"Error: Can't perform this operation on an inactive HID device", u""}));
  EXPECT_EQ(standin_count_calls("hid_read_timeout"), 0);
  EXPECT_TRUE(recordtext.empty());
  EXPECT_EQ(minrecordlength, 0);
  EXPECT_TRUE(Lines(Form().Memo2).empty());
}

TEST_F(ReaderWindow, ReadAsksForOneReportWithA100msTimeout) {
  ShowWindow();
  ReadData();
  ASSERT_GE(standin_call_count(), 1u);
  EXPECT_EQ(std::string(standin_call(standin_call_count() - 1)), "hid_read_timeout 2 256 100");
}

struct TimerCase {
  const char* Name;
  bool Timer1Before;
  int WriteResult; // forced result of hid_write; 9 = accepted
};

void PrintTo(const TimerCase& C, std::ostream* Os) { *Os << C.Name; }

class RequestStep : public ReaderWindow, public ::testing::WithParamInterface<TimerCase> {};

// The request step leaves Timer1 running whatever its state before, and a
// rejected request write neither shows anything nor stops the next record.
TEST_P(RequestStep, LeavesTimer1OnAndTheNextRecordBegun) {
  const TimerCase& C = GetParam();
  ShowWindow();
  Form().Timer1->SetEnabled(C.Timer1Before);
  standin_set_result("hid_write", C.WriteResult);
  Queue({0x00, 0xD9, 0x00, 0x00, 0x00});
  ReadData();

  EXPECT_TRUE(Form().Timer1->Enabled());
  EXPECT_TRUE(Form().Timer2->Enabled());
  EXPECT_EQ(WritesSinceShown(), std::vector<std::string>{Request});
  EXPECT_EQ(Lines(Form().Memo1), std::vector<std::u16string>{u"D9 "});
  EXPECT_EQ(Narrow(recordtext), "D9 ");
  EXPECT_EQ(minrecordlength, 5);
}

// Each record boundary switches Timer1 off and on again, so the next timed
// request comes a full period after the boundary's own: boundaries closer
// together than the period leave no room for a timed request at all.
TEST_F(ReaderWindow, EachBoundaryStartsAFreshRequestPeriod) {
  ShowWindow();
  Form().Timer2->SetEnabled(false); // this test reads by hand
  ASSERT_EQ(Form().Timer1->Interval(), 500);
  constexpr int Boundaries = 20;
  for (int I = 0; I < Boundaries; ++I) {
    Queue({0x00, 0xD1, 0x00, 0x00, 0x00}); // a 0xD1 record closes at the next 0xD1
    ReadData();
    platform::Application->ProcessMessagesFor(50);
  }
  EXPECT_EQ(WritesSinceShown(), std::vector<std::string>(Boundaries, Request));

  // Left alone, Timer1 asks again.
  platform::Application->ProcessMessagesFor(700);
  EXPECT_GT(WritesSinceShown().size(), static_cast<std::size_t>(Boundaries));
}

INSTANTIATE_TEST_SUITE_P(Reader, RequestStep,
                         ::testing::Values(TimerCase{"Timer1On", true, 9}, TimerCase{"Timer1Off", false, 9},
                                           TimerCase{"WriteRejected", true, -1},
                                           TimerCase{"Timer1OffWriteRejected", false, -1}),
                         [](const ::testing::TestParamInfo<TimerCase>& Info) { return std::string(Info.param.Name); });

} // namespace
} // namespace readertest
