#include "platform/button.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/qt_bridge.h"

// ---- TButton -----------------------------------------------------------------------------------------

namespace {

// A push button that Return and Enter (the keypad's too) click while it has the focus, as Space does.
class PushButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
      QPushButton::keyPressEvent(event);
      return;
    }
    event->accept();
    if (!event->isAutoRepeat()) click();  // a held key clicks once: a click may run for long
  }
};

}  // namespace

TButton::TButton(TForm& form, std::string name)
    : TCaptionedControl(form, std::move(name), new PushButton(form.canvas()), clBtnFace),
      button_(static_cast<QPushButton*>(widget())) {
  QObject::connect(button_, &QPushButton::clicked, button_, [this] { clicked(); });
}

void TButton::showCaption(const std::string& caption) {
  button_->setText(toQString(caption));
}

// ---- TRadioButton ------------------------------------------------------------------------------------

TRadioButton::TRadioButton(TForm& form, std::string name)
    : TCaptionedControl(form, std::move(name), new QRadioButton(form.canvas()), form.color()),
      radio_(static_cast<QRadioButton*>(widget())) {
  QObject::connect(radio_, &QRadioButton::clicked, radio_, [this] {
    clickSeen_ = true;
    clicked();
  });
  // Only the checked button of the group is a tab stop, as on the classic platform: Tab enters the group at
  // it, the arrow keys move within the group.
  radio_->setFocusPolicy(Qt::ClickFocus);
  // Checked by other means than a click (assistive technology's "Toggle" action), it runs the handler as a
  // click would, once the toggle is over; a click toggles first and then reports itself.
  QObject::connect(radio_, &QRadioButton::toggled, radio_, [this](bool on) {
    radio_->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
    if (!on || settingChecked_) return;
    clickSeen_ = false;
    QMetaObject::invokeMethod(
        radio_,
        [this] {
          if (!clickSeen_ && radio_->isChecked()) clicked();
        },
        Qt::QueuedConnection);
  });
}

void TRadioButton::showCaption(const std::string& caption) {
  radio_->setText(toQString(caption));
}

bool TRadioButton::checked() const {
  return radio_->isChecked();
}

void TRadioButton::setChecked(bool checked) {
  settingChecked_ = true;
  radio_->setChecked(checked);
  settingChecked_ = false;
}

// ---- TCheckBox ---------------------------------------------------------------------------------------

TCheckBox::TCheckBox(TForm& form, std::string name)
    : TCaptionedControl(form, std::move(name), new QCheckBox(form.canvas()), form.color()),
      box_(static_cast<QCheckBox*>(widget())) {
  // A run reads the state on every step: while a handler runs, the box keeps it (a toggle by assistive
  // technology, the one input the window still takes then, is undone).
  QObject::connect(box_, &QCheckBox::toggled, box_, [this](bool on) {
    if (Application->handlerRunning() && on != checked_) {
      const QSignalBlocker quiet(box_);
      box_->setChecked(checked_);
      return;
    }
    checked_ = on;
  });
  QObject::connect(box_, &QCheckBox::clicked, box_, [this] { clicked(); });
}

void TCheckBox::showCaption(const std::string& caption) {
  box_->setText(toQString(caption));
}

void TCheckBox::setChecked(bool checked) {
  checked_ = checked;
  box_->setChecked(checked);
}
