// The window with the keyboard alone: Tab and Shift+Tab visit every visible control in the layout's order,
// the memo passes Tab on, Return and Enter click a focused button as Space does, the focus shows on every
// control, and a radio button checked by assistive technology runs its handler.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/application.h"
#include "tests/contrast.h"
#include "tests/window_fixture.h"

namespace {

class KeyboardTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    QApplication::setActiveWindow(form->widget());
    form->widget()->activateWindow();
    Application->ProcessMessages();
  }

  static std::string focused() {
    QWidget* widget = QApplication::focusWidget();
    return widget != nullptr ? widget->objectName().toStdString() : "(none)";
  }

  // The names of the controls the focus visits from Edit1, one key press each, until it is back at Edit1.
  std::vector<std::string> round(Qt::KeyboardModifiers modifiers) {
    form->Edit1->widget()->setFocus(Qt::TabFocusReason);
    std::vector<std::string> visited{focused()};
    for (int step = 0; step < 40; ++step) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, modifiers);
      if (focused() == "Edit1") break;
      visited.push_back(focused());
    }
    return visited;
  }
};

// Down the left column as the controls stand (Edit1, "Rasgele sayi uret", "Listeyi doldur", the radio
// buttons, ...), then the list boxes from left to right, the result, the memo and the file buttons. The radio
// buttons form one group, entered at its checked button (the arrow keys move within it), as on the classic
// platform, where only the checked radio button is a tab stop: from the start, either way round.
TEST_F(KeyboardTest, TabVisitsEveryVisibleControlInLayoutOrder) {
  const std::vector<std::string> forward = {
      "Edit1",   "Button1",  "Button8",  "RadioButton1", "Button2", "Button5", "Edit2",   "Button3",
      "Button4", "ListBox1", "ListBox2", "ListBox3",     "Edit3",   "Memo1",   "Button6", "Button7"};
  std::vector<std::string> backward(forward.rbegin(), forward.rend() - 1);
  backward.insert(backward.begin(), "Edit1");
  EXPECT_EQ(round(Qt::ShiftModifier), backward);
  EXPECT_EQ(round(Qt::NoModifier), forward);

  // With Zaman checked: its check boxes and the fourth list box join in their places, the group is entered
  // at "Zaman".
  click(form->RadioButton3);
  const std::vector<std::string> zaman = {"Edit1",     "Button1",  "Button8",  "RadioButton3", "Button2",
                                          "Button5",   "Edit2",    "Button3",  "Button4",      "CheckBox1",
                                          "CheckBox2", "ListBox1", "ListBox2", "ListBox3",     "ListBox4",
                                          "Edit3",     "Memo1",    "Button6",  "Button7"};
  EXPECT_EQ(round(Qt::NoModifier), zaman);

  // The arrow keys move the check within the group, and each radio button they check runs its handler.
  form->RadioButton3->widget()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(form->RadioButton3->widget(), Qt::Key_Up);
  EXPECT_EQ(focused(), "RadioButton2");
  EXPECT_TRUE(form->RadioButton2->checked());
  EXPECT_EQ(form->Memo1->lines().count(), 13u);
  EXPECT_FALSE(form->CheckBox1->widget()->isVisible()) << "the Mekan handler ran";
}

