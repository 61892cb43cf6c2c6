#include "platform/button.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/form.h"
#include "platform/qt_bridge.h"

// ---- TButton -----------------------------------------------------------------------------------------

TButton::TButton(TForm& form, std::string name)
    : TCaptionedControl(form, std::move(name), new QPushButton(form.widget()), clBtnFace),
      button_(static_cast<QPushButton*>(widget())) {
  QObject::connect(button_, &QPushButton::clicked, button_, [this] { clicked(); });
}

void TButton::showCaption(const std::string& caption) {
  button_->setText(toQString(caption));
}

// ---- TRadioButton ------------------------------------------------------------------------------------

TRadioButton::TRadioButton(TForm& form, std::string name)
    : TCaptionedControl(form, std::move(name), new QRadioButton(form.widget()), form.color()),
      radio_(static_cast<QRadioButton*>(widget())) {
  QObject::connect(radio_, &QRadioButton::clicked, radio_, [this] { clicked(); });
}

void TRadioButton::showCaption(const std::string& caption) {
  radio_->setText(toQString(caption));
}

bool TRadioButton::checked() const {
  return radio_->isChecked();
}

void TRadioButton::setChecked(bool checked) {
  radio_->setChecked(checked);
}

// ---- TCheckBox ---------------------------------------------------------------------------------------

TCheckBox::TCheckBox(TForm& form, std::string name)
    : TCaptionedControl(form, std::move(name), new QCheckBox(form.widget()), form.color()),
      box_(static_cast<QCheckBox*>(widget())) {
  QObject::connect(box_, &QCheckBox::toggled, box_, [this](bool on) { checked_ = on; });
  QObject::connect(box_, &QCheckBox::clicked, box_, [this] { clicked(); });
}

void TCheckBox::showCaption(const std::string& caption) {
  box_->setText(toQString(caption));
}

void TCheckBox::setChecked(bool checked) {
  checked_ = checked;
  box_->setChecked(checked);
}
