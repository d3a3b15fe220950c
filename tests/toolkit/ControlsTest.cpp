// Push buttons and timers, driven through their Qt objects.
#include <QPushButton>
#include <QTest>

#include <string>

#include "platform/toolkit/ToolkitImpl.h"
#include "tests/toolkit/ToolkitFixture.h"

using namespace platform;

namespace {

class ControlsTest : public ToolkitTest {
protected:
  // Each test gets a shown form owned by Application, and the controls a test makes take this form
  // as their owner.
  void SetUp() override {
    Form = new TForm(Application);
    Form->Show();
  }
  TForm* Form = nullptr;
};

TEST_F(ControlsTest, ButtonClickRunsOnClickWithTheButtonAsSender) {
  auto* Button = new TButton(Form);
  Button->SetBounds(24, 8, 80, 22);
  Button->SetText(u"Read Data");
  EXPECT_EQ(Button->Text(), u"Read Data");
  std::vector<TObject*> Senders;
  // The handler records Sender so the test can check that the button passes itself.
  Button->OnClick = [&Senders](TObject* Sender) { Senders.push_back(Sender); };

  Button->Click();
  EXPECT_EQ(Senders, std::vector<TObject*>{Button});

  // The user's click on the widget takes the same path.
  QTest::mouseClick(Button->GetImpl()->Widget, Qt::LeftButton);
  EXPECT_EQ(Senders, (std::vector<TObject*>{Button, Button}));
}

TEST_F(ControlsTest, ButtonWithoutHandlerOrWithAThrowingOneIsHarmless) {
  auto* Button = new TButton(Form);
  Button->Click();
  Button->OnClick = [](TObject*) { throw std::runtime_error("handler failed"); };
  // The exception must not escape Click; the test expects the toolkit to report its message on
  // standard error.
  testing::internal::CaptureStderr();
  Button->Click(); // must not take the event loop down
  EXPECT_NE(testing::internal::GetCapturedStderr().find("handler failed"), std::string::npos);
}

// Runs the event loop in short slices until Done() or the slices run out.
// The slices only bound the wait; no duration is asserted.
template <class F>
void ProcessUntil(F Done, int Slices = 400) {
  // Each slice processes events for 25 ms, so the default 400 slices bound the wait to about ten
  // seconds.
  for (int I = 0; I < Slices && !Done(); ++I) Application->ProcessMessagesFor(25);
}

TEST_F(ControlsTest, EnabledTimerTicksOnTheUiThreadDisabledOneDoesNot) {
  auto* Timer = new TTimer(Form);
  int Ticks = 0;
  Timer->OnTimer = [&Ticks, Timer](TObject* Sender) {
    EXPECT_EQ(Sender, Timer);
    ++Ticks;
  };
  // With a 10 ms interval, three ticks come well within the ProcessUntil bound.
  Timer->SetInterval(10);
  Timer->SetEnabled(true);
  EXPECT_TRUE(Timer->Enabled());
  EXPECT_EQ(Timer->Interval(), 10);
  ProcessUntil([&] { return Ticks >= 3; });
  EXPECT_GE(Ticks, 3);

  Timer->SetEnabled(false);
  EXPECT_FALSE(Timer->Enabled());
  // Ticks is reset after disabling; a timer still running at 10 ms would tick about ten times in
  // the next 100 ms.
  Ticks = 0;
  Application->ProcessMessagesFor(100);
  EXPECT_EQ(Ticks, 0);
}

// A 200 ms timer whose period is restarted every 40 ms never comes due.
TEST_F(ControlsTest, RestartingBeforeThePeriodEndsPostponesTheTick) {
  // Each case restarts the 200 ms timer every 40 ms, so it never completes a full period. Twenty
  // restarts span about 800 ms, which is four periods. The interval case alternates between 200
  // and 201 so that every restart changes the value.
  const struct {
    const char* Way;
    void (*Restart)(TTimer*);
  } Cases[] = {
      {"SetEnabled(true) while running", [](TTimer* T) { T->SetEnabled(true); }},
      {"SetEnabled(false) then true", [](TTimer* T) {
         T->SetEnabled(false);
         T->SetEnabled(true);
       }},
      {"interval change while running", [](TTimer* T) { T->SetInterval(T->Interval() == 200 ? 201 : 200); }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Way);
    auto* Slow = new TTimer(Form);
    int SlowTicks = 0;
    Slow->OnTimer = [&SlowTicks](TObject*) { ++SlowTicks; };
    Slow->SetInterval(200);
    Slow->SetEnabled(true);

    auto* Restarter = new TTimer(Form);
    int Restarts = 0;
    Restarter->OnTimer = [&, Slow](TObject*) {
      ++Restarts;
      Case.Restart(Slow);
    };
    Restarter->SetInterval(40);
    Restarter->SetEnabled(true);
    // The wait stops early if the slow timer ticks, so a failing case ends quickly.
    ProcessUntil([&] { return Restarts >= 20 || SlowTicks > 0; });
    EXPECT_GE(Restarts, 20);
    EXPECT_EQ(SlowTicks, 0);

    // Left alone, it ticks.
    Restarter->SetEnabled(false);
    ProcessUntil([&] { return SlowTicks > 0; });
    EXPECT_GT(SlowTicks, 0);
    // Both timers are deleted in each case, so no timer from one case runs during the next.
    delete Restarter;
    delete Slow;
  }
}

TEST_F(ControlsTest, TimerDeletedWhileRunningNeverTicksAgain) {
  int Ticks = 0;
  auto* Timer = new TTimer(Form);
  Timer->OnTimer = [&Ticks](TObject*) { ++Ticks; };
  // A 1 ms interval keeps a tick due almost every turn of the loop, so any tick after delete would
  // show up within the 30 ms that follow.
  Timer->SetInterval(1);
  Timer->SetEnabled(true);
  ProcessUntil([&] { return Ticks > 0; });
  ASSERT_GT(Ticks, 0);
  delete Timer;
  const int Seen = Ticks;
  Application->ProcessMessagesFor(30);
  EXPECT_EQ(Ticks, Seen);
}

} // namespace