TEST_F(KeyboardTest, MemoPassesTabOn) {
  form->Memo1->widget()->setFocus(Qt::TabFocusReason);
  const std::vector<std::string> before = form->Memo1->lines().all();
  QTest::keyClick(form->Memo1->widget(), Qt::Key_Tab);
  EXPECT_EQ(focused(), "Button6");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(focused(), "Memo1");
  QTest::keyClick(form->Memo1->widget(), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(focused(), "Edit3");
  EXPECT_EQ(form->Memo1->lines().all(), before);
  EXPECT_FALSE(
      static_cast<QPlainTextEdit*>(form->Memo1->widget())->toPlainText().contains(QLatin1Char('\t')));
}

TEST_F(KeyboardTest, ReturnEnterAndSpaceClickAFocusedButton) {
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
              {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
              {"Space", Qt::Key_Space, Qt::NoModifier}};
  for (const auto& k : keys) {
    form->Button2->widget()->setFocus(Qt::TabFocusReason);
    const std::size_t linesBefore = form->Memo1->lines().count();
    QTest::keyClick(form->Button2->widget(), k.key, k.modifiers);
    EXPECT_EQ(form->Memo1->lines().count(), linesBefore + 2)
        << k.name << ": \"Bilgiyi say\" appends two lines";
  }
  // A key held down clicks once.
  form->Button2->widget()->setFocus(Qt::TabFocusReason);
  const std::size_t linesBefore = form->Memo1->lines().count();
  QTest::keyPress(form->Button2->widget(), Qt::Key_Return);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(form->Button2->widget(), &repeat);
  QTest::keyRelease(form->Button2->widget(), Qt::Key_Return);
  EXPECT_EQ(form->Memo1->lines().count(), linesBefore + 2);
  EXPECT_TRUE(Application->shownErrors().empty());
}

// Reaching a control with Tab changes how it looks: the focus mark. On a list box the mark stands out from
// its background at least 3:1, whatever the background's colour.
TEST_F(KeyboardTest, FocusShowsOnEveryControl) {
  click(form->RadioButton3);  // every list box and check box visible
  form->Edit1->widget()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(form->Edit1->widget(), Qt::Key_Tab);  // the window's focus now moves by keyboard
  for (TControl* control : form->controls()) {
    if (control->tabOrder() < 0 || !control->widget()->isVisible() || control->kind() == "progress bar")
      continue;
    SCOPED_TRACE(control->name());
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    Application->ProcessMessages();
    const QImage without = control->widget()->grab().toImage();
    control->widget()->setFocus(Qt::TabFocusReason);
    Application->ProcessMessages();
    ASSERT_EQ(focused(), control->name());
    const QImage with = control->widget()->grab().toImage();
    ASSERT_EQ(with.size(), without.size());
    int changed = 0;
    double strongest = 0;
    const QColor background = control->widget()->palette().color(control->widget()->backgroundRole());
    for (int y = 0; y < with.height(); ++y) {
      for (int x = 0; x < with.width(); ++x) {
        if (with.pixel(x, y) == without.pixel(x, y)) continue;
        ++changed;
        strongest = std::max(strongest, contrast(QColor(with.pixel(x, y)), QColor(without.pixel(x, y))));
      }
    }
    EXPECT_GT(changed, 0) << "no focus mark";
    if (control->kind() == "list box") {
      EXPECT_GE(strongest, 3.0) << "the focus mark on " << background.name().toStdString();
    }
  }
}

// "Toggle", the action assistive technology offers on a radio button, checks it and runs its handler.
TEST_F(KeyboardTest, RadioButtonToggledByAssistiveTechnologyRunsItsHandler) {
  QAccessibleInterface* dalga = QAccessible::queryAccessibleInterface(form->RadioButton4->widget());
  ASSERT_NE(dalga, nullptr);
  ASSERT_NE(dalga->actionInterface(), nullptr);
  ASSERT_TRUE(dalga->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
  dalga->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  Application->ProcessMessages();
  EXPECT_TRUE(form->RadioButton4->checked());
  ASSERT_EQ(form->Memo1->lines().count(), 11u);
  EXPECT_EQ(form->Memo1->lines()[0], " int mekan[1000004][4];d=0; ");
  EXPECT_FALSE(form->ListBox1->widget()->isVisible());

  // Setting the state from code runs nothing, as before.
  form->RadioButton1->setChecked(true);
  Application->ProcessMessages();
  EXPECT_EQ(form->Memo1->lines()[0], " int mekan[1000004][4];d=0; ");
  // A click runs the handler once.
  int runs = 0;
  const TNotifyEvent handler = form->RadioButton2->onClick;
  form->RadioButton2->onClick = [&](TObject* sender) {
    ++runs;
    handler(sender);
  };
  click(form->RadioButton2);
  Application->ProcessMessages();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(form->Memo1->lines().count(), 13u);
}

}  // namespace
