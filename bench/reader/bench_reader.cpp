// One record-closing report through readdataClick: the read from the stand-in
// station, the framing, the upper pane, the decoder with its four lower-pane
// lines and its file, and the request report. The lower pane holds 1,000 or
// 1,000,000 lines; the cost of a report must not grow with it.
//
// Runs under offscreen Qt with HOME set to a temporary folder.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/Text.h"
#include "platform/Toolkit.h"
#include "station/Unitvessmorinmac.h"
#include "tests/standin/standin.h"

namespace {

using namespace Unitvessmorinmac;

// A D7 record one report short of its minimum; the report below closes it.
const std::u16string OpenRecord = u"D7 00 00 00 00 00 00 21 2D 80 37 00 00 00 00 ";
const std::uint8_t ClosingReport[] = {0x00, 0xD7, 0x00, 0x00, 0x00};

void FillLowerPane(int Count) {
  platform::TMemo* Memo = Form1->Memo2;
  Memo->BeginUpdate();
  Memo->Lines->Clear();
  for (int I = 0; I < Count; ++I) Memo->Lines->Add(u"D3 data D3 01 02 03 04 05 06 07 08 D4 ");
  Memo->EndUpdate();
}

void BM_ReportThroughReader(benchmark::State& State) {
  const int PaneLines = static_cast<int>(State.range(0));
  const int Refill = PaneLines + std::max(400, PaneLines / 10);
  FillLowerPane(PaneLines);
  for (auto _ : State) {
    minrecordlength = 15;
    recordbytecount = 14;
    recordtext = OpenRecord;
    standin_queue_report(ClosingReport, sizeof ClosingReport);
    Form1->readdataClick(nullptr);
    if (Form1->Memo2->Lines->Count() > Refill) {
      State.PauseTiming();
      FillLowerPane(PaneLines);
      State.ResumeTiming();
    }
  }
  if (ioresultcode != 0 || lastrecord != OpenRecord + u"D7 ") State.SkipWithError("record not stored");
}

BENCHMARK(BM_ReportThroughReader)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The file write is part of the measured path; a memory-backed folder keeps
  // the disk's own jitter out of the comparison between pane sizes.
  const std::filesystem::path Base =
      std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  std::string Template = (Base / "vessmorin-bench-XXXXXX").string();
  if (::mkdtemp(Template.data()) == nullptr) return 1;
  const std::filesystem::path Home = Template;
  std::filesystem::create_directories(Home / "Documents" / "merrowick");
  ::setenv("HOME", Home.c_str(), 1);

  standin_add_device("/dev/hidraw0", 4062, 51713, nullptr, 0x0100, L"Maker", L"WMR200", 0xFF00, 1);
  Hid::HidApiLibName = platform::Utf8ToUtf16(standin_path());
  platform::Application->Initialize();
  platform::Application->CreateForm(Form1);
  platform::Application->CreateForms();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  platform::Application->DestroyForms();
  std::filesystem::remove_all(Home);
  return 0;
}
