/*
 * Draws a ListLines as a scrolling list, painting only the rows in the dirty rectangle, with one
 * current line and at most one selected line, moved by keyboard, mouse, type-ahead search or
 * assistive technology. Changes reach the view through the lines' observer, which queues one sync
 * per turn of the event loop; sync updates the known row count shown_, the scroll bar and the
 * accessibility tree. Every move goes through moveTo, which selects, scrolls into sight and
 * announces the line. Assistive technology sees ListAccessible, whose line items are made on
 * demand.
 */
#include "platform/list_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>
#include <algorithm>
#include <cctype>
#include <limits>
#include <unordered_map>

namespace {

// Pen width of the frame paintEvent draws around the viewport while the box has the focus.
constexpr int focusFrameWidth = 2;

// Qt counts rows in int: a list of three billion lines shows its first 2147483647.
int rowsOf(const ListLines& lines) {
  return static_cast<int>(std::min<std::size_t>(lines.count(), std::numeric_limits<int>::max()));
}

// ---- what assistive technology reads -------------------------------------------------------------------

// A line of a list box: a list item named by the line's whole text, wherever the box cuts it off.
class LineAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  // Keeps only the row; its text, place and state are read from the view each time they are asked
  // for.
  LineAccessible(ListLinesView* view, int row) : view_(view), row_(row) {}

  // The QPointer turns null when the view is destroyed, and a row past the view's rows, as after a
  // clear, is invalid too.
  bool isValid() const override { return view_ != nullptr && row_ < view_->rowCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ != nullptr ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Name && isValid() ? view_->lineText(row_) : QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    return view_->rowRect(row_).translated(view_->viewport()->mapToGlobal(QPoint(0, 0)));
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.selected = view_->selectedRow() == row_;
    // Focused needs both: the line is current and the box has the keyboard focus.
    state.focused = view_->currentRow() == row_ && view_->hasFocus();
    if (!view_->isVisible()) state.invisible = true;
    // A line outside the viewport, however far, gets a rect from rowRect that does not meet it.
    if (!view_->isVisible() || !view_->viewport()->rect().intersects(view_->rowRect(row_)))
      state.offscreen = true;
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                   : nullptr;
  }

  bool isSelected() const override { return isValid() && view_->selectedRow() == row_; }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return 0; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

  const ListLinesView* view() const { return view_; }

 private:
  QPointer<ListLinesView> view_;
  int row_;
};

// A list box: a list (a table of one column, as assistive technology knows item views) whose children are
// its lines. An item is made when it is first asked for and kept until the lines are cleared.
class ListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit ListAccessible(ListLinesView* view) : QAccessibleWidget(view, QAccessible::List) {}
  ~ListAccessible() override { forgetLines(); }

  int childCount() const override { return rowCount(); }
  // Each row's item is registered once with Qt's accessibility cache and found again by its id, so
  // asking twice gives the same object.
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= rowCount()) return nullptr;
    if (const auto known = lines_.find(index); known != lines_.end())
      return QAccessible::accessibleInterface(known->second);
    auto* line = new LineAccessible(view(), index);
    lines_[index] = QAccessible::registerAccessibleInterface(line);
    return line;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* line = dynamic_cast<const LineAccessible*>(child);
    // Items of another view, or of rows gone since, are no child of this list.
    return line != nullptr && line->view() == view() && line->isValid() ? line->rowIndex() : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // A point outside the lines gives row -1, which child turns into nullptr.
    return isValid() ? child(view()->rowAt(view()->viewport()->mapFromGlobal(QPoint(x, y)))) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    return isValid() && view()->hasFocus() ? child(view()->currentRow()) : nullptr;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    return column == 0 ? child(row) : nullptr;
  }
  int columnCount() const override { return 1; }
  int rowCount() const override { return isValid() ? view()->rowCount() : 0; }
  QString columnDescription(int) const override { return {}; }
  QString rowDescription(int) const override { return {}; }
  int selectedCellCount() const override { return selectedRows().size(); }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return selectedRows().size(); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (int row : selectedRows()) cells.append(child(row));
    return cells;
  }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override {
    const int row = isValid() ? view()->selectedRow() : -1;
    return row >= 0 && row < rowCount() ? QList<int>{row} : QList<int>{};
  }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override { return row >= 0 && selectedRows().contains(row); }
  bool selectColumn(int) override { return false; }
  bool selectRow(int row) override {
    if (row < 0 || row >= rowCount()) return false;
    // Selecting through assistive technology moves the current line too, as a click would, and
    // scrolls it into sight.
    view()->setCurrentRow(row);
    return true;
  }
  bool unselectColumn(int) override { return false; }
  bool unselectRow(int row) override {
    if (!isRowSelected(row)) return false;
    view()->clearSelection();
    return true;
  }
  void modelChange(QAccessibleTableModelChangeEvent* event) override {
    // Qt hands the table model change events that announceChange sends to this method. Inserted
    // rows leave the old rows' indexes as they were, so their items stay; on any other change the
    // cached items are deleted and made again when asked for.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::RowsInserted) forgetLines();
  }

 private:
  ListLinesView* view() const { return static_cast<ListLinesView*>(widget()); }
  void forgetLines() {
    for (const auto& [row, id] : lines_) QAccessible::deleteAccessibleInterface(id);
    lines_.clear();
  }

  mutable std::unordered_map<int, QAccessible::Id> lines_;  // the items asked for, by row
};

