// A list box: its lines (ListLines), kept by the control, shown through a model in a QListView.
#pragma once

#include <string>
#include <string_view>

#include "platform/control.h"
#include "platform/list_lines.h"

class QListView;
class ListLinesModel;

class TListBox : public TControl {
 public:
  TListBox(TForm& form, std::string name);
  // Deletes the model, which observes the lines, while the lines are still there.
  ~TListBox() override;
  std::string_view kind() const override { return "list box"; }
  ListLines& items() { return items_; }
  const ListLines& items() const { return items_; }
  int itemHeight() const { return itemHeight_; }
  void setItemHeight(int height);

 private:
  // Its backgrounds are fixed colours (yellow, lime, red) or the highlight colour: its lines are black or
  // white, whichever reads better on them.
  bool textChosenForBackground() const override { return true; }

  ListLines items_;
  QListView* view_;
  ListLinesModel* model_;  // a child of view_, deleted before items_ goes
  int itemHeight_ = 13;
};
