// The widget behind TMemo. Private to the toolkit (and its tests).
#pragma once

#include <QAbstractScrollArea>

#include <cstddef>

#include "platform/toolkit/LineStore.h"
#include "platform/toolkit/ToolkitImpl.h"

namespace platform {

// A read-only, line-oriented text pane over a LineStore. It paints only the
// rows in sight, all of one height, with a fixed-pitch font; the vertical
// scroll bar counts lines and the horizontal one pixels of the longest line.
// Appending costs the same at any size: the line goes into the store and the
// scroll bars and the repaint are brought up to date once per pass of the
// event loop. Selection is by whole lines.
class MemoView final : public QAbstractScrollArea {
public:
  MemoView();

  LineStore& Store() { return FStore; }
  const LineStore& Store() const { return FStore; }

  void AddLine(const std::u16string& Line);
  void ClearLines();
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  int UpdateCount() const { return FUpdateCount; }
  std::size_t DisplayedLineCount() const { return FDisplayed; }
  void SetAutoShowing(bool Value);
  bool AutoShowing() const { return FAutoShowing; }

  // Selected lines, first and last (inclusive); none when First > Last.
  std::ptrdiff_t SelectionFirst() const;
  std::ptrdiff_t SelectionLast() const;
  QString SelectedText() const;
  void CopySelection() const;
  // The line under a point of the viewport, clamped to the lines shown.
  std::ptrdiff_t LineAt(int Y) const;
  int LineHeight() const { return FLineHeight; }

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void scrollContentsBy(int Dx, int Dy) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void changeEvent(QEvent* Event) override;

private:
  void ScheduleSync();
  void Sync();
  void UpdateMetrics();
  int ContentWidth();
  int VisibleRows() const;

  LineStore FStore;
  std::size_t FDisplayed = 0;
  int FUpdateCount = 0;
  bool FSyncPending = false;
  bool FAutoShowing = true;
  int FLineHeight = 1;
  int FAscent = 0;
  static constexpr int Margin = 4;
  // Width in pixels of the longest line, measured once per new longest line.
  std::size_t FMeasuredIndex = static_cast<std::size_t>(-1);
  std::size_t FMeasuredLength = 0;
  int FMeasuredWidth = 0;
  // Selection: anchor line and current line; -1 when nothing is selected.
  std::ptrdiff_t FAnchor = -1;
  std::ptrdiff_t FCurrent = -1;
};

} // namespace platform
