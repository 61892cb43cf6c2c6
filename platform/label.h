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

 private:
  void showCaption(const std::string& caption) override;
  QLabel* label_;
};
