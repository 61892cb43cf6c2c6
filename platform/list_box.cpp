#include "platform/list_box.h"

#include <QListView>

#include "platform/form.h"
#include "platform/list_model.h"

TListBox::TListBox(TForm& form, std::string name)
    : TControl(form, std::move(name), new QListView(form.widget()), clWindow),
      view_(static_cast<QListView*>(widget())),
      model_(new ListLinesModel(items_, itemHeight_, view_)) {
  view_->setUniformItemSizes(true);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setModel(model_);
}

// The view, and with it the model, would otherwise live on until ~TControl, after items_ is gone.
TListBox::~TListBox() {
  view_->setModel(nullptr);
  delete model_;
}

void TListBox::setItemHeight(int height) {
  itemHeight_ = height;
  model_->setItemHeight(height);
}
