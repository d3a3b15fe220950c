// The record decoder: the lines of each record type in the lower pane, the
// readings, the per-record files and HexStrToInt.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <ostream>

#include "ReaderFixture.h"
#include "platform/Text.h"
#include "tests/standin/standin.h"
#include "tests/support/Files.h"

namespace readertest {
namespace {

using namespace Unitvessmorinmac;

// One record text with what decodedatawmr200 must leave behind: the lines added to the lower pane,
// whether an echo line comes first, and which per-record file is written. D2 and D9 add a fixed
// line without the echo; a first entry that is not a listed type, is lower case or is too short
// adds nothing and writes nothing.
struct DecodeCase {
  const char* Name;
  std::u16string Record;
  std::vector<std::u16string> Lines; // after the record's own first line, if it has one
  bool RecordLine;                   // first line "Dn data " + record
  const char* File;                  // per-record file, or nullptr
};

// Lets gtest name a failing case by its Name instead of dumping its bytes.
void PrintTo(const DecodeCase& C, std::ostream* Os) { *Os << C.Name; }

class Decoder : public ReaderWindow, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(Decoder, AddsTheLinesOfItsTypeAndWritesItsFile) {
  const DecodeCase& C = GetParam();
  ShowWindow();
  // The decoder reads its record from lastrecord.
  lastrecord = C.Record;
  Form().decodedatawmr200();

