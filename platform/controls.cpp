/*
 * Wraps Qt widgets as form controls and maps the form layer's colours and fonts onto them.
 * TControl holds the widget with its name, bounds, font and colour, and each subclass creates its
 * own widget on the form's widget, keeps a typed pointer to it and connects its signals. Those
 * signals either mirror the widget's state into the control's fields or go through
 * TControl::clicked, which queues onClick on the Application. TMemo keeps its lines in MemoLines
 * and uses the updating_ flag to tell its own redraws from typing. TProgressBar checks its range
 * and limits how often it repaints.
 */
#include "platform/controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "platform/application.h"
#include "platform/conversions.h"
#include "platform/form.h"
#include "platform/list_model.h"
#include "platform/qt_bridge.h"

// The four named colours come from the application palette at the time of the call. Any other
// value is read as packed RGB with red in bits 16 to 23: 0x00FF8000 gives red 255, green 128, blue
// 0.
QColor toQColor(TColor color) {
  const QPalette palette = QApplication::palette();
  switch (color) {
    case clBtnFace:
      return palette.color(QPalette::Button);
    case clWindowText:
      return palette.color(QPalette::WindowText);
    case clWindow:
      return palette.color(QPalette::Base);
    case clMenuHighlight:
      return palette.color(QPalette::Highlight);
    default:
      // Bits above 23 are dropped by the masks.
      return QColor(static_cast<int>((color >> 16) & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                    static_cast<int>(color & 0xFF));
  }
}

// The height is applied as a pixel size, not a point size. The font's colour is not applied here;
// applyPalette turns it into the text roles.
QFont toQFont(const TFont& font) {
  QFont result;
  if (font.name == "MS Sans Serif") {
    // Not here: a sans-serif with the narrow metrics of the classic Windows faces where one is installed,
    // else the system's sans-serif.
    result.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Sans Serif")});
    result.setStyleHint(QFont::SansSerif);
  } else {
    result.setFamily(QString::fromStdString(font.name));
  }
  result.setPixelSize(font.height);
  result.setBold(font.bold);
  return result;
}

// ---- TControl ----------------------------------------------------------------------------------------

TControl::TControl(TForm& form, std::string name, QWidget* widget, TColor defaultColor)
    : name_(std::move(name)), widget_(widget), font_(form.font()), color_(defaultColor) {
  widget_->setObjectName(QString::fromStdString(name_));
  widget_->setFont(toQFont(font_));
  // The palette is in place before show, so the first paint already uses the control's colours.
  applyPalette();
  widget_->show();
}

TControl::~TControl() {
  widget_->disconnect();  // no signal of a half-destroyed control reaches its handlers
  // The control owns its widget even though the widget has a Qt parent. Deleting a QObject takes
  // it out of its parent, so the parent does not delete it a second time.
  delete widget_;
}

void TControl::setBounds(const TBounds& bounds) {
  bounds_ = bounds;
  widget_->setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
}

void TControl::setVisible(bool visible) {
  visible_ = visible;
  widget_->setVisible(visible);
}

void TControl::setFont(const TFont& font) {
  font_ = font;
  widget_->setFont(toQFont(font));
  // The text colour travels in font_.color, so a new font also needs a new palette.
  applyPalette();
}

void TControl::setColor(TColor color) {
  color_ = color;
  applyPalette();
}

void TControl::applyPalette() {
  // Starting from the widget's current palette keeps every role that is not set below.
  QPalette palette = widget_->palette();
  const QColor text = toQColor(font_.color);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::ButtonText, text);
  const QColor background = toQColor(color_);
  palette.setColor(QPalette::Base, background);
  palette.setColor(QPalette::Window, background);
  palette.setColor(QPalette::Button, background);
  widget_->setPalette(palette);
}

void TControl::clicked() {
  // onClick runs later through dispatch, not inside the Qt signal. The lambda captures this, so it
  // needs the control to still exist when the call runs.
  if (onClick) Application->dispatch([this] { onClick(this); });
}

// ---- TCaptionedControl --------------------------------------------------------------------------------

void TCaptionedControl::setCaption(std::string caption) {
  // The caption is stored first; each subclass then shows it in its own widget.
  caption_ = std::move(caption);
  showCaption(caption_);
}

