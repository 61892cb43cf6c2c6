#include "platform/edit.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>

#include "platform/form.h"
#include "platform/qt_bridge.h"

namespace {

// The line edit of a TEdit; its class name lets the program give it an accessible interface of its own.
class EditWidget : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::cursorRect;
  using QLineEdit::QLineEdit;
};

// What assistive technology reads of an edit box: Qt's own interface for a line edit, as it would give it,
// but with the text attributes of every offset reported over the whole text, and an answer for the word or
// line at the end of the text. Qt's reports an empty range at each offset, from which a screen reader that
// joins the ranges (Orca) reads the text without its last character ("10" for "100"); and asked for the
// word at the end, it loops for ever and the window freezes.
class EditAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
 public:
  explicit EditAccessible(EditWidget* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Value ? edit()->text() : QAccessibleWidget::text(t);
  }
  void setText(QAccessible::Text t, const QString& text) override {
    if (t == QAccessible::Value) {
      edit()->setText(text);
    } else {
      QAccessibleWidget::setText(t, text);
    }
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = edit()->isReadOnly();
    state.editable = !edit()->isReadOnly();
    state.selectableText = true;
    return state;
  }

  // Text.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !edit()->hasSelectedText()) return;
    *start = edit()->selectionStart();
    *end = edit()->selectionEnd();
  }
  int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) edit()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) edit()->setSelection(start, end - start);
  }
  int cursorPosition() const override { return edit()->cursorPosition(); }
  void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
  QString text(int start, int end) const override { return edit()->text().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(edit()->text().size()); }
  QRect characterRect(int offset) const override {
    const QString shown = edit()->text();
    if (offset < 0 || offset >= shown.size()) return {};
    const QFontMetrics metrics(edit()->font());
    const QRect cursor = edit()->cursorRect();  // the text's line, where the cursor stands
    const int x = cursor.center().x() + metrics.horizontalAdvance(shown.left(offset)) -
                  metrics.horizontalAdvance(shown.left(edit()->cursorPosition()));
    const QRect local(x, cursor.top(), metrics.horizontalAdvance(shown.at(offset)), cursor.height());
    return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
  }
  void scrollToSubstring(int start, int /*end*/) override { edit()->setCursorPosition(start); }
  // Qt's own answer never returns for a word, sentence, paragraph or line at the end of the text (an offset
  // of characterCount(), where a caret stands after typing): there the item is the one that ends there.
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                       int* end) const override {
    const int count = characterCount();
    if (offset == -2) offset = cursorPosition();
    if (offset == -1 || offset == count) {
      if (count == 0 || boundary == QAccessible::CharBoundary) {
        *start = *end = count;
        return {};
      }
      offset = count - 1;
    }
    return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
  }
  // No attributes, over the whole text.
  QString attributes(int /*offset*/, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

  // Editable text.
  void deleteText(int start, int end) override { edit()->setText(edit()->text().remove(start, end - start)); }
  void insertText(int offset, const QString& text) override {
    edit()->setText(edit()->text().insert(offset, text));
  }
  void replaceText(int start, int end, const QString& text) override {
    edit()->setText(edit()->text().replace(start, end - start, text));
  }

 private:
  EditWidget* edit() const { return static_cast<EditWidget*>(widget()); }
};

QAccessibleInterface* editAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String("EditWidget") || !object->isWidgetType()) return nullptr;
  return new EditAccessible(static_cast<EditWidget*>(object));
}

}  // namespace

TEdit::TEdit(TForm& form, std::string name)
    : TControl(form, std::move(name), new EditWidget(form.canvas()), clWindow),
      edit_(static_cast<QLineEdit*>(widget())) {
  static const bool factoryInstalled = (QAccessible::installFactory(editAccessible), true);
  (void)factoryInstalled;
  QObject::connect(edit_, &QLineEdit::textEdited, edit_,
                   [this](const QString& text) { text_ = toStdString(text); });
}

void TEdit::setText(std::string text) {
  text_ = std::move(text);
  edit_->setText(toQString(text_));
}

#include "edit.moc"
