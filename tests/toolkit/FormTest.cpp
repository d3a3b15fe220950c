// Forms, the application object and component ownership.
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/toolkit/ToolkitImpl.h"
#include "tests/support/Files.h"
#include "tests/toolkit/ToolkitFixture.h"

using namespace platform;

namespace {

// Log is shared by the logged forms and components and is emptied in SetUp, and again between
// cases where a test loops.
std::vector<std::string> Log;

// A form that records its design step and events in Log.
class TLoggedForm : public TForm {
public:
  using TForm::TForm;
  // OnClose writes this action back; caHide by default, caNone to keep the form open.
  TCloseAction ActionToSet = TCloseAction::caHide;
  TButton* Button = nullptr;

protected:
  void DesignControls() override {
    Log.push_back("design");
    SetCaption(u"Logged \u00e9");
    SetClientSize(924, 480);
    Button = new TButton(this);
    Button->SetBounds(24, 8, 80, 22);
    OnCreate = [](TObject*) { Log.push_back("create"); };
    OnShow = [](TObject*) { Log.push_back("show"); };
    // The handler logs the action it was offered and checks the sender, then replaces the action
    // with ActionToSet.
    OnClose = [this](TObject* Sender, TCloseAction& Action) {
      Log.push_back(Action == TCloseAction::caHide ? "close(caHide)" : "close(other)");
      EXPECT_EQ(Sender, this);
      Action = ActionToSet;
    };
  }
};

// Adds a button owned by itself before throwing, so the test can see that the half-built form is
// dropped.
class TFailingForm : public TForm {
public:
  using TForm::TForm;

protected:
  void DesignControls() override {
    new TButton(this);
    throw std::runtime_error("design failed");
  }
};

// The Qt widget behind a form, used to drive it the way the window system would.
QWidget* WidgetOf(TForm* Form) { return Form->GetImpl()->Widget; }

class FormTest : public ToolkitTest {
protected:
  void SetUp() override { Log.clear(); }
};

TEST_F(FormTest, CreateFormsBuildsShowsMainFormAndRunsEventsInOrder) {
  TLoggedForm* Main = nullptr;
  TLoggedForm* Second = nullptr;
  // CreateForm only registers the reference; CreateForms builds the forms in registration order.
  // The first one becomes the main form and is the only one shown, hence the log: design and
  // create for each form, then a single show.
  Application->CreateForm(Main);
  Application->CreateForm(Second);
  EXPECT_EQ(Main, nullptr) << "nothing is created at registration";
  Application->CreateForms();
  ASSERT_NE(Main, nullptr);
  ASSERT_NE(Second, nullptr);
  EXPECT_EQ(Application->MainForm(), Main);
  EXPECT_TRUE(Main->Visible());
  EXPECT_FALSE(Second->Visible());
  EXPECT_EQ(Log, (std::vector<std::string>{"design", "create", "design", "create", "show"}));

  Main->Show();
  Application->ProcessMessages();
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "show"), 1) << "OnShow runs on the first show only";
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(FormTest, RegisteredFactoriesAreUsedOnce) {
  TLoggedForm* Main = nullptr;
  Application->CreateForm(Main);
  Application->CreateForms();
  TForm* First = Main;
  // A second CreateForms builds nothing: Main keeps its address and Application still owns exactly
  // one component.
  Application->CreateForms();
  EXPECT_EQ(Main, First);
  EXPECT_EQ(Application->ComponentCount(), 1);
}

// Closing by TForm::Close and by the window system's close request take
// the same path.
TEST_F(FormTest, ClosingTheMainFormRunsOnCloseOnceHidesAndEndsTheApplication) {
  const struct {
    const char* Way;
    void (*Close)(TForm*);
  } Cases[] = {
      {"TForm::Close", [](TForm* F) { F->Close(); }},
      {"window close request", [](TForm* F) { WidgetOf(F)->windowHandle()->close(); }},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Way);
    // Each case registers a fresh main form, and DestroyForms at the end of the case leaves
    // nothing registered for the next.
    Log.clear();
    TLoggedForm* Main = nullptr;
    Application->CreateForm(Main);
    Application->CreateForms();
    ASSERT_FALSE(Application->Terminated());
    Case.Close(Main);
    Application->ProcessMessages();
    // OnClose is offered caHide and runs exactly once, whichever way the close came.
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "close(caHide)"), 1);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), "close(other)"), 0);
    EXPECT_FALSE(Main->Visible());
    EXPECT_TRUE(Application->Terminated());
    Application->DestroyForms();
  }
}