// ---- TLabel ------------------------------------------------------------------------------------------

TLabel::TLabel(TForm& form, std::string name)
    : TCaptionedControl(form, std::move(name), new QLabel(form.widget()), form.color()),
      label_(static_cast<QLabel*>(widget())) {
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::showCaption(const std::string& caption) { label_->setText(toQString(caption)); }

// ---- TEdit -------------------------------------------------------------------------------------------

TEdit::TEdit(TForm& form, std::string name)
    : TControl(form, std::move(name), new QLineEdit(form.widget()), clWindow),
      edit_(static_cast<QLineEdit*>(widget())) {
  // textEdited fires only for user edits and not for setText, so text_ changes here only through
  // typing. setText updates both the field and the widget itself.
  QObject::connect(edit_, &QLineEdit::textEdited, edit_,
                   [this](const QString& text) { text_ = toStdString(text); });
}

void TEdit::setText(std::string text) {
  text_ = std::move(text);
  edit_->setText(toQString(text_));
}

// ---- TListBox ----------------------------------------------------------------------------------------

TListBox::TListBox(TForm& form, std::string name)
    : TControl(form, std::move(name), new QListView(form.widget()), clWindow),
      view_(static_cast<QListView*>(widget())),
      model_(new ListLinesModel(items_, itemHeight_, view_)) {
  // Uniform sizes let the view take its row height from a single item instead of measuring every
  // row.
  view_->setUniformItemSizes(true);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setModel(model_);
}

TListBox::~TListBox() { items_.setObserver(nullptr); }

void TListBox::setItemHeight(int height) {
  itemHeight_ = height;
  // The model carries the item height as well, so it has to be told of a change.
  model_->setItemHeight(height);
}

// ---- TButton -----------------------------------------------------------------------------------------

TButton::TButton(TForm& form, std::string name)
    : TCaptionedControl(form, std::move(name), new QPushButton(form.widget()), clBtnFace),
      button_(static_cast<QPushButton*>(widget())) {
  // A Qt click becomes clicked(), which queues onClick.
  QObject::connect(button_, &QPushButton::clicked, button_, [this] { clicked(); });
}

void TButton::showCaption(const std::string& caption) { button_->setText(toQString(caption)); }

// ---- TRadioButton ------------------------------------------------------------------------------------

TRadioButton::TRadioButton(TForm& form, std::string name)
    : TCaptionedControl(form, std::move(name), new QRadioButton(form.widget()), form.color()),
      radio_(static_cast<QRadioButton*>(widget())) {
  QObject::connect(radio_, &QRadioButton::clicked, radio_, [this] { clicked(); });
}

void TRadioButton::showCaption(const std::string& caption) { radio_->setText(toQString(caption)); }

// The checked state is read from the widget itself, unlike TCheckBox, which mirrors it in
// checked_.
bool TRadioButton::checked() const { return radio_->isChecked(); }

void TRadioButton::setChecked(bool checked) { radio_->setChecked(checked); }

// ---- TCheckBox ---------------------------------------------------------------------------------------

TCheckBox::TCheckBox(TForm& form, std::string name)
    : TCaptionedControl(form, std::move(name), new QCheckBox(form.widget()), form.color()),
      box_(static_cast<QCheckBox*>(widget())) {
  // toggled fires for both user and programmatic changes, so checked_ always follows the box.
  // clicked fires only for user clicks, so setChecked never raises onClick.
  QObject::connect(box_, &QCheckBox::toggled, box_, [this](bool on) { checked_ = on; });
  QObject::connect(box_, &QCheckBox::clicked, box_, [this] { clicked(); });
}

void TCheckBox::showCaption(const std::string& caption) { box_->setText(toQString(caption)); }

void TCheckBox::setChecked(bool checked) {
  checked_ = checked;
  box_->setChecked(checked);
}

// ---- TMemo -------------------------------------------------------------------------------------------

void MemoLines::clear() {
  lines_.clear();
  // An empty line list redraws as an empty text.
  memo_.showLines();
}

void MemoLines::add(std::string line) {
  lines_.push_back(std::move(line));
  // Only the new line is appended to the widget instead of redrawing every line.
  memo_.appendShown(lines_.back());
}

TMemo::TMemo(TForm& form, std::string name)
    : TControl(form, std::move(name), new QPlainTextEdit(form.widget()), clWindow),
      text_(static_cast<QPlainTextEdit*>(widget())) {
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // What the user types becomes the memo's lines.
  QObject::connect(text_, &QPlainTextEdit::textChanged, text_, [this] {
    // The widget's own redraws set updating_, so they do not rebuild lines_ from half-drawn text.
    if (updating_) return;
    lines_.lines_.clear();
    // Every '\n' starts a new line and empty parts are kept: "a\n" gives "a" and "", and an empty
    // text gives one empty line.
    const QStringList shown = text_->toPlainText().split(QLatin1Char('\n'));
    for (const QString& line : shown) lines_.lines_.push_back(toStdString(line));
  });
}

void TMemo::showLines() {
  // Both clear and each append fire textChanged; the flag keeps the handler from replacing lines_
  // while they are being shown.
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

// ---- TProgressBar ------------------------------------------------------------------------------------

TProgressBar::TProgressBar(TForm& form, std::string name)
    : TControl(form, std::move(name), new QProgressBar(form.widget()), clBtnFace),
      bar_(static_cast<QProgressBar*>(widget())) {
  bar_->setTextVisible(false);
  showRange();
}

void TProgressBar::setMin(int min) {
  // The check comes before any change, so a rejected minimum leaves the bar as it was.
  if (min > max_) {
    throw ERangeError("İlerleme çubuğunun en küçük değeri (" + IntToStr(min) + ") en büyük değerinden (" +
                      IntToStr(max_) + ") büyük olamaz");
  }
  min_ = min;
  // The position is raised into the new range: with range 0..100 and position 5, setMin(10) moves
  // the position to 10.
  position_ = std::max(static_cast<int>(position_), min_);
  showRange();
}

void TProgressBar::setMax(int max) {
  if (max < min_) {
    throw ERangeError("İlerleme çubuğunun en büyük değeri (" + IntToStr(max) + ") en küçük değerinden (" +
                      IntToStr(min_) + ") küçük olamaz");
  }
  max_ = max;
  // The position is lowered into the new range, the mirror of setMin.
  position_ = std::min(static_cast<int>(position_), max_);
  showRange();
}

void TProgressBar::enteredColumn() {
  const int position = position_;
  // A width of at least 1 avoids a division by zero before the bar has a size.
  const std::int64_t pixels = std::max(1, bar_->width());
  // A span is the number of values one pixel column covers, computed in 64 bits so max minus min
  // cannot overflow. With range 0..1000 and width 200 the span is 5; a range narrower than the bar
  // gives 1.
  const std::int64_t span = std::max<std::int64_t>(1, (std::int64_t{max_} - min_) / pixels);
  // The position is rounded down to the start of its column: position 37 with span 5 gives
  // columnStart_ 35.
  columnStart_ = static_cast<int>(min_ + (position - std::int64_t{min_}) / span * span);
  columnSpan_ = static_cast<unsigned>(span);

  // Only one catch-up is pending at a time. It runs after the current event-loop work, shows the
  // latest position and clears columnSpan_.
  if (!catchUpQueued_) {
    catchUpQueued_ = true;
    QMetaObject::invokeMethod(
        bar_,
        [this] {
          catchUpQueued_ = false;
          columnSpan_ = 0;
          bar_->setValue(position_);
          bar_->update();  // also a change too small for QProgressBar to repaint at once
        },
        Qt::QueuedConnection);
  }
  const auto now = std::chrono::steady_clock::now();
  // A direct repaint happens at most once per redrawInterval and only when the shown value
  // differs.
  if (now - lastDrawn_ >= redrawInterval && bar_->value() != position) {
    lastDrawn_ = now;
    // QProgressBar repaints itself at once, this widget alone, when the change is visible at all.
    bar_->setValue(position);
  }
}

void TProgressBar::showRange() {
  // A new range makes the column computed earlier stale until enteredColumn computes it again.
  columnSpan_ = 0;
  bar_->setRange(min_, max_);
  bar_->setValue(position_);
}
