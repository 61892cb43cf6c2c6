// The view of a list box over its lines. It draws only the lines in sight, placed from their count and one
// line height, so a list of millions of lines costs no memory and no time per line beyond the lines
// themselves; lines appended while a handler runs reach the view in one step when the event loop next runs.
//  - One line at a time is current (where the keyboard is) and at most one is selected; the arrow keys,
//    Page Up/Down, Home and End move both, Space selects the current line, Ctrl toggles, typing a line's
//    start moves to it, Ctrl+C copies the current line; a click selects the line under the pointer.
//  - It scrolls by whole lines. Focus shows as a frame in the lines' own colour inside the box, whatever its
//    background: the style's focus mark, drawn in the highlight colour, vanishes on a box coloured like it.
//  - A line wider than the box shows whole in a tooltip: under the pointer, and beside the current line when
//    the keyboard moves to one. For assistive technology the box is a list whose items are its lines, each
//    named by its whole text; the keyboard's moves are announced as the focus of the item.
//  - Hidden, it shows no lines, to assistive technology neither, and shown again it is as it was.
#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QRect>
#include <QString>
#include <cstdint>

#include "platform/list_lines.h"

class ListLinesView : public QAbstractScrollArea {
 public:
  explicit ListLinesView(QWidget* parent = nullptr);
  ~ListLinesView() override;

  ListLines& lines() { return lines_; }
  const ListLines& lines() const { return lines_; }
  int rowHeight() const { return rowHeight_; }
  void setRowHeight(int height);

  // The lines it shows: every line once the event loop has run since the last change (or sync() was
  // called); none while it is hidden.
  int rowCount() const { return isHidden() ? 0 : shown_; }
  // The text of a line it shows; "" for a row it does not have.
  QString lineText(int row) const;

  // The current line, where the keyboard is, and the selected line; -1 for none.
  int currentRow() const { return current_; }
  int selectedRow() const { return selected_; }
  // Makes the line current and selected, as a click on it does; a row it does not have changes nothing.
  void setCurrentRow(int row);
  void clearSelection();

  enum class ScrollHint { ensureVisible, positionAtTop };
  void scrollTo(int row, ScrollHint hint = ScrollHint::ensureVisible);
  void scrollToBottom();
  // The first line in sight.
  int topRow() const;
  // The place of a line in the viewport's coordinates, also when it lies outside it.
  QRect rowRect(int row) const;
  // The line at a point of the viewport, or -1.
  int rowAt(QPoint point) const;
  // Whether the line shows whole in its place, beside the margins the style keeps on either side.
  bool fits(int row) const;

  // Publishes the changes of the lines to the view now, rather than when the event loop next runs.
  void sync();
  void setVisible(bool visible) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  enum class Select { clearAndSelect, toggle, none };

  void scheduleSync();
  void updateScrollBar();
  int fullRowsInSight() const;
  // Moves the current line to row (clamped to the lines) and selects as told.
  void moveTo(int row, Select select);
  void select(int row);
  // Shows the current line whole beside it when the box cuts it off and the keyboard is here.
  void showCurrentLineIfCut();
  void announceCurrentLine();
  void keyboardSearch(const QString& text);

  ListLines lines_;
  int rowHeight_ = 13;
  int shown_ = 0;                      // lines the view has taken in
  std::uint64_t shownGeneration_ = 0;  // lines_.generation() when shown_ was taken in
  bool syncPending_ = false;
  int current_ = -1;
  int selected_ = -1;
  QString typed_;  // what was typed to find a line, while the keys come in quick succession
  QElapsedTimer lastTyped_;
};
