// The controls the user clicks: push button, radio button, check box.
#pragma once

#include <string>
#include <string_view>

#include "platform/control.h"

class QPushButton;
class QRadioButton;
class QCheckBox;

// A push button: a click, Space, Return or Enter runs onClick.
class TButton : public TCaptionedControl {
 public:
  TButton(TForm& form, std::string name);
  std::string_view kind() const override { return "button"; }

 private:
  void showCaption(const std::string& caption) override;
  QPushButton* button_;
};

// The radio buttons of one form form one group: checking one unchecks the others. A click runs onClick; so
// does checking it by other means than a click or setChecked (assistive technology's "Toggle" action).
class TRadioButton : public TCaptionedControl {
 public:
  TRadioButton(TForm& form, std::string name);
  std::string_view kind() const override { return "radio button"; }
  bool checked() const;
  void setChecked(bool checked);

 private:
  void showCaption(const std::string& caption) override;
  QRadioButton* radio_;
  bool settingChecked_ = false;  // setChecked runs no handler
  bool clickSeen_ = false;       // the last toggle was part of a click
};

class TCheckBox : public TCaptionedControl {
 public:
  TCheckBox(TForm& form, std::string name);
  std::string_view kind() const override { return "check box"; }
  bool checked() const { return checked_; }
  void setChecked(bool checked);
  // The checked state itself, for a loop that must read it afresh on every step: a volatile read cannot be
  // hoisted out of the loop.
  const volatile bool& checkedState() const { return checked_; }

 private:
  void showCaption(const std::string& caption) override;
  QCheckBox* box_;
  volatile bool checked_ = false;
};
