// The memo: lines, counted updates, scroll bars, selection and copy.
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>

#include <stdexcept>
#include <string>

#include "platform/toolkit/MemoView.h"
#include "tests/toolkit/ToolkitFixture.h"

using namespace platform;

namespace {

class MemoTest : public ToolkitTest {
protected:
  // The form is sized, the memo placed on it, the form shown and events processed, so the widgets
  // have their geometry before any test runs.
  void SetUp() override {
    Form = new TForm(Application);
    Form->SetClientSize(924, 480);
    Memo = new TMemo(Form);
    Memo->SetBounds(16, 208, 897, 248);
    Form->Show();
    Application->ProcessMessages();
  }
  // The memo's widget is taken as a MemoView, which gives access to the scroll bars, viewport and
  // LineHeight.
  MemoView* View() const { return static_cast<MemoView*>(Memo->GetImpl()->Widget); }
  void AddNumbered(int Count) {
    // Adds lines "line A" to "line Z", repeating; for example, I = 27 gives "line B".
    for (int I = 0; I < Count; ++I) Memo->Lines->Add(u"line " + std::u16string(1, static_cast<char16_t>(u'A' + I % 26)));
  }
  TForm* Form = nullptr;
  TMemo* Memo = nullptr;
};

TEST_F(MemoTest, LinesReadBackExactlyAsAdded) {
  // Empty, ASCII, accented and euro text, a surrogate pair, a lone low and a lone high surrogate
  // (also at the end), and a 5000-unit line. Each must read back unit for unit.
  const std::u16string Cases[] = {
      u"",
      u"D7 00 12 ",
      u"caf\u00e9 \u20ac 100",
      u"\U0001F600 pair",
      std::u16string(u"lone \xDC80 low") ,
      std::u16string(u"lone \xD800 high at end \xD801"),
      std::u16string(5000, u'x'),
  };
  for (const auto& Line : Cases) Memo->Lines->Add(Line);
  ASSERT_EQ(Memo->Lines->Count(), static_cast<int>(std::size(Cases)));
  for (int I = 0; I < Memo->Lines->Count(); ++I) EXPECT_EQ(Memo->Lines->Get(I), Cases[I]) << "line " << I;
  // An index of -1 or Count throws std::out_of_range.
  EXPECT_THROW(Memo->Lines->Get(-1), std::out_of_range);
  EXPECT_THROW(Memo->Lines->Get(Memo->Lines->Count()), std::out_of_range);
  EXPECT_FALSE(Memo->WordWrap());
}

TEST_F(MemoTest, LinesAddedInNestedUpdatesShowAtTheOutermostEnd) {
  AddNumbered(2);
  EXPECT_EQ(Memo->DisplayedLineCount(), 2);
  Memo->BeginUpdate();
  Memo->BeginUpdate();
  // UpdateCount counts nesting. Lines added inside an update are stored (Count 5) but not
  // displayed (still 2) until the outermost EndUpdate.
  EXPECT_EQ(Memo->UpdateCount(), 2);
  AddNumbered(3);
  EXPECT_EQ(Memo->Lines->Count(), 5);
  EXPECT_EQ(Memo->DisplayedLineCount(), 2);
  Memo->EndUpdate();
  Application->ProcessMessages();
  EXPECT_EQ(Memo->DisplayedLineCount(), 2) << "inner end: still held back";
  Memo->EndUpdate();
  EXPECT_EQ(Memo->UpdateCount(), 0);
  EXPECT_EQ(Memo->DisplayedLineCount(), 5);

  // An extra EndUpdate leaves the count at 0, so the next BeginUpdate again holds lines back.
  Memo->EndUpdate(); // unmatched: harmless
  EXPECT_EQ(Memo->UpdateCount(), 0);
  Memo->BeginUpdate();
  AddNumbered(1);
  EXPECT_EQ(Memo->DisplayedLineCount(), 5) << "the count did not go below zero";
  Memo->EndUpdate();
  EXPECT_EQ(Memo->DisplayedLineCount(), 6);
}

// The upper pane's pattern: clear and add one line inside an update.
TEST_F(MemoTest, ClearEmptiesThePane) {
  AddNumbered(40);
  Memo->BeginUpdate();
  Memo->Lines->Clear();
  Memo->Lines->Add(u"D7 ");
  Memo->EndUpdate();
  EXPECT_EQ(Memo->Lines->Count(), 1);
  EXPECT_EQ(Memo->Lines->Get(0), u"D7 ");
  EXPECT_EQ(Memo->DisplayedLineCount(), 1);
  Memo->Lines->Clear();
  EXPECT_EQ(Memo->Lines->Count(), 0);
  EXPECT_EQ(Memo->DisplayedLineCount(), 0);
  Application->ProcessMessages();
  // Once the pane is empty, the vertical range drops to 0.
  EXPECT_EQ(View()->verticalScrollBar()->maximum(), 0);
}

TEST_F(MemoTest, AutoShowingFalseKeepsBothScrollBarsShown) {
  // With AutoShowing false, both bars show even on an empty pane; with true, they stay hidden
  // while 0 or 3 lines fit.
  const struct {
    bool AutoShowing;
    int Lines;
    bool Shown;
  } Cases[] = {
      {false, 0, true},
      {false, 3, true},
      {true, 0, false},
      {true, 3, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "AutoShowing " << Case.AutoShowing << ", lines " << Case.Lines);
    // Clearing first stops lines from an earlier case from overflowing the pane.
    Memo->Lines->Clear();
    Memo->AniCalculations->SetAutoShowing(Case.AutoShowing);
    EXPECT_EQ(Memo->AniCalculations->AutoShowing(), Case.AutoShowing);
    AddNumbered(Case.Lines);
    Application->ProcessMessages();
    EXPECT_EQ(Memo->HorizontalScrollBarShown(), Case.Shown);
    EXPECT_EQ(Memo->VerticalScrollBarShown(), Case.Shown);
  }
  // As needed: the bars come when the lines overflow the pane.
  Memo->AniCalculations->SetAutoShowing(true);
  // Two hundred lines overflow the 248-pixel pane height, and a 400-unit line overflows its width.
  AddNumbered(200);
  Memo->Lines->Add(std::u16string(400, u'w'));
  Application->ProcessMessages();
  EXPECT_TRUE(Memo->VerticalScrollBarShown());
  EXPECT_TRUE(Memo->HorizontalScrollBarShown());
}

TEST_F(MemoTest, ViewFollowsTheEndOnlyWhenItWasAtTheEnd) {
  QScrollBar* V = View()->verticalScrollBar();
  AddNumbered(100);
  Application->ProcessMessages();
  ASSERT_GT(V->maximum(), 0);
  EXPECT_EQ(V->value(), V->maximum()) << "a new pane follows its end";
  AddNumbered(10);
  Application->ProcessMessages();
  EXPECT_EQ(V->value(), V->maximum());

  // Once the view is scrolled back to 5, later lines leave it there.
  V->setValue(5);
  AddNumbered(10);
  Application->ProcessMessages();
  EXPECT_EQ(V->value(), 5) << "a pane scrolled back keeps its place";
}

// The middle of a row of the viewport.
QPoint RowPoint(int Row, int LineHeight) { return {10, Row * LineHeight + LineHeight / 2}; }

// Selection gestures on the real viewport, then Ctrl+C.
TEST_F(MemoTest, SelectedLinesAreCopiedJoinedByLineFeeds) {
  for (const char16_t* Line : {u"zero", u"one", u"two", u"three", u"four"}) Memo->Lines->Add(Line);
  Application->ProcessMessages();

  // Each case makes a selection by one gesture on the viewport; Ctrl+C must then put the expected
  // text on the clipboard.
  const struct {
    const char* Gesture;
    void (*Select)(QWidget* Viewport, int H);
    QString Expected;
  } Cases[] = {
      {"click", [](QWidget* W, int H) { QTest::mouseClick(W, Qt::LeftButton, {}, RowPoint(2, H)); }, "two"},
      {"click, shift-click",
       [](QWidget* W, int H) {
         QTest::mouseClick(W, Qt::LeftButton, {}, RowPoint(3, H));
         QTest::mouseClick(W, Qt::LeftButton, Qt::ShiftModifier, RowPoint(1, H));
       },
       "one\ntwo\nthree"},
      {"drag",
       [](QWidget* W, int H) {
         QTest::mousePress(W, Qt::LeftButton, {}, RowPoint(0, H));
         const QPoint To = RowPoint(2, H);
         // A move event built by hand with the left button held, so that the viewport sees a drag
         // between press and release.
         QMouseEvent Move(QEvent::MouseMove, To, W->mapToGlobal(To), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(W, &Move);
         QTest::mouseRelease(W, Qt::LeftButton, {}, To);
       },
       "zero\none\ntwo"},
      {"Ctrl+A", [](QWidget* W, int) { QTest::keyClick(W->parentWidget(), Qt::Key_A, Qt::ControlModifier); },
       "zero\none\ntwo\nthree\nfour"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Gesture);
    // Setting the clipboard to "before" first means a copy that did nothing fails the check.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // LineHeight is passed so that each click lands in the middle of its row.
    Case.Select(View()->viewport(), View()->LineHeight());
    QTest::keyClick(View(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Case.Expected);
  }
}

TEST_F(MemoTest, CopyWithNothingSelectedLeavesTheClipboard) {
  AddNumbered(3);
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  QTest::keyClick(View(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(MemoTest, PaintsWithLinesSelectionAndScrolling) {
  // Five hundred lines and a 300-unit line bring both scroll bars, and selecting everything and
  // scrolling fully right then makes the grab paint selection and scrolled text. Only a non-null
  // picture is checked.
  AddNumbered(500);
  Memo->Lines->Add(std::u16string(300, u'#'));
  Application->ProcessMessages();
  QTest::keyClick(View(), Qt::Key_A, Qt::ControlModifier);
  View()->horizontalScrollBar()->setValue(View()->horizontalScrollBar()->maximum());
  const QImage Picture = Form->GetImpl()->Widget->grab().toImage();
  EXPECT_FALSE(Picture.isNull());
}

} // namespace