QAccessibleInterface* listAccessible(const QString&, QObject* object) {
  auto* view = dynamic_cast<ListLinesView*>(object);
  return view != nullptr ? new ListAccessible(view) : nullptr;
}

void announce(ListLinesView* view, QAccessible::Event kind, int row) {
  // Nothing is built while no assistive technology listens, and row -1, no line, is never
  // announced.
  if (!QAccessible::isActive() || row < 0) return;
  QAccessibleEvent event(view, kind);
  event.setChild(row);
  QAccessible::updateAccessibility(&event);
}

void announceChange(ListLinesView* view, QAccessibleTableModelChangeEvent::ModelChangeType kind,
                    int first = -1, int last = -1) {
  if (!QAccessible::isActive()) return;
  QAccessibleTableModelChangeEvent event(view, kind);
  event.setFirstRow(first);
  event.setLastRow(last);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

// ---- the view ------------------------------------------------------------------------------------------

ListLinesView::ListLinesView(QWidget* parent) : QAbstractScrollArea(parent) {
  // The static's initialiser installs the factory once, when the first view is made.
  static const bool factoryInstalled = (QAccessible::installFactory(listAccessible), true);
  (void)factoryInstalled;
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // lines are cut off, never scrolled sideways
  // The scroll bar counts rows: one step is one line and its value is the top row.
  verticalScrollBar()->setSingleStep(1);
  // Every change to the lines schedules a sync, so the view hears of them in batches.
  lines_.setObserver([this] { scheduleSync(); });
}

ListLinesView::~ListLinesView() {
  lines_.setObserver(nullptr);
}

void ListLinesView::setRowHeight(int height) {
  // rowHeight_ divides in fullRowsInSight, rowAt and paintEvent; a height of 0 or less becomes 1.
  rowHeight_ = std::max(1, height);
  updateScrollBar();
  viewport()->update();
}

QString ListLinesView::lineText(int row) const {
  // The view's rows and the lines' count differ until the next sync, as after a clear, so both
  // bound the row.
  if (row < 0 || row >= rowCount() || static_cast<std::size_t>(row) >= lines_.count()) return {};
  return QString::fromStdString(lines_[static_cast<std::size_t>(row)]);
}

void ListLinesView::scheduleSync() {
  // Many changes before the event loop runs post a single queued sync.
  if (syncPending_) return;
  syncPending_ = true;
  QMetaObject::invokeMethod(
      this, [this] { sync(); }, Qt::QueuedConnection);
}

void ListLinesView::sync() {
  // Cleared first, so a change made during the sync schedules another.
  syncPending_ = false;
  const int rows = rowsOf(lines_);
  // A new generation means a clear, even if the list is longer now: 100 lines cleared and refilled
  // with 150 before a sync reset the view rather than add 50.
  if (lines_.generation() != shownGeneration_ || rows < shown_) {  // cleared, perhaps filled again
    shown_ = rows;
    shownGeneration_ = lines_.generation();
    current_ = -1;
    selected_ = -1;
    updateScrollBar();
    verticalScrollBar()->setValue(0);
    // A hidden box announces nothing here; setVisible reports a reset when it shows again.
    if (!isHidden()) announceChange(this, QAccessibleTableModelChangeEvent::ModelReset);
  } else if (rows > shown_) {
    // Only appends: current line, selection and scroll position stay; with 10 rows shown and 15
    // lines, rows 10 to 14 are announced as inserted.
    const int first = shown_;
    shown_ = rows;
    updateScrollBar();
    if (!isHidden()) announceChange(this, QAccessibleTableModelChangeEvent::RowsInserted, first, rows - 1);
  } else {
    return;
  }
  viewport()->update();
}

void ListLinesView::setVisible(bool visible) {
  const bool wasHidden = isHidden();
  QAbstractScrollArea::setVisible(visible);
  // Each time the box is hidden or shown, assistive technology is told to rebuild its rows, since
  // sync announces nothing meanwhile.
  if (isHidden() != wasHidden) announceChange(this, QAccessibleTableModelChangeEvent::ModelReset);
}

int ListLinesView::fullRowsInSight() const {
  // Only whole rows count, but at least one: a viewport 100 pixels high with rows of 13 holds 7.
  return std::max(1, viewport()->height() / rowHeight_);
}

void ListLinesView::updateScrollBar() {
  const int inSight = fullRowsInSight();
  // The top row goes no further than keeps the last page full: 100 rows with 7 in sight give a
  // range of 0 to 93.
  verticalScrollBar()->setRange(0, std::max(0, shown_ - inSight));
  verticalScrollBar()->setPageStep(inSight);
}

int ListLinesView::topRow() const {
  return verticalScrollBar()->value();
}

QRect ListLinesView::rowRect(int row) const {
  // Far off lines lie far off, without overflowing.
  constexpr std::int64_t farOff = std::int64_t{1} << 28;
  // Computed in 64 bits and clamped to 2^28 pixels, since row 2000000000 at 13 pixels would
  // overflow an int.
  const std::int64_t y = std::clamp((std::int64_t{row} - topRow()) * rowHeight_, -farOff, farOff);
  return {0, static_cast<int>(y), viewport()->width(), rowHeight_};
}

int ListLinesView::rowAt(QPoint point) const {
  // Points left, right or above the viewport are no line; a point below it still names the row
  // there, so dragging below the box moves on through the lines.
  if (point.y() < 0 || point.x() < 0 || point.x() >= viewport()->width()) return -1;
  const std::int64_t row = std::int64_t{topRow()} + point.y() / rowHeight_;
  return row < rowCount() ? static_cast<int>(row) : -1;
}

bool ListLinesView::fits(int row) const {
  // The text plus the style's focus margin and one pixel on each side must fit the viewport's
  // width; otherwise the box cuts the line and a tooltip shows it whole.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  return fontMetrics().horizontalAdvance(lineText(row)) + 2 * margin <= viewport()->width();
}

void ListLinesView::scrollTo(int row, ScrollHint hint) {
  if (row < 0 || row >= shown_) return;
  const int top = topRow();
  const int inSight = fullRowsInSight();
  // Otherwise the list scrolls only as far as needed: with top row 10 and 7 in sight, row 20 gives
  // top row 14, leaving it the last line in sight.
  if (hint == ScrollHint::positionAtTop) {
    verticalScrollBar()->setValue(row);
  } else if (row < top) {
    verticalScrollBar()->setValue(row);
  } else if (row >= top + inSight) {
    verticalScrollBar()->setValue(row - inSight + 1);
  }
}

void ListLinesView::scrollToBottom() {
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void ListLinesView::setCurrentRow(int row) {
  // Unlike moveTo, which clamps, a row out of range is ignored here.
  if (row < 0 || row >= shown_) return;
  moveTo(row, Select::clearAndSelect);
}

void ListLinesView::clearSelection() {
  select(-1);
}

void ListLinesView::select(int row) {
  // The old selection is announced as removed before the new one as added; announce skips -1.
  if (row == selected_) return;
  const int before = selected_;
  selected_ = row;
  viewport()->update();
  announce(this, QAccessible::SelectionRemove, before);
  announce(this, QAccessible::SelectionAdd, selected_);
}

void ListLinesView::moveTo(int row, Select how) {
  if (shown_ == 0) return;
  row = std::clamp(row, 0, shown_ - 1);
  const bool moved = row != current_;
  current_ = row;
  if (how == Select::clearAndSelect) select(row);
  if (how == Select::toggle) select(selected_ == row ? -1 : row);
  scrollTo(row);
  viewport()->update();
  // Announcement and tooltip come only when the current line changes, so clicking it again stays
  // quiet.
  if (moved) {
    announceCurrentLine();
    showCurrentLineIfCut();
  }
}

void ListLinesView::announceCurrentLine() {
  if (hasFocus()) announce(this, QAccessible::Focus, current_);
}

void ListLinesView::showCurrentLineIfCut() {
  // Only a line the box cuts off, and only with focus, gets a tooltip; its rect hides it once the
  // mouse leaves the line.
  if (!hasFocus() || current_ < 0 || fits(current_)) return;
  const QRect line = rowRect(current_);
  QToolTip::showText(viewport()->mapToGlobal(line.bottomLeft()), lineText(current_), viewport(), line);
}

// ---- drawing -------------------------------------------------------------------------------------------

void ListLinesView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  QStyleOptionViewItem option;
  option.initFrom(viewport());
  // The viewport's focus and hover flags would mark every row; focus is set below for the current
  // row only.
  option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
  if (isActiveWindow()) option.state |= QStyle::State_Active;
  option.font = font();
  option.fontMetrics = fontMetrics();
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.textElideMode = Qt::ElideRight;
  option.features = QStyleOptionViewItem::HasDisplay;
  option.showDecorationSelected =
      style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, this);
  // Each row starts from this state, so a selected or focused flag does not carry over to the next
  // row.
  const QStyle::State plain = option.state;

  const int top = topRow();
  // Rows from the dirty rectangle: top row 5 and a rect from 0 to 99 with rows of 13 give rows 5
  // to 12; the last is clamped, in 64 bits, to the last known row.
  const int first = top + std::max(0, event->rect().top()) / rowHeight_;
  const int last = static_cast<int>(std::min<std::int64_t>(
      std::int64_t{top} + event->rect().bottom() / rowHeight_, std::int64_t{shown_} - 1));
  // The lines may have shrunk since the last sync; rows past them are not drawn.
  for (int row = first; row <= last && static_cast<std::size_t>(row) < lines_.count(); ++row) {
    option.rect = rowRect(row);
    option.text = QString::fromStdString(lines_[static_cast<std::size_t>(row)]);
    option.state = plain;
    if (row == selected_) option.state |= QStyle::State_Selected;
    if (row == current_ && hasFocus()) option.state |= QStyle::State_HasFocus;
    style()->drawControl(QStyle::CE_ItemViewItem, &option, &painter, this);
  }

  if (!hasFocus()) return;
  painter.setPen(QPen(palette().color(QPalette::Text), focusFrameWidth));
  painter.setBrush(Qt::NoBrush);
  // Inset by half the pen width so the frame's stroke lies inside the viewport.
  const int inset = focusFrameWidth / 2;
  painter.drawRect(viewport()->rect().adjusted(inset, inset, -inset - 1, -inset - 1));
}

