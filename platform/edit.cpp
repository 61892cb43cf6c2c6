#include "platform/edit.h"

#include <QLineEdit>

#include "platform/form.h"
#include "platform/qt_bridge.h"

TEdit::TEdit(TForm& form, std::string name)
    : TControl(form, std::move(name), new QLineEdit(form.canvas()), clWindow),
      edit_(static_cast<QLineEdit*>(widget())) {
  QObject::connect(edit_, &QLineEdit::textEdited, edit_,
                   [this](const QString& text) { text_ = toStdString(text); });
}

void TEdit::setText(std::string text) {
  text_ = std::move(text);
  edit_->setText(toQString(text_));
}
