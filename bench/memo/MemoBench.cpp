// Costs of the memo at the sizes the lower pane reaches over months.
//
//   BM_MemoAppend/<lines>          one Lines->Add at that many existing lines
//                                  (the view's follow-up is queued)
//   BM_MemoAppendAndShow/<lines>   one Lines->Add and the event pass that
//                                  brings the view up to date and paints it
//   BM_MemoFill                    an empty memo filled with 1,000,000 lines
//
// Targets: an append at 1,000,000 lines costs at most 1.2 times one at 1,000;
// a 59-character line costs at most its length + 24 bytes; the fill takes
// under 2 seconds.
//
// Bytes per line are reported two ways: "store_bytes_per_line" is the store's
// own account of the block and index capacity it holds (allocated, not just
// used), and "heap_bytes_per_line" is what glibc's allocator handed out during
// the fill (mallinfo2: small blocks plus mmapped ones), which also catches any
// per-line allocation the store's account would miss.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Toolkit.h"
#include "platform/toolkit/MemoView.h"

using namespace platform;

namespace {

// A decoded-readings line of 59 characters.
const std::u16string Line59 = u"2024-06-01 14:05:09 Wind 12.3 kn gust 15.0 dir 270 T 21.4C ";
static_assert(sizeof(u"2024-06-01 14:05:09 Wind 12.3 kn gust 15.0 dir 270 T 21.4C ") / sizeof(char16_t) - 1 == 59);

struct Pane {
  explicit Pane(bool Shown = true) {
    Form = new TForm(Application);
    Form->SetClientSize(924, 480);
    Memo = new TMemo(Form);
    Memo->SetBounds(16, 208, 897, 248);
    Memo->AniCalculations->SetAutoShowing(false);
    if (Shown) Form->Show();
    Application->ProcessMessages();
  }
  ~Pane() { delete Form; }
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;
  void FillTo(std::size_t Lines) {
    Memo->BeginUpdate();
    while (static_cast<std::size_t>(Memo->Lines->Count()) < Lines) Memo->Lines->Add(Line59);
    Memo->EndUpdate();
    Application->ProcessMessages();
  }
  TForm* Form;
  TMemo* Memo;
};

// Batches of 1,000 appends. A memo at 1,000,000 lines grows by 0.1 % per
// batch. At 1,000 lines each batch gets a new memo filled to 1,000, and the
// used ones are kept until the end: both sizes then append into memory that
// is touched for the first time, as a growing pane does (a cleared and
// refilled memo would reuse warm memory and flatter the small size).
void BM_MemoAppend(benchmark::State& State) {
  const auto Existing = static_cast<std::size_t>(State.range(0));
  const bool Renew = Existing < 100000;
  std::vector<std::unique_ptr<Pane>> Panes;
  Panes.push_back(std::make_unique<Pane>(false));
  Panes.back()->FillTo(Existing);
  constexpr int Batch = 1000;
  for (auto _ : State) {
    TMemo* Memo = Panes.back()->Memo;
    for (int I = 0; I < Batch; ++I) Memo->Lines->Add(Line59);
    State.PauseTiming();
    Application->ProcessMessages();
    if (Renew) {
      Panes.push_back(std::make_unique<Pane>(false));
      Panes.back()->FillTo(Existing);
    }
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * Batch);
  State.counters["time_per_append"] = benchmark::Counter(static_cast<double>(State.iterations() * Batch),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MemoAppend)->Arg(1000)->Arg(1000000)->Iterations(300)->Repetitions(5)->Unit(benchmark::kMicrosecond);

void BM_MemoAppendAndShow(benchmark::State& State) {
  const auto Existing = static_cast<std::size_t>(State.range(0));
  Pane P;
  P.FillTo(Existing);
  for (auto _ : State) {
    P.Memo->Lines->Add(Line59);
    Application->ProcessMessages();
  }
}
BENCHMARK(BM_MemoAppendAndShow)->Arg(1000)->Arg(1000000)->Iterations(3000)->Unit(benchmark::kMicrosecond);

std::size_t HeapInUse() {
  const struct mallinfo2 Info = ::mallinfo2();
  return Info.uordblks + Info.hblkhd;
}

void BM_MemoFill(benchmark::State& State) {
  constexpr std::size_t Lines = 1000000;
  double StoreBytes = 0;
  double HeapBytes = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto* P = new Pane;
    ::malloc_trim(0);
    const std::size_t Before = HeapInUse();
    State.ResumeTiming();
    for (std::size_t I = 0; I < Lines; ++I) P->Memo->Lines->Add(Line59);
    Application->ProcessMessages();
    State.PauseTiming();
    HeapBytes = static_cast<double>(HeapInUse() - Before) / Lines;
    StoreBytes = static_cast<double>(static_cast<MemoView*>(P->Memo->GetImpl()->Widget)->Store().AllocatedBytes()) / Lines;
    delete P;
    State.ResumeTiming();
  }
  State.counters["line_chars"] = static_cast<double>(Line59.size());
  State.counters["store_bytes_per_line"] = StoreBytes;
  State.counters["heap_bytes_per_line"] = HeapBytes;
}
BENCHMARK(BM_MemoFill)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  Application->Initialize();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Application->DestroyForms();
  return 0;
}