void ListLinesView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollBar();
}

void ListLinesView::scrollContentsBy(int, int) {
  // Nothing is moved: painting reads the top row from the scroll bar, so the whole viewport is
  // redrawn.
  viewport()->update();
}

bool ListLinesView::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QAbstractScrollArea::viewportEvent(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const int row = rowAt(help->pos());
  // A tooltip only for a line that is cut off; elsewhere any tooltip is hidden, and the event
  // counts as handled.
  if (row >= 0 && !fits(row)) {
    QToolTip::showText(help->globalPos(), lineText(row), viewport(), rowRect(row));
  } else {
    QToolTip::hideText();
  }
  return true;
}

// ---- keyboard and mouse --------------------------------------------------------------------------------

void ListLinesView::keyPressEvent(QKeyEvent* event) {
  const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
  // Moves the current line and selects it; with Ctrl, onto the selected line, takes the selection off.
  const auto moveBy = [&](std::int64_t rows) {
    // With no current line any move lands on the first. 64 bits keep Home and End from
    // overflowing: current 5 plus INT_MIN clamps to 0, and PageDown with 7 in sight moves from 5
    // to 12.
    const std::int64_t target = current_ < 0 ? 0 : current_ + rows;
    const int row = static_cast<int>(std::clamp<std::int64_t>(target, 0, std::max(0, shown_ - 1)));
    moveTo(row, control && row == selected_ ? Select::toggle : Select::clearAndSelect);
  };
  if (event == QKeySequence::Copy) {
    if (current_ >= 0) QGuiApplication::clipboard()->setText(lineText(current_));
    return;
  }
  switch (event->key()) {
    case Qt::Key_Up:
      moveBy(-1);
      return;
    case Qt::Key_Down:
      moveBy(1);
      return;
    case Qt::Key_PageUp:
      moveBy(-fullRowsInSight());
      return;
    case Qt::Key_PageDown:
      moveBy(fullRowsInSight());
      return;
    case Qt::Key_Home:
      moveBy(std::numeric_limits<int>::min());
      return;
    case Qt::Key_End:
      moveBy(std::numeric_limits<int>::max());
      return;
    case Qt::Key_Space:
    case Qt::Key_Select:
      if (current_ >= 0) select(control && selected_ == current_ ? -1 : current_);
      return;
    default:
      break;
  }
  const QString text = event->text();
  if (!text.isEmpty() && text.at(0).isPrint() && !control && (event->modifiers() & Qt::AltModifier) == 0) {
    keyboardSearch(text);
    return;
  }
  event->ignore();
}

