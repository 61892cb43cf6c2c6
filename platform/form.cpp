#include "platform/form.h"

#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "platform/application.h"
#include "platform/qt_bridge.h"

TBounds placeOnScreen(const TBounds& wanted, const TBounds& available) {
  const auto along = [](int start, int size, int areaStart, int areaSize) {
    if (start + size > areaStart + areaSize) start = areaStart + areaSize - size;
    return std::max(start, areaStart);
  };
  return {along(wanted.left, wanted.width, available.left, available.width),
          along(wanted.top, wanted.height, available.top, available.height), wanted.width, wanted.height};
}

namespace {

// The widget of a form. To assistive technology it is a window (a frame, named by its title), where a plain
// QWidget would be reported as a filler; its own class name lets that be said before any other factory
// answers for "QWidget".
class FormWidget : public QWidget {
  Q_OBJECT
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
    : TComponent(owner), widget_(std::make_unique<FormWidget>()), color_(clBtnFace) {
  static const bool factoryInstalled = (QAccessible::installFactory(formAccessible), true);
  (void)factoryInstalled;
  widget_->setAttribute(Qt::WA_DeleteOnClose, false);
  widget_->setPalette(formPalette());
  widget_->setAutoFillBackground(true);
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
  widget_->resize(std::max(0, bounds.width - frameWidth), std::max(0, bounds.height - frameHeight));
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
}

// The screen under the place asked for, else the primary one; sizes in the screen's logical pixels, which a
// scale factor makes fewer.
void TForm::moveOntoScreen() {
  QScreen* screen = QGuiApplication::screenAt(QPoint(bounds_.left, bounds_.top));
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const TBounds placed = placeOnScreen(bounds_, {area.x(), area.y(), area.width(), area.height()});
  widget_->move(placed.left, placed.top);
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

void TForm::applyTabOrder() {
  std::vector<TControl*> chain;
  for (const auto& control : controls_) {
    if (control->tabOrder() >= 0) chain.push_back(control.get());
  }
  std::stable_sort(chain.begin(), chain.end(),
                   [](const TControl* a, const TControl* b) { return a->tabOrder() < b->tabOrder(); });
  for (std::size_t i = 1; i < chain.size(); ++i)
    QWidget::setTabOrder(chain[i - 1]->widget(), chain[i]->widget());
}

#include "form.moc"
