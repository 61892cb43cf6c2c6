// A caption on a form, aligned to its top left corner.
#pragma once

#include <string>
#include <string_view>

#include "platform/control.h"

class QLabel;

class TLabel : public TCaptionedControl {
 public:
  TLabel(TForm& form, std::string name);
  std::string_view kind() const override { return "label"; }
  // The control the label names: its caption becomes that control's accessible name, the two are tied for
  // assistive technology, and the caption's mnemonic, if any, focuses it.
  TControl* focusControl() const { return focusControl_; }
  const TControl* namedControl() const override { return focusControl_; }
  void setFocusControl(TControl* control);

 private:
  void showCaption(const std::string& caption) override;
  QLabel* label_;
  TControl* focusControl_ = nullptr;
};
