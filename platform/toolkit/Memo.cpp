// The memo: TMemo over MemoView (see MemoView.h for the design).
//
// Why not QPlainTextEdit: it keeps a text block with its layout per line
// (about 790 bytes per line) and its appends slow down as the document
// grows, while the lower pane of the station window collects lines for
// months and is never cleared. Here a line costs its UTF-8 text plus an
// 8-byte index entry, and an append does no work that grows with the number
// of lines: the store appends into its current block, and the view only
// notes that it must bring its scroll bars up to date and repaint the rows in
// sight on the next pass of the event loop.
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/toolkit/MemoView.h"

namespace platform {

// --- MemoView -----------------------------------------------------------------

MemoView::MemoView() {
  setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::StyledPanel);
  viewport()->setAutoFillBackground(true);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setCursor(Qt::IBeamCursor);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  UpdateMetrics();
  Sync();
}

void MemoView::UpdateMetrics() {
  const QFontMetrics Metrics(font());
  FLineHeight = std::max(1, Metrics.height());
  FAscent = Metrics.ascent();
  FMeasuredIndex = static_cast<std::size_t>(-1);
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(std::max(1, Metrics.horizontalAdvance(QLatin1Char('0'))));
}

void MemoView::changeEvent(QEvent* Event) {
  if (Event->type() == QEvent::FontChange) {
    UpdateMetrics();
    ScheduleSync();
  }
  QAbstractScrollArea::changeEvent(Event);
}

void MemoView::AddLine(const std::u16string& Line) {
  FStore.Append(Line);
  if (FUpdateCount == 0) {
    FDisplayed = FStore.Count();
    ScheduleSync();
  }
}

void MemoView::ClearLines() {
  FStore.Clear();
  FDisplayed = 0;
  FAnchor = FCurrent = -1;
  FMeasuredIndex = static_cast<std::size_t>(-1);
  ScheduleSync();
}

void MemoView::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount > 0) return;
  FDisplayed = FStore.Count();
  Sync();
}

void MemoView::SetAutoShowing(bool Value) {
  FAutoShowing = Value;
  const Qt::ScrollBarPolicy Policy = Value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
  setHorizontalScrollBarPolicy(Policy);
  setVerticalScrollBarPolicy(Policy);
}

void MemoView::ScheduleSync() {
  if (FSyncPending) return;
  FSyncPending = true;
  QTimer::singleShot(0, this, [this] { Sync(); });
}

int MemoView::VisibleRows() const { return std::max(1, viewport()->height() / FLineHeight); }

int MemoView::ContentWidth() {
  if (FDisplayed == 0) return 0;
  // The store tracks its longest line; measure it again only when it changed.
  const std::size_t Longest = FStore.LongestIndex();
  if (Longest != FMeasuredIndex || FStore.LongestLength() != FMeasuredLength) {
    FMeasuredIndex = Longest;
    FMeasuredLength = FStore.LongestLength();
    FMeasuredWidth = QFontMetrics(font()).horizontalAdvance(QString::fromStdU16String(FStore.Get(Longest)));
  }
  return FMeasuredWidth + 2 * Margin;
}

// Brings the scroll bars to the lines shown and schedules a repaint. A view
// that was scrolled to the end follows the end, as a log does; one scrolled
// elsewhere keeps its place.
void MemoView::Sync() {
  FSyncPending = false;
  QScrollBar* V = verticalScrollBar();
  QScrollBar* H = horizontalScrollBar();
  const bool AtEnd = V->value() >= V->maximum();
  const int Rows = VisibleRows();
  const auto Lines = static_cast<long long>(std::min(FDisplayed, FStore.Count()));
  const int VMax = static_cast<int>(std::clamp<long long>(Lines - Rows, 0, INT32_MAX));
  V->setPageStep(Rows);
  V->setRange(0, VMax);
  if (AtEnd) V->setValue(VMax);
  const int Width = viewport()->width();
  H->setPageStep(std::max(1, Width));
  H->setRange(0, std::max(0, ContentWidth() - Width));
  viewport()->update();
}

void MemoView::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  Sync();
}

void MemoView::scrollContentsBy(int, int) { viewport()->update(); }

void MemoView::paintEvent(QPaintEvent*) {
  QPainter Painter(viewport());
  const QPalette& Pal = palette();
  const std::size_t Shown = std::min(FDisplayed, FStore.Count());
  const auto First = static_cast<std::size_t>(std::max(0, verticalScrollBar()->value()));
  const int X = Margin - horizontalScrollBar()->value();
  const int Width = viewport()->width();
  const std::ptrdiff_t SelFirst = SelectionFirst();
  const std::ptrdiff_t SelLast = SelectionLast();
  const int Rows = VisibleRows() + 1; // a partly visible row at the bottom
  for (int Row = 0; Row < Rows; ++Row) {
    const std::size_t Line = First + static_cast<std::size_t>(Row);
    if (Line >= Shown) break;
    const int Y = Row * FLineHeight;
    const auto L = static_cast<std::ptrdiff_t>(Line);
    const bool Selected = L >= SelFirst && L <= SelLast;
    if (Selected) {
      Painter.fillRect(0, Y, Width, FLineHeight, Pal.brush(QPalette::Highlight));
      Painter.setPen(Pal.color(QPalette::HighlightedText));
    } else {
      Painter.setPen(Pal.color(QPalette::Text));
    }
    Painter.drawText(X, Y + FAscent, QString::fromStdU16String(FStore.Get(Line)));
  }
}

