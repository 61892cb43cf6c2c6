// The window test fixture: a fresh TForm1 after its creation event, shown headless, clicked through Qt.
#pragma once

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "window/form1.h"

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm1>(Application);
    form->runOnCreate();
    form->show();
    Application->clearShownErrors();
  }

  // A click as the user makes it: a mouse press and release on the button's widget.
  static void click(TControl* control) { QTest::mouseClick(control->widget(), Qt::LeftButton); }

  TListBox* box(int column) const {
    TListBox* const boxes[] = {form->ListBox1, form->ListBox2, form->ListBox3, form->ListBox4};
    return boxes[column];
  }

  // Every list box holds exactly the rows given, each as "row : mekan[row][column]".
  void expectListedRows(const std::vector<int>& rows, const char* what) const {
    for (int c = 0; c < engine::columns; ++c) {
      const ListLines& items = box(c)->items();
      ASSERT_EQ(items.count(), rows.size()) << what << ", column " << c;
      for (std::size_t k = 0; k < rows.size(); ++k) {
        ASSERT_EQ(items[k], std::to_string(rows[k]) + " : " + std::to_string(form->mekan[rows[k]][c]))
            << what << ", column " << c << ", line " << k;
      }
    }
  }

  static std::vector<int> rowsStepping(int first, int last, int step) {
    std::vector<int> rows;
    for (int r = first; r <= last; r += step) rows.push_back(r);
    return rows;
  }

  std::unique_ptr<TForm1> form;
};