// Moves to the next line, after the current one and round, that starts with what was typed in quick
// succession; the same character typed again moves on to the next line starting with it.
void ListLinesView::keyboardSearch(const QString& text) {
  if (shown_ == 0) return;
  // A pause longer than the platform's keyboard input interval starts a new search.
  if (!lastTyped_.isValid() || lastTyped_.elapsed() > QApplication::keyboardInputInterval()) typed_.clear();
  lastTyped_.start();
  typed_ += text;
  QString wanted = typed_;
  bool sameKey = true;
  for (const QChar c : typed_) sameKey = sameKey && c == typed_.at(0);
  // The same character repeated searches by that character alone, so a second "a" steps on to the
  // next line starting with a.
  if (sameKey) wanted = typed_.left(1);
  const QByteArray prefix = wanted.toLower().toUtf8();
  // A longer prefix starts at the current line itself, so that line stays while it still matches:
  // "a" moves to "abc", and "ab" then keeps it.
  const int start = current_ < 0 ? 0 : (sameKey || typed_.size() == 1 ? current_ + 1 : current_);
  char buffer[ListLines::maxLineLength];
  for (std::int64_t step = 0; step < shown_; ++step) {
    const int row = static_cast<int>((start + step) % shown_);
    // Lines are compared by their first maxLineLength characters, formatted into the buffer
    // without building a string.
    const std::size_t length = lines_.format(static_cast<std::size_t>(row), buffer);
    if (length < static_cast<std::size_t>(prefix.size())) continue;
    bool match = true;
    for (qsizetype i = 0; i < prefix.size() && match; ++i) {
      const auto c = static_cast<unsigned char>(buffer[i]);
      // ASCII bytes are lower-cased to meet the lower-cased prefix; other bytes must equal it as
      // they stand.
      match = static_cast<char>(c < 0x80 ? std::tolower(c) : c) == prefix.at(i);
    }
    if (match) {
      moveTo(row, Select::clearAndSelect);
      return;
    }
  }
}

void ListLinesView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  const int row = rowAt(event->position().toPoint());
  if (row < 0) return;
  const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
  moveTo(row, control && row == selected_ ? Select::toggle : Select::clearAndSelect);
}

void ListLinesView::mouseMoveEvent(QMouseEvent* event) {
  if ((event->buttons() & Qt::LeftButton) == 0) return QAbstractScrollArea::mouseMoveEvent(event);
  const int row = rowAt(event->position().toPoint());
  if (row >= 0) moveTo(row, Select::clearAndSelect);
}

void ListLinesView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // Coming in by keyboard, it has a current line to start from: the first, not selected.
  const bool byKeyboard = event->reason() != Qt::MouseFocusReason;
  if (current_ < 0 && shown_ > 0 && byKeyboard) current_ = 0;
  viewport()->update();
  // Once the change of focus is through, so that a screen reader hears the line after the box, and the
  // tooltip, which hides when the focus changes, stays.
  QMetaObject::invokeMethod(
      this,
      [this, byKeyboard] {
        if (!hasFocus()) return;
        announceCurrentLine();
        if (byKeyboard) showCurrentLineIfCut();
      },
      Qt::QueuedConnection);
}

void ListLinesView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}
