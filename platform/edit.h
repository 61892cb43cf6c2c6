// A one-line text box; what the user types becomes its text.
#pragma once

#include <string>
#include <string_view>

#include "platform/control.h"

class QLineEdit;

class TEdit : public TControl {
 public:
  TEdit(TForm& form, std::string name);
  std::string_view kind() const override { return "edit"; }
  const std::string& text() const { return text_; }
  void setText(std::string text);

 private:
  QLineEdit* edit_;
  std::string text_;
};
