// The program end to end: started as a process with the stand-in hidapi
// library on LD_LIBRARY_PATH, a scripted station listed among other devices
// and HOME in a temporary folder; stopped with SIGTERM.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const std::string StartReport1 = "00 20 00 08 01 00 00 00 00";
const std::string StartReport2 = "00 01 D0 08 01 00 00 00 00";
const std::string StartReport3 = "00 D0 D0 08 01 00 00 00 00";
const std::string RequestReport = "00 D0 00 00 00 00 00 00 00";

std::string Hex(std::uint8_t Value) {
  static const char Digits[] = "0123456789ABCDEF";
  return {Digits[Value >> 4], Digits[Value & 0x0F]};
}

std::vector<std::string> ReadLines(const fs::path& Path) {
  std::vector<std::string> Lines;
  std::ifstream In(Path);
  for (std::string Line; std::getline(In, Line);) Lines.push_back(Line);
  return Lines;
}

// One station record as the script sends it: its type byte, then the bytes
// after it, one report each (byte 1). The report with the last byte carries
// the next record's type byte at byte 2, which closes this record.
struct Record {
  std::uint8_t Type;
  Bytes Data; // exactly the record's minimum length
};

Bytes Filler(std::size_t Count, std::map<std::size_t, std::uint8_t> Set = {}) {
  Bytes Data(Count);
  for (std::size_t K = 1; K <= Count; ++K) Data[K - 1] = static_cast<std::uint8_t>(0x10 + K);
  for (const auto& [K, Value] : Set) Data[K - 1] = Value;
  return Data;
}

// The stream of reports and what it leaves: the record text of each record
// and the indexes (1-based) of the reports that close a record.
struct Stream {
  std::vector<Bytes> Reports;
  std::vector<std::string> RecordTexts;
  std::vector<std::size_t> Closing;
};

// Begins with a lone type byte, which closes the first record at once (the
// minimum is 0 until then), then sends each record; Last closes the last one.
Stream MakeStream(std::uint8_t First, const std::vector<Record>& Records, std::uint8_t Last) {
  Stream S;
  S.Reports.push_back({0x00, First, 0x00, 0x00, 0x00});
  S.Closing.push_back(1);
  for (std::size_t R = 0; R < Records.size(); ++R) {
    const Record& Rec = Records[R];
    const std::uint8_t Next = R + 1 < Records.size() ? Records[R + 1].Type : Last;
    std::string Text = Hex(Rec.Type) + " ";
    for (std::size_t K = 0; K < Rec.Data.size(); ++K) {
      const bool Closes = K + 1 == Rec.Data.size();
      S.Reports.push_back({0x00, Rec.Data[K], static_cast<std::uint8_t>(Closes ? Next : 0x00), 0x00, 0x00});
      Text += Hex(Rec.Data[K]) + " ";
    }
    S.RecordTexts.push_back(Text);
    S.Closing.push_back(S.Reports.size());
  }
  return S;
}

const char* Devices =
    "device 0x046D 0xC52B /dev/hidraw0 manufacturer=Logitech product=Mouse\n"
    "device 0x1A2C 0x0E24 /dev/hidraw1 product=Keyboard\n"
    "device 4062 51713 /dev/hidraw2 manufacturer=Oregon product=WMR200\n"
    "device 0x0FDE 0xCA02 /dev/hidraw3\n";

std::string Script(const Stream& S, const std::string& Tail = "") {
  std::string Text = Devices;
  for (const Bytes& R : S.Reports) {
    Text += "report";
    for (std::uint8_t B : R) Text += " " + Hex(B);
    Text += "\n";
  }
  return Text + Tail;
}

// The program as a child process in its own temporary home.
class Program {
public:
  explicit Program(const std::string& ScriptText)
      : Home(Temp.Path()), Folder(Home / "Documents" / "merrowick"), Log(Home / "calls.log") {
    fs::create_directories(Folder);
    const fs::path ScriptPath = Home / "station.script";
    std::ofstream(ScriptPath) << ScriptText;
    Child.emplace(VESSMORIN_EXE, std::vector<std::string>{},
                  std::map<std::string, std::string>{
                      {"HOME", Home.string()},
                      {"QT_QPA_PLATFORM", "offscreen"},
                      {"LD_LIBRARY_PATH", STANDIN_DIR},
                      {"VESSMORIN_STANDIN_SCRIPT", ScriptPath.string()},
                      {"VESSMORIN_STANDIN_LOG", Log.string()},
                  });
  }