  std::vector<std::u16string> Expected;
  if (C.RecordLine) Expected.push_back(C.Record.substr(0, 2) + u" data " + C.Record);
  Expected.insert(Expected.end(), C.Lines.begin(), C.Lines.end());
  EXPECT_EQ(Lines(Form().Memo2), Expected);
  EXPECT_EQ(Form().Memo2->DisplayedLineCount(), static_cast<int>(Expected.size()));
  // Both panes' update counts must be back at zero after decoding.
  EXPECT_EQ(Form().Memo1->UpdateCount(), 0);
  EXPECT_EQ(Form().Memo2->UpdateCount(), 0);
  if (C.File != nullptr) {
    // Exactly one file, named after the record type, holds the record as single-byte text plus a
    // line feed; with no file expected, the folder must stay empty.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{C.File});
    EXPECT_EQ(FileText(C.File), Narrow(C.Record) + "\n");
  } else {
    EXPECT_TRUE(FolderEntries().empty());
  }
  EXPECT_EQ(ioresultcode, 0);
}

// The expected values fit the bytes they come from. In D4Wind, the low nibble 3 of byte 7 times
// 22.5 is 67.5, shown as 68; 22 in byte 9 with the low nibble 1 of byte 10 makes 0x122 = 290, wind
// 29.0; byte 11 (05) above the high nibble 5 of byte 10 makes 0x55 = 85, average 8.5. In
// D7BelowZero, 2D is 45, temperature 4.5, made negative by bit 80 of byte 9; the channel is the
// low nibble of byte 7 and the humidity is byte 10, 0x37 = 55.
INSTANTIATE_TEST_SUITE_P(
    Reader, Decoder,
    ::testing::Values(
        DecodeCase{"D4Wind", u"D4 00 00 00 00 00 00 03 00 22 51 05 D6 ",
                   {u"Wind speed =29.0", u"Average speed =8.5", u"Direction =68"}, true, "outhidusbdataD4.txt"},
        DecodeCase{"D4Largest", u"D4 00 00 00 00 00 00 FF 00 FF FF FF ",
                   {u"Wind speed =409.5", u"Average speed =409.5", u"Direction =338"}, true, "outhidusbdataD4.txt"},
        DecodeCase{"D4WithoutBytes", u"D4 ", {u"Wind speed =0.0", u"Average speed =0.0", u"Direction =0"}, true,
                   "outhidusbdataD4.txt"},
        DecodeCase{"D6Barometer", u"D6 00 00 00 00 00 00 F5 73 00 00 00 00 D7 ", {u" barometer 1013.0"}, true,
                   "outhidusbdataD6.txt"},
        DecodeCase{"D6Largest", u"D6 00 00 00 00 00 00 FF 0F ", {u" barometer 4095.0"}, true, "outhidusbdataD6.txt"},
        DecodeCase{"D7BelowZero", u"D7 00 00 00 00 00 00 21 2D 80 37 00 00 00 00 D7 ",
                   {u" temperature -4.5", u"Channel # =1", u" hum =55"}, true, "outhidusbdataD7.txt"},
        DecodeCase{"D7AboveZero", u"D7 00 00 00 00 00 00 21 2D 00 37 00 00 00 00 D7 ",
                   {u" temperature 4.5", u"Channel # =1", u" hum =55"}, true, "outhidusbdataD7.txt"},
        DecodeCase{"D7ZeroWithSignBit", u"D7 00 00 00 00 00 00 02 00 80 00 ",
                   {u" temperature 0.0", u"Channel # =2", u" hum =0"}, true, "outhidusbdataD7.txt"},
        DecodeCase{"D7UnusedBitsOfByte9", u"D7 00 00 00 00 00 00 FF 05 F1 FF ",
                   {u" temperature -26.1", u"Channel # =15", u" hum =255"}, true, "outhidusbdataD7.txt"},
        DecodeCase{"D7TwentyOneAndAHalf", u"D7 00 00 00 00 00 00 00 D7 00 ",
                   {u" temperature 21.5", u"Channel # =0", u" hum =0"}, true, "outhidusbdataD7.txt"},
        DecodeCase{"D7Largest", u"D7 00 00 00 00 00 00 00 FF 0F 00 ",
                   {u" temperature 409.5", u"Channel # =0", u" hum =0"}, true, "outhidusbdataD7.txt"},
        DecodeCase{"D2History", u"D2 01 02 03 ", {u"History data"}, false, nullptr},
        DecodeCase{"D3", u"D3 01 02 03 04 05 06 07 08 D4 ", {}, true, "outhidusbdataD3.txt"},
        DecodeCase{"D5", u"D5 00 ", {}, true, "outhidusbdataD5.txt"},
        DecodeCase{"D8", u"D8 0A ", {}, true, "outhidusbdataD8.txt"},
        DecodeCase{"D9", u"D9 01 02 03 04 05 D3 ", {u"D9 data"}, false, "outhidusbdataD9.txt"},
        DecodeCase{"D1", u"D1 00 D2 ", {}, false, nullptr},
        DecodeCase{"OtherFirstByte", u"00 D7 ", {}, false, nullptr},
        DecodeCase{"LowerCase", u"d7 00 ", {}, false, nullptr},
        DecodeCase{"OneCharacter", u"D", {}, false, nullptr},
        DecodeCase{"Empty", u"", {}, false, nullptr}),
    [](const ::testing::TestParamInfo<DecodeCase>& Info) { return std::string(Info.param.Name); });

// The pane accumulates across calls: D1 adds nothing, and D2 and D9 add only their fixed line, so
// four records leave three lines.
TEST_F(ReaderWindow, LowerPaneKeepsTheLinesOfEveryRecord) {
  ShowWindow();
  for (const char16_t* Record : {u"D3 01 ", u"D2 ", u"D1 ", u"D9 02 "}) {
    lastrecord = Record;
    Form().decodedatawmr200();
  }
  EXPECT_EQ(Lines(Form().Memo2), (std::vector<std::u16string>{u"D3 data D3 01 ", u"History data", u"D9 data"}));
}

TEST_F(ReaderWindow, ShorterRecordReplacesTheWholeFile) {
  ShowWindow();
  // The file is rewritten, not appended to: a longer two-line file shrinks to the new record.
  std::ofstream(Folder / "outhidusbdataD3.txt") << "D3 01 02 03 04 05 06 07 08 09 0A 0B\nsecond line\n";
  lastrecord = u"D3 01 ";
  Form().decodedatawmr200();
  EXPECT_EQ(FileText("outhidusbdataD3.txt"), "D3 01 \n");
  EXPECT_EQ(ioresultcode, 0);
}

TEST_F(ReaderWindow, MissingFolderKeepsTheLinesAndCreatesNothing) {
  ShowWindow();
  // Removing Documents under the test home leaves no folder for the record file. The lines still
  // appear, the error shows in ioresultcode, the folder is not recreated, and both update counts
  // still end at zero.
  std::filesystem::remove_all(Home / "Documents");
  lastrecord = u"D6 00 00 00 00 00 00 F5 73 ";
  Form().decodedatawmr200();

  EXPECT_EQ(Lines(Form().Memo2), (std::vector<std::u16string>{u"D6 data D6 00 00 00 00 00 00 F5 73 ", u" barometer 1013.0"}));
  EXPECT_NE(ioresultcode, 0);
  EXPECT_FALSE(std::filesystem::exists(Home / "Documents"));
  EXPECT_EQ(Form().Memo1->UpdateCount(), 0);
  EXPECT_EQ(Form().Memo2->UpdateCount(), 0);
}

TEST_F(ReaderWindow, FileFollowsTheHomeFolderOfTheMomentOfWriting) {
  ShowWindow(); // the data folder is fixed now; the record files are not
  const std::filesystem::path Other = Home / "other";
  std::filesystem::create_directories(Other / "Documents" / "merrowick");
  ::setenv("HOME", Other.c_str(), 1);
  // HOME changes after ShowWindow, and the D5 file lands under the new home's Documents/merrowick
  // while the first folder gets nothing, so the file's path is worked out at each write.
  lastrecord = u"D5 07 ";
  Form().decodedatawmr200();

  EXPECT_FALSE(FileText("outhidusbdataD5.txt").has_value());
  EXPECT_EQ(testsupport::ReadFile(Other / "Documents" / "merrowick" / "outhidusbdataD5.txt"), "D5 07 \n");
}

// A record that outgrew the field table still gives its readings from bytes
// 7 to 11 and is shown and stored whole.
TEST_F(ReaderWindow, RecordOfMoreThan1000Entries) {
  ShowWindow();
  // Entries are three characters each; the loop pads with FF up to 1500 entries, past 1000.
  std::u16string Long = u"D7 00 00 00 00 00 00 23 2D 80 41 ";
  while (Long.size() < 1500 * 3) Long += u"FF ";
  // The reader's state is set as though the long record were already gathered; Queue then supplies
  // the next bytes and ReadData takes them in.
  minrecordlength = 15;
  recordbytecount = 1499;
  recordtext = Long;
  Queue({0x00, 0xD3, 0x00, 0x00, 0x00});
  ReadData();

  const std::u16string Record = Long + u"D3 ";
  // The D3 byte closes the long record: lastrecord holds 1501 entries, the 1500 built here plus
  // D3, while recordtext starts over with D3 alone. Here 23 gives channel 3 and 41 gives humidity
  // 65.
  EXPECT_EQ(Entries(lastrecord), 1501u);
  EXPECT_EQ(Lines(Form().Memo2), (std::vector<std::u16string>{u"D7 data " + Record, u" temperature -4.5",
                                                              u"Channel # =3", u" hum =65"}));
  EXPECT_EQ(FileText("outhidusbdataD7.txt"), Narrow(Record) + "\n");
  EXPECT_EQ(Narrow(recordtext), "D3 ");
}

struct HexCase {
  const char* Name;
  const char16_t* Text;
  std::int32_t Value;
};

// Prints the text as UTF-8 with its expected value, for failure messages.
void PrintTo(const HexCase& C, std::ostream* Out) {
  *Out << '"' << platform::Utf16ToUtf8(C.Text) << "\" -> " << C.Value;
}

class HexText : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexText, GivesItsValue) { EXPECT_EQ(HexStrToInt(GetParam().Text), GetParam().Value); }

// Digits of either case count and spaces are skipped, while characters that are not hexadecimal
// digits still yield the values pinned here rather than an error. Past eight digits only the low
// 32 bits remain, so 123456789 gives 0x23456789, and FFFFFFFF reads as -1 in the signed 32-bit
// result.
INSTANTIATE_TEST_SUITE_P(Reader, HexText,
                         ::testing::Values(HexCase{"UpperCase", u"1F", 31},
                                           HexCase{"LowerCase", u"1f", 31},
                                           HexCase{"SpaceBetween", u"1 F", 31},
                                           HexCase{"SpaceAfter", u"FF ", 255},
                                           HexCase{"TypeByteText", u"D7 ", 215},
                                           HexCase{"Empty", u"", 0},
                                           HexCase{"OnlySpaces", u"   ", 0},
                                           HexCase{"LetterG", u"G", 16},
                                           HexCase{"Colon", u":", 3},
                                           HexCase{"LetterZ", u"Z", 3},
                                           HexCase{"LowerZ", u"z", 35},
                                           HexCase{"Slash", u"/", 216},
                                           HexCase{"DigitThenG", u"1G", 16},
                                           HexCase{"LargestPositive", u"7FFFFFFF", 0x7FFFFFFF},
                                           HexCase{"AllBitsSet", u"FFFFFFFF", -1},
                                           HexCase{"NineDigitsWrap", u"123456789", 0x23456789},
                                           HexCase{"NonAscii", u"\u0141", 10}),
                         [](const ::testing::TestParamInfo<HexCase>& Info) { return std::string(Info.param.Name); });

} // namespace
} // namespace readertest
