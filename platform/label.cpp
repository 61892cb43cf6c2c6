/*
 * Shows a label's caption in a top-left-aligned QLabel on the form's canvas, in the form's colour.
 */
#include "platform/label.h"

#include <QLabel>

#include "platform/form.h"
#include "platform/qt_bridge.h"

TLabel::TLabel(TForm& form, std::string name)
    : TCaptionedControl(form, std::move(name), new QLabel(form.canvas()), form.color()),
      label_(static_cast<QLabel*>(widget())) {
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::showCaption(const std::string& caption) {
  label_->setText(toQString(caption));
}

void TLabel::setFocusControl(TControl* control) {
  focusControl_ = control;
  // Qt's buddy link makes the caption's mnemonic focus that control; null unlinks it.
  label_->setBuddy(control != nullptr ? control->widget() : nullptr);
}
