// The controls of a form: each keeps its own state (text, lines, checked, visible, range) so that handlers
// read and write it like properties, and a Qt widget shows that state.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/list_lines.h"

class QWidget;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QPlainTextEdit;
class QProgressBar;
class ListLinesModel;
class TForm;

class TObject {
 public:
  virtual ~TObject() = default;
};

// Something with an owner: the application owns its forms.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner = nullptr) : owner_(owner) {}
  TComponent* owner() const { return owner_; }

 private:
  TComponent* owner_;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

// A colour: 0x00RRGGBB for fixed colours; values with the top byte 0xFF name a system colour, which the
// platform takes from the desktop's palette.
using TColor = std::uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x800000;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clTeal = 0x008080;
inline constexpr TColor clRed = 0xFF0000;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0xFFFF00;
inline constexpr TColor clBlue = 0x0000FF;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBtnFace = 0xFF000001;        // face of buttons and dialogs
inline constexpr TColor clWindowText = 0xFF000002;     // text in windows
inline constexpr TColor clWindow = 0xFF000003;         // background of edit boxes and lists
inline constexpr TColor clMenuHighlight = 0xFF000004;  // highlighted menu items

// "MS Sans Serif" is drawn with the system's sans-serif font at the same pixel height.
struct TFont {
  std::string name = "MS Sans Serif";
  int height = 11;  // character height in pixels
  TColor color = clWindowText;
  bool bold = false;
  bool operator==(const TFont&) const = default;
};

struct TBounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const TBounds&) const = default;
};

// Base of every control on a form.
class TControl : public TObject {
 public:
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  ~TControl() override;

  const std::string& name() const { return name_; }
  virtual std::string_view kind() const = 0;

  const TBounds& bounds() const { return bounds_; }
  void setBounds(const TBounds& bounds);
  bool visible() const { return visible_; }
  void setVisible(bool visible);
  const TFont& font() const { return font_; }
  void setFont(const TFont& font);
  TColor color() const { return color_; }
  void setColor(TColor color);
  // Position in the form's tab order; -1 for controls that take no focus.
  int tabOrder() const { return tabOrder_; }
  void setTabOrder(int order) { tabOrder_ = order; }

  // Runs when the control is clicked, through the application's dispatch point.
  TNotifyEvent onClick;

  QWidget* widget() const { return widget_; }

 protected:
  // Takes ownership of widget, which the subclass created as a child of the form's widget.
  TControl(TForm& form, std::string name, QWidget* widget, TColor defaultColor);
  // Runs onClick for a click on the widget; exceptions end in the application's error box.
  void clicked();

 private:
  void applyPalette();

  std::string name_;
  QWidget* widget_;
  TBounds bounds_;
  bool visible_ = true;
  TFont font_;
  TColor color_;
  int tabOrder_ = -1;
};

// A control that shows a caption: label, button, radio button, check box.
class TCaptionedControl : public TControl {
 public:
  const std::string& caption() const { return caption_; }
  void setCaption(std::string caption);

 protected:
  using TControl::TControl;
  virtual void showCaption(const std::string& caption) = 0;

 private:
  std::string caption_;
};

class TLabel : public TCaptionedControl {
 public:
  TLabel(TForm& form, std::string name);
  std::string_view kind() const override { return "label"; }

 private:
  void showCaption(const std::string& caption) override;
  QLabel* label_;
};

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

class TListBox : public TControl {
 public:
  TListBox(TForm& form, std::string name);
  ~TListBox() override;
  std::string_view kind() const override { return "list box"; }
  ListLines& items() { return items_; }
  const ListLines& items() const { return items_; }
  int itemHeight() const { return itemHeight_; }
  void setItemHeight(int height);

 private:
  ListLines items_;
  QListView* view_;
  ListLinesModel* model_;  // owned by view_
  int itemHeight_ = 13;
};

class TButton : public TCaptionedControl {
 public:
  TButton(TForm& form, std::string name);
  std::string_view kind() const override { return "button"; }

 private:
  void showCaption(const std::string& caption) override;
  QPushButton* button_;
};

// The radio buttons of one form form one group: checking one unchecks the others.
class TRadioButton : public TCaptionedControl {
 public:
  TRadioButton(TForm& form, std::string name);
  std::string_view kind() const override { return "radio button"; }
  bool checked() const;
  void setChecked(bool checked);

 private:
  void showCaption(const std::string& caption) override;
  QRadioButton* radio_;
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

// Lines of a memo.
class TMemo;
class MemoLines {
 public:
  explicit MemoLines(TMemo& memo) : memo_(memo) {}
  void clear();
  void add(std::string line);
  std::size_t count() const { return lines_.size(); }
  const std::string& operator[](std::size_t index) const { return lines_.at(index); }
  const std::vector<std::string>& all() const { return lines_; }

 private:
  friend class TMemo;
  TMemo& memo_;
  std::vector<std::string> lines_;
};

// A multi-line text box with a vertical scroll bar; the user may edit it.
class TMemo : public TControl {
 public:
  TMemo(TForm& form, std::string name);
  std::string_view kind() const override { return "memo"; }
  MemoLines& lines() { return lines_; }
  const MemoLines& lines() const { return lines_; }

 private:
  friend class MemoLines;
  void showLines();
  void appendShown(const std::string& line);

  QPlainTextEdit* text_;
  MemoLines lines_{*this};
  bool updating_ = false;
};

// Shows progress as position within [min, max]. A maximum below the minimum (or the reverse) raises
// ERangeError and leaves the range as it was; the position is kept inside the range.
//
// Setting the position only keeps the number (a handful of instructions, inline), so a loop may set it on
// every step. The bar itself is drawn anew, at once and by itself, when the position has reached another
// of the bar's pixel columns and at least redrawInterval has passed since it was last drawn; no event is
// handled meanwhile. When the event loop runs again, the bar shows the last position set.
class TProgressBar : public TControl {
 public:
  static constexpr std::chrono::milliseconds redrawInterval{40};

  TProgressBar(TForm& form, std::string name);
  std::string_view kind() const override { return "progress bar"; }
  int min() const { return min_; }
  int max() const { return max_; }
  int position() const { return position_; }
  int step() const { return step_; }
  void setMin(int min);
  void setMax(int max);
  void setPosition(int position) {
    const int kept = position < min_ ? min_ : (position > max_ ? max_ : position);
    position_ = kept;
    if (static_cast<unsigned>(kept) - static_cast<unsigned>(columnStart_) >= columnSpan_) enteredColumn();
  }

 private:
  void showRange();
  // The position left the pixel column of the last check: note the new column, draw the bar if it is due,
  // and make sure the event loop shows the final position.
  void enteredColumn();

  QProgressBar* bar_;
  int min_ = 0;
  int max_ = 100;
  // Volatile: a loop that sets the position on every step stores it on every step.
  volatile int position_ = 0;
  int step_ = 1;
  int columnStart_ = 0;      // the first position of the pixel column of the last check
  unsigned columnSpan_ = 0;  // positions per pixel column; 0 makes the next setPosition check
  std::chrono::steady_clock::time_point lastDrawn_{};
  bool catchUpQueued_ = false;
};
