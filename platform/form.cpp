#include "platform/form.h"

#include <QAccessibleWidget>
#include <QGroupBox>
#include <QGuiApplication>
#include <QMargins>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <set>

#include "platform/application.h"
#include "platform/qt_bridge.h"

TBounds placeOnScreen(const TBounds& wanted, const TBounds& available) {
  const auto along = [](int start, int size, int areaStart, int areaSize) {
    if (start + size > areaStart + areaSize) start = areaStart + areaSize - size;
    return std::max(start, areaStart);
  };
  const int width = std::min(wanted.width, available.width);
  const int height = std::min(wanted.height, available.height);
  return {along(wanted.left, width, available.left, available.width),
          along(wanted.top, height, available.top, available.height), width, height};
}

namespace {

// The widget of a form. To assistive technology it is a window (a frame, named by its title), where a plain
// QWidget would be reported as a filler; its own class name lets that be said before any other factory
// answers for "QWidget". Once a window manager has put its frame around it, onFramed runs once with the
// frame's widths.
class FormWidget : public QWidget {
  Q_OBJECT

 public:
  std::function<void(const QMargins& frame)> onFramed;

  // Runs onFramed if the frame is known already.
  void framed() {
    const QRect outer = frameGeometry(), inner = geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (!onFramed || !isVisible() || frame.isNull()) return;
    const auto run = std::move(onFramed);
    onFramed = nullptr;
    run(frame);
  }

 protected:
  void moveEvent(QMoveEvent* event) override {
    QWidget::moveEvent(event);
    framed();
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    framed();
  }
};

// A group of controls for assistive technology: a grouping named by its title, which labels every member.
// It draws nothing, title and frame included, so the members look as they would without it.
class GroupWidget : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent*) override {}
};

// The form's window reads busy while a handler runs.
class FormAccessible : public QAccessibleWidget {
 public:
  explicit FormAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Window) {}
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.busy = Application->handlerRunning();
    return state;
  }
};

// What a form has a screen reader say: a widget never shown, whose accessible name is the text. Assistive
// technology hears of it as of a notification that appears (a screen reader says its name at once, wherever
// the focus is); as a window of its own that never opens, it is no child of the form's window.
class AnnouncementWidget : public QWidget {
  Q_OBJECT
};

QAccessibleInterface* formAccessible(const QString& className, QObject* object) {
  if (!object->isWidgetType()) return nullptr;
  if (className == QLatin1String("FormWidget")) return new FormAccessible(static_cast<QWidget*>(object));
  if (className == QLatin1String("AnnouncementWidget"))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
  return nullptr;
}

}  // namespace

TForm::TForm(TComponent* owner)
    : TComponent(owner), widget_(std::make_unique<FormWidget>()), canvas_(new QWidget), color_(clBtnFace) {
  static const bool factoryInstalled = (QAccessible::installFactory(formAccessible), true);
  (void)factoryInstalled;
  widget_->setAttribute(Qt::WA_DeleteOnClose, false);
  widget_->setPalette(formPalette());
  widget_->setAutoFillBackground(true);
  widget_->setMinimumSize(minimumClientWidth, minimumClientHeight);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes round the controls only
  scroll->setWidget(canvas_);
  canvas_->setAutoFillBackground(true);
  auto* fill = new QVBoxLayout(widget_.get());
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(scroll);
  setColor(color_);
  setFont(font_);
}

TForm::~TForm() = default;

