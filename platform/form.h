// A top-level window holding controls.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/control.h"

class QWidget;

// Where a window goes that asks for the outer place and size `wanted` on a screen whose free area (without
// panels and docks) is `available`: at the place asked for where it fits; otherwise moved, along each axis
// on its own, so that as much of it as fits lies on the area and its left and top edges never leave it,
// so that its title bar stays on the screen. The size stays as wanted.
TBounds placeOnScreen(const TBounds& wanted, const TBounds& available);

class TForm : public TComponent {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  QWidget* widget() const { return widget_.get(); }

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

  // Shows the form; the first time at its place where it fits on the screen's free area, else moved as
  // placeOnScreen says. Its size stays as set.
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
  // Links the focus chain in the order of the controls' tab order.
  void applyTabOrder();

  // The frame the platform assumes around the client area when it sizes a form from its outer size.
  static constexpr int frameWidth = 16;
  static constexpr int frameHeight = 38;

 private:
  void moveOntoScreen();

  std::unique_ptr<QWidget> widget_;
  std::unique_ptr<QWidget> announcement_;            // made on the first announcement
  std::vector<std::unique_ptr<TControl>> controls_;  // destroyed before widget_
  std::string caption_;
  TBounds bounds_;
  TColor color_;
  TFont font_;
  bool shownOnce_ = false;
};