  bool Alive() { return Child->Running(); }

  // Polls until Done holds; false when the program ended or the generous
  // deadline passed first.
  bool WaitFor(const std::function<bool()>& Done) {
    testsupport::WaitFor([&] { return Done() || !Alive(); }, std::chrono::seconds(90));
    return Done();
  }

  // SIGTERM, then the exit status (or -1 when it had to be killed).
  int Terminate() {
    if (Alive()) {
      Child->Signal(SIGTERM);
      if (!WaitFor([this] { return !Alive(); })) return -1;
    }
    const int Exited = Child->Finish();
    return WIFEXITED(Exited) ? WEXITSTATUS(Exited) : -1;
  }

  std::optional<std::string> File(const std::string& Name) const { return testsupport::TryReadFile(Folder / Name); }
  std::vector<std::string> Calls() const { return ReadLines(Log); }
  std::string Stderr() { return Child->StandardError(); }

  testsupport::TempFolder Temp{"vessmorin-e2e"}; // before the paths in it
  const fs::path Home, Folder, Log;

private:
  std::optional<testsupport::ChildProcess> Child;
};

bool StartsWith(const std::string& Text, const std::string& Prefix) { return Text.rfind(Prefix, 0) == 0; }

// The bytes of a hid_write log line ("hid_write <device> <length> <bytes>").
std::string WrittenBytes(const std::string& Call) {
  std::istringstream In(Call);
  std::string Name, Device, Length;
  In >> Name >> Device >> Length;
  std::string Rest;
  std::getline(In, Rest);
  return Rest.empty() ? Rest : Rest.substr(1);
}

std::size_t CountCalls(const std::vector<std::string>& Calls, const std::string& EntryPoint) {
  std::size_t N = 0;
  for (const std::string& Call : Calls)
    if (Call == EntryPoint || StartsWith(Call, EntryPoint + " ")) ++N;
  return N;
}

// Every record type, D8 after D9 so that it keeps D9's minimum of 5.
const std::vector<Record> EveryType = {
    {0xD1, Filler(1)},
    {0xD2, Filler(45, {{3, 0xD7}})}, // a type byte before the minimum is data
    {0xD3, Filler(8)},
    {0xD4, Filler(21, {{7, 0x03}, {9, 0x22}, {10, 0x51}, {11, 0x05}})},
    {0xD5, Filler(9)},
    {0xD6, Filler(12, {{7, 0xF5}, {8, 0x73}})},
    {0xD7, Filler(15, {{7, 0x21}, {8, 0x2D}, {9, 0x80}, {10, 0x37}})},
    {0xD9, Filler(5)},
    {0xD8, Filler(5)},
};

std::string FileName(std::uint8_t Type) { return "outhidusbdata" + Hex(Type) + ".txt"; }

