#include "platform/form.h"

#include <QPalette>
#include <QWidget>

#include <algorithm>

#include "platform/application.h"
#include "platform/qt_bridge.h"

TForm::TForm(TComponent* owner)
    : TComponent(owner), widget_(std::make_unique<QWidget>()), color_(clBtnFace) {
  widget_->setAttribute(Qt::WA_DeleteOnClose, false);
  widget_->setAutoFillBackground(true);
  setColor(color_);
  setFont(font_);
}

TForm::~TForm() = default;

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

void TForm::show() { widget_->show(); }

void TForm::close() { widget_->close(); }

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
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1]->widget(), chain[i]->widget());
}
