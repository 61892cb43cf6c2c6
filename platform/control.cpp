/*
 * Implements the control base. The constructor puts the widget on the form's canvas, gives it the
 * control's name, font and palette, and shows it. Each setter first stores the value in the
 * control's own state, then updates the widget. Clicks reach onClick only through the
 * application's dispatch point.
 */
#include "platform/control.h"

#include <QPalette>
#include <QWidget>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/qt_bridge.h"

TControl::TControl(TForm& form, std::string name, QWidget* widget, TColor defaultColor)
    : name_(std::move(name)),
      widget_(widget),
      canvas_(form.canvas()),
      font_(form.font()),
      color_(defaultColor) {
  if (widget_->parentWidget() != canvas_) widget_->setParent(canvas_);
  widget_->setObjectName(QString::fromStdString(name_));
  widget_->setFont(toQFont(font_));
  applyPalette();
  widget_->show();
}

TControl::~TControl() {
  widget_->disconnect();  // no signal of a half-destroyed control reaches its handlers
  delete widget_;
}

void TControl::setBounds(const TBounds& bounds) {
  bounds_ = bounds;
  // Bounds are in canvas coordinates, so the positions of the ancestors up to the canvas are
  // subtracted. For example, in a group at (10,20), bounds at (15,30) put the widget at (5,10).
  QPoint origin;  // where the widget's parent (the canvas, or a group on it) stands on the canvas
  for (const QWidget* parent = widget_->parentWidget(); parent != nullptr && parent != canvas_;
       parent = parent->parentWidget())
    origin += parent->pos();
  widget_->setGeometry(QRect(bounds.left, bounds.top, bounds.width, bounds.height).translated(-origin));
}

void TControl::setVisible(bool visible) {
  visible_ = visible;
  widget_->setVisible(visible);
}

void TControl::setFont(const TFont& font) {
  font_ = font;
  widget_->setFont(toQFont(font));
  applyPalette();
}

void TControl::setColor(TColor color) {
  color_ = color;
  applyPalette();
}

void TControl::applyPalette() {
  QPalette palette = widget_->palette();
  const QColor background = toQColor(color_);
  // A colour with a nonzero top byte counts as a system colour. Only for such a colour, and only
  // in controls that ask for it, is the text set to whichever of black or white stands out on the
  // background.
  const bool systemText = (font_.color & 0xFF000000) != 0;
  const QColor text =
      textChosenForBackground() && systemText ? textColourOn(background) : toQColor(font_.color);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::Base, background);
  palette.setColor(QPalette::Window, background);
  palette.setColor(QPalette::Button, background);
  widget_->setPalette(palette);
}

void TControl::setAccessibleName(std::string name) {
  accessibleName_ = std::move(name);
  widget_->setAccessibleName(toQString(accessibleName_));
}

void TControl::clicked() {
  // Nothing is dispatched without a handler.
  if (onClick) Application->dispatch([this] { onClick(this); });
}

void TCaptionedControl::setCaption(std::string caption) {
  caption_ = std::move(caption);
  showCaption(caption_);
}