std::ptrdiff_t MemoView::SelectionFirst() const {
  if (FAnchor < 0) return 0;
  return std::min(FAnchor, FCurrent);
}

std::ptrdiff_t MemoView::SelectionLast() const {
  if (FAnchor < 0) return -1;
  return std::max(FAnchor, FCurrent);
}

std::ptrdiff_t MemoView::LineAt(int Y) const {
  const std::size_t Shown = std::min(FDisplayed, FStore.Count());
  if (Shown == 0) return -1;
  const long long Line = static_cast<long long>(verticalScrollBar()->value()) + (Y < 0 ? -1 : Y / FLineHeight);
  return static_cast<std::ptrdiff_t>(std::clamp<long long>(Line, 0, static_cast<long long>(Shown) - 1));
}

QString MemoView::SelectedText() const {
  QString Text;
  const std::ptrdiff_t Last = std::min<std::ptrdiff_t>(SelectionLast(), static_cast<std::ptrdiff_t>(FStore.Count()) - 1);
  for (std::ptrdiff_t L = SelectionFirst(); L <= Last; ++L) {
    if (!Text.isEmpty() || L > SelectionFirst()) Text += QLatin1Char('\n');
    Text += QString::fromStdU16String(FStore.Get(static_cast<std::size_t>(L)));
  }
  return Text;
}

void MemoView::CopySelection() const {
  if (SelectionLast() < 0) return;
  QGuiApplication::clipboard()->setText(SelectedText());
}

void MemoView::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(Event);
    return;
  }
  const std::ptrdiff_t Line = LineAt(Event->position().toPoint().y());
  if (Line < 0) return;
  if ((Event->modifiers() & Qt::ShiftModifier) && FAnchor >= 0) {
    FCurrent = Line;
  } else {
    FAnchor = FCurrent = Line;
  }
  viewport()->update();
}

void MemoView::mouseMoveEvent(QMouseEvent* Event) {
  if (!(Event->buttons() & Qt::LeftButton) || FAnchor < 0) return;
  const int Y = Event->position().toPoint().y();
  // Dragging past the top or bottom edge scrolls one line at a time.
  if (Y < 0) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
  if (Y >= viewport()->height()) verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  const std::ptrdiff_t Line = LineAt(std::clamp(Y, 0, std::max(0, viewport()->height() - 1)));
  if (Line >= 0 && Line != FCurrent) {
    FCurrent = Line;
    viewport()->update();
  }
}

void MemoView::keyPressEvent(QKeyEvent* Event) {
  if (Event->matches(QKeySequence::SelectAll)) {
    const std::size_t Shown = std::min(FDisplayed, FStore.Count());
    if (Shown > 0) {
      FAnchor = 0;
      FCurrent = static_cast<std::ptrdiff_t>(Shown) - 1;
      viewport()->update();
    }
    Event->accept();
    return;
  }
  if (Event->matches(QKeySequence::Copy)) {
    CopySelection();
    Event->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(Event);
}

// --- TMemo --------------------------------------------------------------------

namespace {

class MemoLines final : public TStrings {
public:
  explicit MemoLines(MemoView* View) : FView(View) {}
  void Add(const std::u16string& S) override { FView->AddLine(S); }
  void Clear() override { FView->ClearLines(); }
  int Count() const override { return static_cast<int>(FView->Store().Count()); }
  std::u16string Get(int Index) const override {
    if (Index < 0 || Index >= Count()) {
      throw std::out_of_range("List index out of bounds (" + std::to_string(Index) + ")");
    }
    return FView->Store().Get(static_cast<std::size_t>(Index));
  }

private:
  MemoView* FView;
};

class MemoScrolling final : public TAniCalculations {
public:
  explicit MemoScrolling(MemoView* View) : FView(View) {}
  void SetAutoShowing(bool Value) override { FView->SetAutoShowing(Value); }
  bool AutoShowing() const override { return FView->AutoShowing(); }

private:
  MemoView* FView;
};

struct MemoImpl final : TControl::Impl {
  explicit MemoImpl(MemoView* V) : TControl::Impl(V), View(V), Lines(V), Scrolling(V) {}
  MemoView* View;
  MemoLines Lines;
  MemoScrolling Scrolling;
};

MemoImpl* MemoOf(const TControl* Control) { return static_cast<MemoImpl*>(Control->GetImpl()); }

} // namespace

TMemo::TMemo(TForm* AOwner)
    : TControl(AOwner, std::make_unique<MemoImpl>(new MemoView())), Lines(&MemoOf(this)->Lines),
      AniCalculations(&MemoOf(this)->Scrolling) {}

TMemo::~TMemo() = default;

void TMemo::BeginUpdate() { MemoOf(this)->View->BeginUpdate(); }
void TMemo::EndUpdate() { MemoOf(this)->View->EndUpdate(); }
int TMemo::UpdateCount() const { return MemoOf(this)->View->UpdateCount(); }
int TMemo::DisplayedLineCount() const { return static_cast<int>(MemoOf(this)->View->DisplayedLineCount()); }

bool TMemo::HorizontalScrollBarShown() const {
  const MemoView* V = MemoOf(this)->View;
  return V->horizontalScrollBar()->isVisibleTo(V);
}

bool TMemo::VerticalScrollBarShown() const {
  const MemoView* V = MemoOf(this)->View;
  return V->verticalScrollBar()->isVisibleTo(V);
}

} // namespace platform
