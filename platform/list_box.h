// A list box: its lines (ListLines), shown by a view of their own that draws only the lines in sight.
#pragma once

#include <string>
#include <string_view>

#include "platform/control.h"
#include "platform/list_lines.h"

class ListLinesView;

class TListBox : public TControl {
 public:
  TListBox(TForm& form, std::string name);
  std::string_view kind() const override { return "list box"; }
  ListLines& items();
  const ListLines& items() const;
  int itemHeight() const { return itemHeight_; }
  void setItemHeight(int height);
  ListLinesView* view() const { return view_; }

 private:
  // Its backgrounds are fixed colours (yellow, lime, red) or the highlight colour: its lines are black or
  // white, whichever reads better on them.
  bool textChosenForBackground() const override { return true; }

  ListLinesView* view_;  // the widget, which keeps the lines
  int itemHeight_ = 13;
};
