#include "platform/list_box.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include "platform/form.h"
#include "platform/list_model.h"

namespace {

// The view of a list box.
//  - Focus shows as a frame in the lines' own colour inside the box, whatever its background: the style's
//    focus mark, drawn in the highlight colour, vanishes on a box coloured like it.
//  - A line wider than the box shows whole in a tooltip: under the pointer, and beside the current line
//    when the keyboard moves to one.
//  - Hidden, it shows no lines (ListLinesModel::setHidden), and shown again it has its current line and
//    its scroll position back.
class ListView : public QListView {
 public:
  explicit ListView(QWidget* parent) : QListView(parent) {}

  void setLinesModel(ListLinesModel* model) {
    lines_ = model;
    setModel(model);
  }

  void setVisible(bool visible) override {
    if (lines_ != nullptr && !visible && !lines_->hidden()) {
      currentRow_ = currentIndex().row();
      selectedRow_ =
          selectionModel()->selectedIndexes().isEmpty() ? -1 : selectionModel()->selectedIndexes()[0].row();
      scrolled_ = verticalScrollBar()->value();
      lines_->setHidden(true);
    }
    QListView::setVisible(visible);
    if (lines_ != nullptr && visible && lines_->hidden()) {
      lines_->setHidden(false);
      if (currentRow_ >= 0)
        selectionModel()->setCurrentIndex(lines_->index(currentRow_), QItemSelectionModel::NoUpdate);
      if (selectedRow_ >= 0)
        selectionModel()->select(lines_->index(selectedRow_), QItemSelectionModel::ClearAndSelect);
      doItemsLayout();
      verticalScrollBar()->setValue(scrolled_);
    }
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QListView::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Text), focusFrameWidth));
    painter.setBrush(Qt::NoBrush);
    const int inset = focusFrameWidth / 2;
    painter.drawRect(viewport()->rect().adjusted(inset, inset, -inset - 1, -inset - 1));
  }

  void focusInEvent(QFocusEvent* event) override {
    QListView::focusInEvent(event);
    viewport()->update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QListView::focusOutEvent(event);
    viewport()->update();
  }

  bool viewportEvent(QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QListView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    if (index.isValid() && !fits(index)) {
      QToolTip::showText(help->globalPos(), index.data().toString(), viewport(), visualRect(index));
    } else {
      QToolTip::hideText();
    }
    return true;
  }

  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    QListView::currentChanged(current, previous);
    if (!hasFocus() || !current.isValid() || fits(current)) return;
    scrollTo(current);
    const QRect line = visualRect(current);
    QToolTip::showText(viewport()->mapToGlobal(line.bottomLeft()), current.data().toString(), viewport(),
                       line);
  }

 private:
  static constexpr int focusFrameWidth = 2;

  // Whether the line's text fits its place, beside the margins the style keeps on either side.
  bool fits(const QModelIndex& index) const {
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return fontMetrics().horizontalAdvance(index.data().toString()) + 2 * margin <= visualRect(index).width();
  }

  ListLinesModel* lines_ = nullptr;
  int currentRow_ = -1;
  int selectedRow_ = -1;
  int scrolled_ = 0;
};

}  // namespace

TListBox::TListBox(TForm& form, std::string name)
    : TControl(form, std::move(name), new ListView(form.widget()), clWindow),
      view_(static_cast<QListView*>(widget())),
      model_(new ListLinesModel(items_, itemHeight_, view_)) {
  view_->setUniformItemSizes(true);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  static_cast<ListView*>(view_)->setLinesModel(model_);
  applyPalette();
}

// The view, and with it the model, would otherwise live on until ~TControl, after items_ is gone.
TListBox::~TListBox() {
  static_cast<ListView*>(view_)->setLinesModel(nullptr);
  delete model_;
}

void TListBox::setItemHeight(int height) {
  itemHeight_ = height;
  model_->setItemHeight(height);
}