TEST(EndToEnd, StreamOfEveryRecordTypeWritesEachRecordFile) {
  const Stream S = MakeStream(0xD1, EveryType, 0xD1);
  std::map<std::string, std::string> Expected; // file name -> bytes
  for (std::size_t R = 0; R < EveryType.size(); ++R)
    if (EveryType[R].Type >= 0xD3) Expected[FileName(EveryType[R].Type)] = S.RecordTexts[R] + "\n";
  ASSERT_EQ(Expected.size(), 7u);

  Program P(Script(S));
  const bool Written = P.WaitFor([&] {
    for (const auto& [Name, Content] : Expected)
      if (P.File(Name) != Content) return false;
    return true;
  });
  EXPECT_TRUE(P.Alive()) << P.Stderr();
  EXPECT_EQ(P.Terminate(), 0);
  ASSERT_TRUE(Written) << P.Stderr();

  for (const auto& [Name, Content] : Expected) EXPECT_EQ(P.File(Name), Content) << Name;
  std::vector<std::string> Files;
  for (const auto& Entry : fs::directory_iterator(P.Folder)) Files.push_back(Entry.path().filename().string());
  EXPECT_EQ(Files.size(), Expected.size());

  const std::vector<std::string> Calls = P.Calls();
  std::vector<std::string> Writes;
  for (const std::string& Call : Calls)
    if (StartsWith(Call, "hid_write ")) Writes.push_back(WrittenBytes(Call));
  ASSERT_GE(Writes.size(), 3u + S.Closing.size());
  EXPECT_EQ(Writes[0], StartReport1);
  EXPECT_EQ(Writes[1], StartReport2);
  EXPECT_EQ(Writes[2], StartReport3);
  for (std::size_t I = 3; I < Writes.size(); ++I) EXPECT_EQ(Writes[I], RequestReport) << "write " << I;
  EXPECT_EQ(CountCalls(Calls, "hid_close"), 0u);
  EXPECT_EQ(CountCalls(Calls, "hid_exit"), 0u);

  // Read n delivers report n: each closing read is followed by a request
  // before the next read.
  std::vector<bool> RequestAfterRead;
  for (const std::string& Call : Calls) {
    if (StartsWith(Call, "hid_read_timeout ")) RequestAfterRead.push_back(false);
    else if (StartsWith(Call, "hid_write ") && !RequestAfterRead.empty()) RequestAfterRead.back() = true;
  }
  ASSERT_GE(RequestAfterRead.size(), S.Reports.size());
  for (std::size_t Closing : S.Closing) EXPECT_TRUE(RequestAfterRead[Closing - 1]) << "report " << Closing;
}

TEST(EndToEnd, UnpluggedStationLeavesTheProgramRunningAndTheFilesIntact) {
  const std::vector<Record> Records = {
      {0xD1, Filler(1)},
      {0xD3, Filler(8)},
      {0xD4, Filler(21, {{7, 0x03}, {9, 0x22}, {10, 0x51}, {11, 0x05}})},
  };
  Stream S = MakeStream(0xD1, Records, 0xD5);
  for (int I = 0; I < 3; ++I) S.Reports.push_back({0x00, 0x42, 0x00, 0x00, 0x00}); // part of a D5 record
  const std::map<std::string, std::string> Expected = {{FileName(0xD3), S.RecordTexts[1] + "\n"},
                                                       {FileName(0xD4), S.RecordTexts[2] + "\n"}};

  Program P(Script(S, "unplug\n"));
  // Twenty reads past the last report have all met the unplugged station.
  const bool PastUnplug =
      P.WaitFor([&] { return CountCalls(P.Calls(), "hid_read_timeout") >= S.Reports.size() + 20; });
  ASSERT_TRUE(PastUnplug) << P.Stderr();
  EXPECT_TRUE(P.Alive()) << P.Stderr();
  EXPECT_EQ(P.Terminate(), 0);

  for (const auto& [Name, Content] : Expected) EXPECT_EQ(P.File(Name), Content) << Name;
  EXPECT_FALSE(P.File(FileName(0xD5)).has_value());
  const std::vector<std::string> Calls = P.Calls();
  EXPECT_EQ(CountCalls(Calls, "hid_close"), 0u);
  EXPECT_EQ(CountCalls(Calls, "hid_exit"), 0u);
}

// The demonstration script kept beside these tests still drives the program
// through every record file.
TEST(EndToEnd, DemoScriptWritesEveryRecordFile) {
  const std::optional<std::string> Demo = testsupport::TryReadFile(DEMO_SCRIPT);
  ASSERT_TRUE(Demo.has_value());
  Program P(*Demo);
  const bool Written = P.WaitFor([&] {
    for (int Type = 0xD3; Type <= 0xD9; ++Type)
      if (!P.File(FileName(static_cast<std::uint8_t>(Type))).has_value()) return false;
    return true;
  });
  EXPECT_EQ(P.Terminate(), 0);
  EXPECT_TRUE(Written) << P.Stderr();
}

} // namespace