void TForm::announce(const std::string& text) {
  if (!QAccessible::isActive()) return;
  if (!announcement_) announcement_ = std::make_unique<AnnouncementWidget>();
  announcement_->setAccessibleName(toQString(text));
  QAccessibleEvent shown(announcement_.get(), QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

void TForm::setCaption(std::string caption) {
  caption_ = std::move(caption);
  widget_->setWindowTitle(toQString(caption_));
}

void TForm::setBounds(const TBounds& bounds) {
  bounds_ = bounds;
  widget_->move(bounds.left, bounds.top);  // places the frame
  const QSize client(std::max(0, bounds.width - frameWidth), std::max(0, bounds.height - frameHeight));
  widget_->resize(client);
  canvas_->resize(client);
}

void TForm::setColor(TColor color) {
  color_ = color;
  QPalette palette = widget_->palette();
  palette.setColor(QPalette::Window, toQColor(color));
  widget_->setPalette(palette);
}

void TForm::setFont(const TFont& font) {
  font_ = font;
  widget_->setFont(toQFont(font));
}

void TForm::runOnCreate() {
  if (onCreate) Application->dispatch([this] { onCreate(this); });
}

void TForm::show() {
  if (!shownOnce_) moveOntoScreen();
  shownOnce_ = true;
  widget_->show();
  static_cast<FormWidget*>(widget_.get())->framed();
}

// The screen under the place asked for, else the primary one; sizes in the screen's logical pixels, which a
// scale factor makes fewer. First with the frame the platform assumes; where that cut or moved the window,
// again once the window manager's own frame is known.
void TForm::moveOntoScreen() {
  fitOnScreen(QMargins(frameWidth / 2, frameHeight - frameWidth / 2, frameWidth / 2, frameWidth / 2));
  const TBounds wanted{bounds_.left, bounds_.top, bounds_.width, bounds_.height};
  if (widget_->pos() != QPoint(wanted.left, wanted.top) ||
      widget_->size() != QSize(wanted.width - frameWidth, wanted.height - frameHeight)) {
    static_cast<FormWidget*>(widget_.get())->onFramed = [this](const QMargins& frame) { fitOnScreen(frame); };
  }
}

void TForm::fitOnScreen(const QMargins& frame) {
  QScreen* screen = QGuiApplication::screenAt(QPoint(bounds_.left, bounds_.top));
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const int across = frame.left() + frame.right(), down = frame.top() + frame.bottom();
  const TBounds wanted{bounds_.left, bounds_.top, canvas_->width() + across, canvas_->height() + down};
  const TBounds placed = placeOnScreen(wanted, {area.x(), area.y(), area.width(), area.height()});
  widget_->move(placed.left, placed.top);
  widget_->resize(std::max(minimumClientWidth, placed.width - across),
                  std::max(minimumClientHeight, placed.height - down));
}

void TForm::close() {
  widget_->close();
}

std::vector<TControl*> TForm::controls() const {
  std::vector<TControl*> result;
  result.reserve(controls_.size());
  for (const auto& control : controls_) result.push_back(control.get());
  return result;
}

TControl* TForm::findControl(std::string_view name) const {
  for (const auto& control : controls_) {
    if (control->name() == name) return control.get();
  }
  return nullptr;
}

void TForm::addGroup(const std::string& name, const std::vector<TControl*>& members) {
  if (members.empty()) return;
  QRect area;
  for (const TControl* member : members) {
    const TBounds& b = member->bounds();
    area |= QRect(b.left, b.top, b.width, b.height);
  }
  auto* group = new GroupWidget(toQString(name), canvas_);
  group->setAccessibleName(toQString(name));
  group->setFocusPolicy(Qt::NoFocus);
  group->setGeometry(area);
  group->show();
  for (TControl* member : members) {
    member->widget()->setParent(group);  // in the order given: the order assistive technology reads
    member->setBounds(member->bounds());
    member->setVisible(member->visible());
  }
}

void TForm::applyTabOrder() {
  std::vector<TControl*> chain;
  for (const auto& control : controls_) {
    if (control->tabOrder() >= 0) chain.push_back(control.get());
  }
  std::stable_sort(chain.begin(), chain.end(),
                   [](const TControl* a, const TControl* b) { return a->tabOrder() < b->tabOrder(); });
  for (std::size_t i = 1; i < chain.size(); ++i)
    QWidget::setTabOrder(chain[i - 1]->widget(), chain[i]->widget());

  // Assistive technology lists a widget's children in the order they stand in it: raising each in turn
  // puts them in reading order without moving anything on the screen (no two controls overlap).
  std::set<QWidget*> groupsPlaced;
  for (TControl* control : chain) {
    for (const auto& other : controls_) {
      if (other->namedControl() == control) other->widget()->raise();
    }
    QWidget* widget = control->widget();
    QWidget* container = widget->parentWidget();
    if (container != canvas_ && groupsPlaced.insert(container).second) container->raise();
    widget->raise();
  }
}

#include "form.moc"
