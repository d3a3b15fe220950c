// Push buttons and timers.
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "platform/toolkit/ToolkitImpl.h"

namespace platform {

// --- TButton ------------------------------------------------------------------

namespace {

std::unique_ptr<TControl::Impl> MakeButton() { return std::make_unique<TControl::Impl>(new QPushButton()); }

QPushButton* ButtonOf(const TControl* Control) { return static_cast<QPushButton*>(Control->GetImpl()->Widget); }

} // namespace

TButton::TButton(TForm* AOwner) : TControl(AOwner, MakeButton()) {
  QObject::connect(ButtonOf(this), &QPushButton::clicked, [this] {
    if (OnClick) RunHandler([this] { OnClick(this); });
  });
}

TButton::~TButton() = default;

void TButton::SetText(const std::u16string& Text) { ButtonOf(this)->setText(ToQString(Text)); }

std::u16string TButton::Text() const { return FromQString(ButtonOf(this)->text()); }

void TButton::Click() { ButtonOf(this)->click(); }

// --- TTimer -------------------------------------------------------------------
//
// A precise QTimer: the periods here are short (100 ms, 500 ms) and a coarse
// timer may move each tick by up to 5 % of its interval. The timer runs while
// Enabled and Interval > 0; switching it on, or changing the interval while
// it runs, starts a fresh full period.

struct TTimer::Impl {
  QTimer Timer;
  int Interval = 1000;
  bool Enabled = true;

  void Restart() {
    Timer.stop();
    if (Enabled && Interval > 0) Timer.start(Interval);
  }
};

namespace {

std::vector<TTimer::Impl*>& LiveTimers() {
  static std::vector<TTimer::Impl*> Timers;
  return Timers;
}

} // namespace

void StopAllTimers() {
  for (TTimer::Impl* T : LiveTimers()) T->Timer.stop();
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), FImpl(std::make_unique<Impl>()) {
  FImpl->Timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&FImpl->Timer, &QTimer::timeout, [this] {
    if (OnTimer) RunHandler([this] { OnTimer(this); });
  });
  LiveTimers().push_back(FImpl.get());
  FImpl->Restart();
}

TTimer::~TTimer() {
  auto& Timers = LiveTimers();
  Timers.erase(std::remove(Timers.begin(), Timers.end(), FImpl.get()), Timers.end());
}

void TTimer::SetInterval(int Milliseconds) {
  if (Milliseconds == FImpl->Interval) return;
  FImpl->Interval = Milliseconds;
  FImpl->Restart();
}

int TTimer::Interval() const { return FImpl->Interval; }

void TTimer::SetEnabled(bool Enabled) {
  FImpl->Enabled = Enabled;
  FImpl->Restart();
}

bool TTimer::Enabled() const { return FImpl->Enabled; }

} // namespace platform
