// A top-level window holding controls.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/control.h"

class QMargins;
class QWidget;

// Where a window goes that asks for the outer place and size `wanted` on a screen whose free area (without
// panels and docks) is `available`: at the place and size asked for where it fits; otherwise, along each axis
// on its own, cut to the area where it is larger, and moved just enough to lie on it whole, title bar and
// caption buttons included.
TBounds placeOnScreen(const TBounds& wanted, const TBounds& available);

class TForm : public TComponent {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  // The window.
  QWidget* widget() const { return widget_.get(); }
  // The area the controls sit on, at the client size the bounds give, inside a scroll area that fills the
  // window: where the window is smaller (a small or scaled screen, or the user made it so), scroll bars
  // reach every control; at that size or more none show.
  QWidget* canvas() const { return canvas_; }

  const std::string& caption() const { return caption_; }
  void setCaption(std::string caption);
  // Outer place and size, frame included, in screen pixels.
  const TBounds& bounds() const { return bounds_; }
  void setBounds(const TBounds& bounds);
  TColor color() const { return color_; }
  void setColor(TColor color);
  // The default font of controls created after it is set.
  const TFont& font() const { return font_; }
  void setFont(const TFont& font);

  // The creation event, run once after the form and its controls exist.
  TNotifyEvent onCreate;
  void runOnCreate();

  // Shows the form; the first time at its place and size where it fits on the screen's free area, else cut
  // and moved as placeOnScreen says.
  void show();
  void close();
  // Has a screen reader say the text now, wherever the keyboard focus is, and leaves the focus there.
  void announce(const std::string& text);

  // Creates a control on this form; the form owns it.
  template <class Control>
  Control* add(std::string name) {
    auto control = std::make_unique<Control>(*this, std::move(name));
    Control* raw = control.get();
    controls_.push_back(std::move(control));
    return raw;
  }
  // The controls in creation order.
  std::vector<TControl*> controls() const;
  TControl* findControl(std::string_view name) const;
  // Makes the controls one group for assistive technology, named `name`, its members in the order given:
  // a screen reader says the group's name with each member and the member's place in it. The members keep
  // their places on the form; the group draws nothing.
  void addGroup(const std::string& name, const std::vector<TControl*>& members);
  // Links the focus chain in the order of the controls' tab order, and has assistive technology meet the
  // controls in that order too: a label just before the control it names, a group where its first member is.
  void applyTabOrder();

  // The frame the platform assumes around the client area when it sizes a form from its outer size.
  static constexpr int frameWidth = 16;
  static constexpr int frameHeight = 38;
  // The smallest client area the user can shrink the window to; scroll bars reach the rest.
  static constexpr int minimumClientWidth = 160;
  static constexpr int minimumClientHeight = 120;

 private:
  void moveOntoScreen();
  // Places and sizes the window on its screen as placeOnScreen says, for a frame of these widths.
  void fitOnScreen(const QMargins& frame);

  std::unique_ptr<QWidget> widget_;
  QWidget* canvas_;                                  // owned by widget_
  std::unique_ptr<QWidget> announcement_;            // made on the first announcement
  std::vector<std::unique_ptr<TControl>> controls_;  // destroyed before widget_
  std::string caption_;
  TBounds bounds_;
  TColor color_;
  TFont font_;
  bool shownOnce_ = false;
};
