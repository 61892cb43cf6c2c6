/*
 * A list box whose lines and item height live in its ListLinesView; the box forwards to the view.
 */
#include "platform/list_box.h"

#include "platform/form.h"
#include "platform/list_view.h"

TListBox::TListBox(TForm& form, std::string name)
    : TControl(form, std::move(name), new ListLinesView(form.widget()), clWindow),
      view_(static_cast<ListLinesView*>(widget())) {
  // The view starts at the same default height of 13.
  view_->setRowHeight(itemHeight_);
  applyPalette();
}

ListLines& TListBox::items() {
  return view_->lines();
}

const ListLines& TListBox::items() const {
  return view_->lines();
}

void TListBox::setItemHeight(int height) {
  itemHeight_ = height;
  view_->setRowHeight(height);
}
