#include "platform/memo.h"

#include <QPlainTextEdit>
#include <QStringList>

#include "platform/form.h"
#include "platform/qt_bridge.h"

void MemoLines::clear() {
  lines_.clear();
  memo_.showLines();
}

void MemoLines::add(std::string line) {
  lines_.push_back(std::move(line));
  memo_.appendShown(lines_.back());
}

TMemo::TMemo(TForm& form, std::string name)
    : TControl(form, std::move(name), new QPlainTextEdit(form.canvas()), clWindow),
      text_(static_cast<QPlainTextEdit*>(widget())) {
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab and Shift+Tab move the focus on, as in the classic memo that is not told to want tabs.
  text_->setTabChangesFocus(true);
  // What the user types becomes the memo's lines.
  QObject::connect(text_, &QPlainTextEdit::textChanged, text_, [this] {
    if (updating_) return;
    lines_.lines_.clear();
    const QStringList shown = text_->toPlainText().split(QLatin1Char('\n'));
    for (const QString& line : shown) lines_.lines_.push_back(toStdString(line));
  });
}

void TMemo::showLines() {
  updating_ = true;
  text_->clear();
  for (const std::string& line : lines_.lines_) text_->appendPlainText(toQString(line));
  updating_ = false;
}

void TMemo::appendShown(const std::string& line) {
  updating_ = true;
  text_->appendPlainText(toQString(line));
  updating_ = false;
}
