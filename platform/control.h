// The base of every control on a form, and the values controls share: colour, font, place and size.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/graphics.h"

class QWidget;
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

struct TBounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const TBounds&) const = default;
};

// Base of every control on a form. Each control keeps its own state (text, lines, checked, visible,
// range) so that handlers read and write it like properties, and a Qt widget shows that state.
class TControl : public TObject {
 public:
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  ~TControl() override;

  const std::string& name() const { return name_; }
  virtual std::string_view kind() const = 0;

  // Place and size on the form's client area, inside a group or not.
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

  // The control this one names for assistive technology (a label's), or none.
  virtual const TControl* namedControl() const { return nullptr; }

  // What assistive technology (a screen reader) calls the control; empty for its caption or its label's.
  const std::string& accessibleName() const { return accessibleName_; }
  void setAccessibleName(std::string name);

  // Runs when the control is clicked, through the application's dispatch point.
  TNotifyEvent onClick;

  QWidget* widget() const { return widget_; }

 protected:
  // Takes ownership of widget, which the subclass created as a child of the form's canvas (it is moved
  // there if made on another of the form's widgets).
  TControl(TForm& form, std::string name, QWidget* widget, TColor defaultColor);
  // Runs onClick for a click on the widget; exceptions end in the application's error box.
  void clicked();
  // True for a control whose background the layout fixes and whose text must be readable on it whatever
  // the font's colour: a system text colour then gives way to black or white, whichever stands out more.
  virtual bool textChosenForBackground() const { return false; }
  // Sets the widget's palette from the font's and the control's colours.
  void applyPalette();

 private:
  std::string name_;
  QWidget* widget_;
  QWidget* canvas_;
  TBounds bounds_;
  bool visible_ = true;
  TFont font_;
  TColor color_;
  int tabOrder_ = -1;
  std::string accessibleName_;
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