// Nothing of the program runs after the main form's close event: a timer
// that is due already does not tick any more.
TEST_F(FormTest, ClosingTheMainFormStopsEveryTimerBeforeTheNextTurnOfTheLoop) {
  TLoggedForm* Main = nullptr;
  Application->CreateForm(Main);
  Application->CreateForms();
  auto* Timer = new TTimer(Main);
  int TicksAfterClose = 0;
  // Counts only the ticks that arrive after the close handler has logged.
  Timer->OnTimer = [&TicksAfterClose](TObject*) {
    if (std::count(Log.begin(), Log.end(), "close(caHide)") > 0) ++TicksAfterClose;
  };
  Timer->SetInterval(1);
  Timer->SetEnabled(true);
  // The 20 ms before Close lets the 1 ms timer tick; the 50 ms after it would show any tick that
  // was already due.
  Application->ProcessMessagesFor(20);
  Main->Close();
  Application->ProcessMessagesFor(50);
  EXPECT_EQ(TicksAfterClose, 0);
  Application->DestroyForms();
}

TEST_F(FormTest, ClosingAnotherFormDoesNotEndTheApplication) {
  TLoggedForm* Main = nullptr;
  TLoggedForm* Other = nullptr;
  Application->CreateForm(Main);
  Application->CreateForm(Other);
  Application->CreateForms();
  Other->Show();
  // Other keeps the default ActionToSet of caHide, so only it hides, and the application goes on.
  Other->Close();
  EXPECT_FALSE(Other->Visible());
  EXPECT_TRUE(Main->Visible());
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(FormTest, CloseActionNoneKeepsTheFormOpen) {
  TLoggedForm* Main = nullptr;
  Application->CreateForm(Main);
  Application->CreateForms();
  // The handler turns the offered caHide into caNone, so the form stays visible.
  Main->ActionToSet = TCloseAction::caNone;
  Main->Close();
  EXPECT_TRUE(Main->Visible());
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(FormTest, FailingDesignLeavesTheReferenceNullAndNothingShown) {
  TLoggedForm* Main = nullptr;
  TFailingForm* Failing = nullptr;
  Application->CreateForm(Main);
  Application->CreateForm(Failing);
  // CreateForms passes on the design exception. Failing stays null, and Main is built but neither
  // shown nor made the main form; Application owns only Main.
  EXPECT_THROW(Application->CreateForms(), std::runtime_error);
  EXPECT_EQ(Failing, nullptr);
  EXPECT_EQ(Application->MainForm(), nullptr);
  ASSERT_NE(Main, nullptr);
  EXPECT_FALSE(Main->Visible());
  EXPECT_EQ(Application->ComponentCount(), 1) << "the failed form is gone";

  // Nothing stays registered: a new registration starts afresh.
  Application->DestroyForms();
  // Log is cleared so the new form's design, create and show can be checked on their own.
  Log.clear();
  TLoggedForm* Again = nullptr;
  Application->CreateForm(Again);
  Application->CreateForms();
  EXPECT_EQ(Application->MainForm(), Again);
  EXPECT_EQ(Log, (std::vector<std::string>{"design", "create", "show"}));
}

TEST_F(FormTest, CaptionClientSizeAndControlsStayPutWhenResized) {
  TLoggedForm* Main = nullptr;
  Application->CreateForm(Main);
  Application->CreateForms();
  Application->ProcessMessages();
  EXPECT_EQ(Main->Caption(), u"Logged \u00e9");
  EXPECT_EQ(Main->ClientWidth(), 924);
  EXPECT_EQ(Main->ClientHeight(), 480);
  // A form's border is Sizeable unless it is set otherwise.
  EXPECT_EQ(Main->BorderStyle(), TFormBorderStyle::Sizeable);

  // Resizing through Qt changes the client width, while the button keeps the bounds set in
  // DesignControls.
  WidgetOf(Main)->resize(1200, 700);
  Application->ProcessMessages();
  EXPECT_EQ(Main->ClientWidth(), 1200);
  const TButton* B = Main->Button;
  EXPECT_EQ((std::vector<int>{B->Left(), B->Top(), B->Width(), B->Height()}), (std::vector<int>{24, 8, 80, 22}));

  Main->SetClientSize(300, 200);
  Application->ProcessMessages();
  EXPECT_EQ(Main->ClientWidth(), 300);
  EXPECT_EQ(Main->ClientHeight(), 200);
}

TEST_F(FormTest, SaveToPngWritesAPictureOfTheClientArea) {
  TLoggedForm* Main = nullptr;
  Application->CreateForm(Main);
  Application->CreateForms();
  const testsupport::TempFolder Temp("toolkit-png");
  const auto& Dir = Temp.Path();
  const auto File = Dir / "form.png";
  // SaveToPng takes a UTF-16 path and returns true once the file is written.
  ASSERT_TRUE(Main->SaveToPng(File.u16string()));
  std::ifstream In(File, std::ios::binary);
  char Signature[8] = {};
  In.read(Signature, 8);
  // The first eight bytes of the file must be the PNG signature.
  EXPECT_EQ(std::string(Signature, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // A missing parent folder makes SaveToPng return false rather than create the folder.
  EXPECT_FALSE(Main->SaveToPng((Dir / "missing" / "form.png").u16string()));
}

TEST_F(FormTest, FocusChainFollowsAscendingTabOrder) {
  auto* Form = new TForm(Application);
  std::vector<TControl*> Controls;
  // Buttons are made with tab orders 5, 1, 16, 12 and 2 at indexes 0 to 4, and the memo with 3 at
  // index 5. In ascending order this gives indexes 1, 4, 5, 0, 3, 2.
  for (int Order : {5, 1, 16, 12, 2}) {
    auto* B = new TButton(Form);
    B->SetTabOrder(Order);
    Controls.push_back(B);
  }
  auto* Memo = new TMemo(Form);
  Memo->SetTabOrder(3);
  Controls.push_back(Memo);
  // Expected chain by tab order: 1, 2, 3 (memo), 5, 12, 16.
  const std::vector<TControl*> Expected = {Controls[1], Controls[4], Controls[5], Controls[0], Controls[3], Controls[2]};
  // For each adjacent pair, the test walks Qt's focus chain from the first widget, skipping
  // widgets that take no focus, and expects to reach the second.
  for (std::size_t I = 0; I + 1 < Expected.size(); ++I) {
    QWidget* From = Expected[I]->GetImpl()->Widget;
    QWidget* Next = From->nextInFocusChain();
    while (Next != nullptr && Next->focusPolicy() == Qt::NoFocus) Next = Next->nextInFocusChain();
    // A widget may hand focus to a child (the memo's viewport): walk up.
    while (Next != nullptr && Next->parentWidget() != Form->GetImpl()->Widget) Next = Next->parentWidget();
    EXPECT_EQ(Next, Expected[I + 1]->GetImpl()->Widget) << "after tab order position " << I;
  }
}

// A component that logs its own destruction.
class TLoggedComponent : public TComponent {
public:
  TLoggedComponent(TComponent* Owner, std::string Name) : TComponent(Owner), FName(std::move(Name)) {}
  // Logs its name on destruction, so the test can read the order in which an owner frees things.
  ~TLoggedComponent() override { Log.push_back("~" + FName); }

private:
  std::string FName;
};

TEST_F(FormTest, OwnerDestroysItsComponentsInReverseOrderAndHandDeletedOnesLeave) {
  auto* Owner = new TLoggedComponent(nullptr, "owner");
  new TLoggedComponent(Owner, "a");
  auto* B = new TLoggedComponent(Owner, "b");
  new TLoggedComponent(B, "b1");
  new TLoggedComponent(Owner, "c");
  auto* D = new TLoggedComponent(Owner, "d");
  // D deleted by hand logs "~d" and leaves Owner's list, so three components remain and B sits at
  // index 1.
  delete D;
  EXPECT_EQ(Owner->ComponentCount(), 3);
  EXPECT_EQ(Owner->Components(1), B);
  delete Owner;
  // Owner logs first, then frees its components last-made first: c, then b (which frees b1), then
  // a.
  EXPECT_EQ(Log, (std::vector<std::string>{"~d", "~owner", "~c", "~b", "~b1", "~a"}));
}

TEST_F(FormTest, ControlsDeletedByHandOrWithTheirFormFreeTheirWidgetsOnce) {
  auto* Form = new TForm(Application);
  auto* Memo = new TMemo(Form);
  auto* Button = new TButton(Form);
  new TTimer(Form);
  QWidget* FormWidgetPtr = Form->GetImpl()->Widget;
  EXPECT_EQ(Memo->GetImpl()->Widget->parentWidget(), FormWidgetPtr);
  // The button deleted by hand leaves the form's list, so the memo and the timer remain.
  delete Button;
  EXPECT_EQ(Form->ComponentCount(), 2);
  Form->Show();
  Application->ProcessMessages();
  delete Form; // the address sanitizer run catches a second delete
  // Deleting the form also removes it from Application's components.
  EXPECT_EQ(Application->ComponentCount(), 0);
}

} // namespace
