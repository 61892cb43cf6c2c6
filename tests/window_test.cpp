// The window: layout, start state and the random fill, driven through the real controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <climits>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/conversions.h"
#include "platform/list_view.h"
#include "tests/window_fixture.h"
#include "window/form1.h"

namespace {

TEST_F(WindowTest, WindowCaptionPlaceAndSize) {
  EXPECT_EQ(form->caption(), "Form1");
  // Bounds give the left, top, width and height of the outer frame. The widget itself is smaller
  // by TForm::frameWidth and TForm::frameHeight, as the last check shows.
  EXPECT_EQ(form->bounds(), (TBounds{239, 135, 1052, 569}));
  EXPECT_EQ(form->color(), clBtnFace);
  EXPECT_EQ(form->font(), (TFont{"MS Sans Serif", 11, clWindowText, false}));
  EXPECT_EQ(form->widget()->windowTitle().toStdString(), "Form1");
  EXPECT_EQ(form->widget()->size(), QSize(1052 - TForm::frameWidth, 569 - TForm::frameHeight));
}

TEST_F(WindowTest, EveryControlAsLaidOut) {
  const TFont formFont{};
  const auto font = [](TColor color, int height, bool bold) {
    return TFont{"MS Sans Serif", height, color, bold};
  };
  struct Row {
    const char* name;
    std::string_view kind;
    TBounds bounds;
    const char* text;  // caption, or the text of an edit box
    TFont font;
    TColor color;
    int tabOrder;
    bool visible;
  };
  // clang-format off
  const Row layout[] = {
    {"Label1", "label", {8, 16, 120, 20}, "Dongu sayisi X", font(clRed, 16, true), clBtnFace, -1, true},
    {"Label2", "label", {16, 320, 95, 16}, "Sayı genişliği", font(clGreen, 13, true), clBtnFace, -1, true},
    {"Label3", "label", {240, 16, 61, 24}, "Sonuç", font(clGreen, 19, true), clBtnFace, -1, true},
    {"Edit1", "edit", {144, 16, 89, 21}, "100", formFont, clWindow, 0, true},
    {"Edit2", "edit", {16, 344, 97, 21}, "100000", formFont, clWindow, 1, true},
    {"ListBox1", "list box", {144, 48, 89, 441}, "", formFont, clMenuHighlight, 2, true},
    {"ListBox2", "list box", {240, 48, 89, 441}, "", formFont, clRed, 3, true},
    {"Button1", "button", {8, 40, 121, 33}, "Rasgele sayi uret", font(clWindowText, 13, false), clBtnFace, 4, true},
    {"Edit3", "edit", {344, 16, 473, 21}, "1453", formFont, clWindow, 5, true},
    {"ListBox3", "list box", {824, 48, 97, 441}, "", formFont, clYellow, 6, true},
    {"Button2", "button", {8, 248, 121, 25}, "Bilgiyi say", font(clRed, 16, false), clBtnFace, 7, true},
    {"Button3", "button", {8, 368, 121, 25}, "Bilgiyi oku", font(clBlue, 16, false), clBtnFace, 8, true},
    {"Memo1", "memo", {344, 48, 473, 441}, "", font(clWindowText, 13, true), clWindow, 9, true},
    {"Button4", "button", {8, 400, 121, 33}, "Bilgiyi hesapla", font(clWindowText, 16, true), clBtnFace, 10, true},
    {"Button6", "button", {824, 16, 97, 25}, "Dosya yaz", formFont, clBtnFace, 11, true},
    {"Button7", "button", {928, 16, 89, 25}, "Dosya oku", formFont, clBtnFace, 12, true},
    {"Button8", "button", {8, 80, 121, 25}, "Listeyi doldur", formFont, clBtnFace, 13, true},
    {"ListBox4", "list box", {928, 48, 89, 441}, "", formFont, clLime, 14, false},
    {"RadioButton1", "radio button", {8, 144, 113, 25}, "Parça", font(clMaroon, 19, true), clBtnFace, 15, true},
    {"RadioButton2", "radio button", {8, 176, 113, 25}, "Mekan", font(clTeal, 19, true), clBtnFace, 16, true},
    {"CheckBox1", "check box", {16, 440, 97, 17}, "n=n+e+c-d", formFont, clBtnFace, 17, false},
    {"RadioButton3", "radio button", {8, 208, 113, 25}, "Zaman", font(clBlue, 19, true), clBtnFace, 18, true},
    {"CheckBox2", "check box", {16, 472, 97, 17}, "n=n+h*d", formFont, clBtnFace, 19, false},
    {"Button5", "button", {8, 288, 121, 25}, "Bilgiyi topla", font(clWindowText, 16, false), clBtnFace, 20, true},
    {"CheckBox3", "check box", {16, 496, 97, 17}, "yaklasık", formFont, clBtnFace, 21, false},
    {"ProgressBar1", "progress bar", {344, 496, 465, 17}, "", formFont, clBtnFace, 22, true},
    {"RadioButton4", "radio button", {8, 112, 113, 25}, "Dalga", font(clRed, 19, true), clBtnFace, 23, true},
  };
  // clang-format on
  const std::vector<TControl*> controls = form->controls();
  // The rows follow the order form->controls() returns, which is checked by name, so a new control
  // needs its row at its creation position.
  ASSERT_EQ(controls.size(), std::size(layout));
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const Row& row = layout[i];
    const TControl* control = controls[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(control->name(), row.name) << "creation order";
    EXPECT_EQ(control->kind(), row.kind);
    EXPECT_EQ(control->bounds(), row.bounds);
    EXPECT_EQ(control->font(), row.font);
    EXPECT_EQ(control->color(), row.color);
    EXPECT_EQ(control->tabOrder(), row.tabOrder);
    EXPECT_EQ(control->visible(), row.visible);
    // The form was shown in SetUp, so the widget of a visible control must be visible on screen
    // too. Only ListBox4 and the three check boxes are hidden.
    EXPECT_EQ(control->widget()->isVisible(), row.visible);
    const QRect geometry = control->widget()->geometry();
    // Child widgets sit exactly at their bounds, unlike the form, whose bounds include the frame.
    EXPECT_EQ(geometry, QRect(row.bounds.left, row.bounds.top, row.bounds.width, row.bounds.height));
    std::string text;
    // Captioned controls give their caption and edits their text; any other control leaves text
    // empty, as its row expects.
    if (auto* captioned = dynamic_cast<const TCaptionedControl*>(control)) text = captioned->caption();
    if (auto* edit = dynamic_cast<const TEdit*>(control)) text = edit->text();
    EXPECT_EQ(text, row.text);
    // Only rows with text are compared with the widget's Qt text property, so the text shown on
    // screen is checked for labels, edits, buttons, check boxes and radio buttons.
    if (*row.text != '\0') {
      EXPECT_EQ(control->widget()->property("text").toString().toStdString(), row.text) << "shown text";
    }
  }
  for (TListBox* list : {form->ListBox1, form->ListBox2, form->ListBox3, form->ListBox4})
    EXPECT_EQ(list->itemHeight(), 13) << list->name();
}

TEST_F(WindowTest, TabOrderRunsThroughTheControlsInLayoutOrder) {
  // Walk Qt's focus chain from Edit1: the focusable controls come in tab order 0..23.
  std::vector<std::string> chain;
  QWidget* widget = form->Edit1->widget();
  // The loop stops at 24 names or after 1000 steps, so a chain that never reaches every control
  // ends instead of cycling. Widgets that are not named controls are passed over.
  for (int steps = 0; chain.size() < 24 && steps < 1000; ++steps) {
    if (form->findControl(widget->objectName().toStdString()) != nullptr)
      chain.push_back(widget->objectName().toStdString());
    widget = widget->nextInFocusChain();  // also passes the inner widgets of scroll areas
  }
  const std::vector<std::string> expected = {
      "Edit1",        "Edit2",     "ListBox1", "ListBox2",     "Button1",      "Edit3",
      "ListBox3",     "Button2",   "Button3",  "Memo1",        "Button4",      "Button6",
      "Button7",      "Button8",   "ListBox4", "RadioButton1", "RadioButton2", "CheckBox1",
      "RadioButton3", "CheckBox2", "Button5",  "CheckBox3",    "ProgressBar1", "RadioButton4"};
  // The three labels, whose tab order is -1, are absent, while the hidden ListBox4 and check boxes
  // are present: the chain follows tab order, not visibility.
  EXPECT_EQ(chain, expected);
}

TEST_F(WindowTest, StartState) {
  // Creation filled 100 rows, fewer than 300, so every one of them is listed in each box.
  expectListedRows(rowsStepping(0, 99, 1), "start-up fill");
  EXPECT_EQ(form->Memo1->lines().all(),
            (std::vector<std::string>{
                " int mekan[1000004][4];",
                " int a,b,c,d,e;int i,j,k ; e=0 ;",
                " for (i=0;i<x; i++)    {   a= (double)   mekan[i][0];",
                " for (j=0;j<x; j ++)   {   b=  (double)   mekan[j][1];   d=a+b;",
                " for (k=0;k<x;k++)  {   c=  (double) mekan[k][2];   e=e+d*c; }  }  }",
                " Edit3->Text=FloatToStr(e);",
            }));
  // The check boxes start checked but hidden, and Parça's RadioButton1 is the chosen workload.
  for (TCheckBox* check : {form->CheckBox1, form->CheckBox2, form->CheckBox3}) {
    EXPECT_TRUE(check->checked()) << check->name();
    EXPECT_FALSE(check->widget()->isVisible()) << check->name();
  }
  EXPECT_FALSE(form->ListBox4->widget()->isVisible());
  EXPECT_TRUE(form->RadioButton1->checked());
  for (TRadioButton* radio : {form->RadioButton2, form->RadioButton3, form->RadioButton4})
    EXPECT_FALSE(radio->checked()) << radio->name();
  EXPECT_EQ(form->ProgressBar1->min(), 0);
  EXPECT_EQ(form->ProgressBar1->max(), 100);
  EXPECT_EQ(form->ProgressBar1->position(), 0);
  EXPECT_EQ(form->ProgressBar1->step(), 1);
  // Rows beyond the first fill are still zero; the start values lie in their column bounds.
  for (int r = 0; r < 100; ++r) {
    // With the start width of 100000, column 0 lies below 100000 and column 3 below 101, the
    // bounds the width test lists for that width.
    EXPECT_LT(valueTable()[r][0], 100000);
    EXPECT_LE(valueTable()[r][3], 100);
  }
  // Row 100 is the first past the 100 filled rows.
  EXPECT_EQ(valueTable()[100][0], 0);
  EXPECT_TRUE(Application->shownErrors().empty());
}

TEST_F(WindowTest, FormCreateBuildsTheModulusTables) {
  // Entries 0 and 1 hold 0 and 1, and primes start at index 2, so index 104 holds 563 and every
  // index from 105 on stays 0.
  EXPECT_EQ(residueArrays().primes[0], 0);
  EXPECT_EQ(residueArrays().primes[1], 1);
  EXPECT_EQ(residueArrays().primes[2], 2);
  EXPECT_EQ(residueArrays().primes[3], 3);
  EXPECT_EQ(residueArrays().primes[104], 563);
  for (int i = 105; i < residue::primeTableSize; ++i) ASSERT_EQ(residueArrays().primes[i], 0) << i;
  // The values fit modulus 61 at index 19: 60 * 60 = 3600 = 59 * 61 + 1, 60 + 60 = 120 = 61 + 59,
  // and 0 - 60 + 61 = 1.
  EXPECT_EQ(residueArrays().mulTable[19][60][60], 1);
  EXPECT_EQ(residueArrays().addTable[19][60][60], 59);
  EXPECT_EQ(residueArrays().subTable[19][0][60], 1);
  EXPECT_EQ(residueArrays().prefixProducts[19], 55);
  EXPECT_EQ(residueArrays().prefixProducts[20], 0) << "built with the bound 20";
}

TEST_F(WindowTest, RandomFillListsRowsByTheSamplingStep) {
  struct Case {
    const char* name;
    const char* edit1;
    std::vector<int> listed;
    const char* edit1After;
  };
  // Up to 299 rows every row is listed, up to 200,000 every 100th, and above that every 1000th.
  // Counts above 2,000,000 are capped and the cap is written back to Edit1. Zero and negative
  // counts list nothing, and no case shows an error.
  const Case cases[] = {
      {"299 rows: every row", "299", rowsStepping(0, 298, 1), "299"},
      {"300 rows: rows 0, 100, 200", "300", {0, 100, 200}, "300"},
      {"200,000 rows: every 100th", "200000", rowsStepping(0, 199'900, 100), "200000"},
      {"200,001 rows: every 1000th", "200001", rowsStepping(0, 200'000, 1000), "200001"},
      {"2,500,000 rows: capped and written back", "2500000", rowsStepping(0, 1'999'000, 1000), "2000000"},
      {"plus sign", "+5", rowsStepping(0, 4, 1), "+5"},
      {"zero rows", "0", {}, "0"},
      {"negative rows", "-7", {}, "-7"},
  };
  for (const Case& c : cases) {
    form->Edit1->setText(c.edit1);
    click(form->Button1);
    EXPECT_TRUE(Application->shownErrors().empty()) << c.name;
    // Edit1 changes only in the capped case; '+5' keeps its plus sign.
    EXPECT_EQ(form->Edit1->text(), c.edit1After) << c.name;
    expectListedRows(c.listed, c.name);
  }
  // The last fill of 2,000,000 rows reached row 1,999,999 and stopped at the cap.
  form->Edit1->setText("2500000");
  // -1 lies outside every column's range, so finding it again shows the fill left the spare row at
  // rowCap untouched.
  valueTable()[table::rowCap][0] = -1;
  click(form->Button1);
  EXPECT_EQ(valueTable()[table::rowCap][0], -1);
  EXPECT_LT(valueTable()[table::rowCap - 1][0], 100000);
}

TEST_F(WindowTest, NumberWidthSetsTheColumnRanges) {
  form->Edit1->setText("299");
  struct Case {
    const char* width;
    std::int32_t below[table::columns];
  };
  for (const Case& c :
       {Case{"0", {1, 1, 1, 1}}, Case{"9", {9, 1, 1, 1}}, Case{"100000", {100000, 10001, 1001, 101}}}) {
    form->Edit2->setText(c.width);
    click(form->Button1);
    std::int32_t largest[table::columns] = {};
    for (int r = 0; r < 299; ++r) {
      for (int col = 0; col < table::columns; ++col) {
        ASSERT_GE(valueTable()[r][col], 0) << "width " << c.width;
        ASSERT_LT(valueTable()[r][col], c.below[col]) << "width " << c.width;
        largest[col] = std::max(largest[col], valueTable()[r][col]);
      }
    }
    // 299 draws reach near the top of each range.
    for (int col = 0; col < table::columns; ++col)
      EXPECT_GE(largest[col], c.below[col] * 9 / 10 - 1) << c.width;
  }
}

TEST_F(WindowTest, BadRowCountChangesNothing) {
  // Letters, an empty text, a fraction, a leading space and 2147483648, one past INT32_MAX, are
  // all refused.
  for (const char* text : {"abc", "", "1.5", " 100", "2147483648"}) {
    valueTable()[0][0] = -99;
    form->Edit1->setText(text);
    click(form->Button1);
    // Each refusal shows exactly one error, quoting the text, and leaves Edit1, row 0 and the 100
    // listed lines as they were.
    ASSERT_EQ(Application->shownErrors().size(), 1u) << text;
    EXPECT_NE(Application->shownErrors()[0].find(std::string("'") + text + "'"), std::string::npos)
        << Application->shownErrors()[0];
    EXPECT_EQ(form->Edit1->text(), text);
    EXPECT_EQ(valueTable()[0][0], -99) << text;
    EXPECT_EQ(form->ListBox1->items().count(), 100u) << text;
    Application->clearShownErrors();
  }
}

TEST_F(WindowTest, BadWidthMayRewriteTheRowCountButKeepsTableAndLists) {
  valueTable()[0][0] = -99;
  form->Edit1->setText("2500000");
  form->Edit2->setText("genis");
  click(form->Button1);
  ASSERT_EQ(Application->shownErrors().size(), 1u);
  EXPECT_NE(Application->shownErrors()[0].find("'genis'"), std::string::npos);
  // The row count was read, capped and written back before the width was refused, so Edit1 shows
  // 2000000 although nothing was filled.
  EXPECT_EQ(form->Edit1->text(), "2000000");
  EXPECT_EQ(valueTable()[0][0], -99);
  EXPECT_EQ(form->ListBox1->items().count(), 100u);
  // The window goes on: a good width fills again.
  form->Edit2->setText("100000");
  click(form->Button1);
  // 2,000,000 rows listed every 1000th give 2000 lines.
  EXPECT_EQ(form->ListBox1->items().count(), 2000u);
}

TEST_F(WindowTest, TypedTextReachesTheHandlers) {
  QLineEdit* edit = static_cast<QLineEdit*>(form->Edit1->widget());
  // Selecting all first makes the typed 250 replace the 100 already there; the keys arrive as Qt
  // key events, not through setText.
  edit->selectAll();
  QTest::keyClicks(edit, "250");
  EXPECT_EQ(form->Edit1->text(), "250");
  click(form->Button1);
  EXPECT_EQ(form->ListBox1->items().count(), 250u);
}

TEST_F(WindowTest, ListViewsShowTheLinesAfterTheEventLoopRuns) {
  form->Edit1->setText("299");
  click(form->Button1);
  Application->ProcessMessages();
  const ListLinesView* view = form->ListBox2->view();
  // The view, not items(), is read here, after ProcessMessages has run the event loop; its last
  // row, 298, must show the same text as the box's items.
  ASSERT_EQ(view->rowCount(), 299);
  EXPECT_EQ(view->lineText(298).toStdString(), form->ListBox2->items()[298]);
  form->Edit1->setText("0");
  click(form->Button1);
  Application->ProcessMessages();
  // A fill of zero rows must also empty the view once the loop runs.
  EXPECT_EQ(view->rowCount(), 0);
}

TEST_F(WindowTest, ProgressBarRejectsAnInvertedRange) {
  TProgressBar* bar = form->ProgressBar1;
  bar->setPosition(50);
  // A max below the min, or a min above the max, throws ERangeError and keeps the old value.
  EXPECT_THROW(bar->setMax(-1), ERangeError);
  EXPECT_EQ(bar->max(), 100);
  EXPECT_THROW(bar->setMin(101), ERangeError);
  EXPECT_EQ(bar->min(), 0);
  // Shrinking the range pulls the position in, and a position below the min is set to the min.
  bar->setMax(40);
  EXPECT_EQ(bar->position(), 40) << "the position stays in the range";
  bar->setPosition(-3);
  EXPECT_EQ(bar->position(), 0);
  // Large ranges keep exact positions: 1,999,999 of 2,000,000 is stored as given.
  bar->setMax(2'000'000);
  bar->setPosition(1'999'999);
  EXPECT_EQ(bar->position(), 1'999'999);
}

TEST_F(WindowTest, RadioButtonsFormOneGroup) {
  // Clicking a radio button unchecks whichever was checked before, both for the start choice
  // RadioButton1 and for RadioButton3.
  click(form->RadioButton3);
  EXPECT_TRUE(form->RadioButton3->checked());
  EXPECT_FALSE(form->RadioButton1->checked());
  click(form->RadioButton4);
  EXPECT_TRUE(form->RadioButton4->checked());
  EXPECT_FALSE(form->RadioButton3->checked());
}

TEST_F(WindowTest, ExceptionInAHandlerIsShownAndKeepsWhatItChanged) {
  // Replaces Button8's handler on this test's form only; its change to Edit3 is made before the
  // throw.
  form->Button8->onClick = [this](TObject*) {
    form->Edit3->setText("yarım");
    throw std::runtime_error("bozuk");
  };
  click(form->Button8);
  // The click returns normally and the exception's message is shown, while Edit3 keeps the
  // half-done change, since nothing undoes it.
  EXPECT_EQ(Application->shownErrors(), std::vector<std::string>{"bozuk"});
  EXPECT_EQ(form->Edit3->text(), "yarım");
  form->Button8->onClick = [](TObject*) { throw 42; };
  click(form->Button8);
  EXPECT_EQ(Application->shownErrors().back(), "") << "a value that is no exception shows an empty message";
}

TEST(ApplicationRun, ClosingTheMainWindowEndsTheEventLoop) {
  TForm1* mainForm = nullptr;
  Application->CreateForm(mainForm);
  ASSERT_NE(mainForm, nullptr);
  EXPECT_EQ(mainForm->ListBox1->items().count(), 100u) << "CreateForm ran the creation event";
  bool shownWhileRunning = false;
  bool closedByTest = false;
  // Queued with zero delay, so it runs only after Run starts the event loop. There it records
  // whether the form is shown and closes it, which must end Run.
  QTimer::singleShot(0, [&] {
    shownWhileRunning = mainForm->widget()->isVisible();
    closedByTest = true;
    mainForm->close();
  });
  bool timedOut = false;
  QTimer safetyNet;  // should closing not end the loop; stopped when the test ends
  safetyNet.setSingleShot(true);
  QObject::connect(&safetyNet, &QTimer::timeout, [&] {
    timedOut = true;
    QApplication::quit();
  });
  // After 10,000 ms the safety net quits the loop and sets timedOut, so a close that fails to end
  // Run fails the test instead of hanging it.
  safetyNet.start(10'000);
  Application->Run();
  EXPECT_TRUE(shownWhileRunning);
  EXPECT_TRUE(closedByTest);
  EXPECT_FALSE(timedOut);
}

// Saves what the window looks like, for a person to look at.
TEST_F(WindowTest, Screenshot) {
  // Events queued since SetUp are handled before the grab, so the image shows the window as the
  // event loop left it.
  Application->ProcessMessages();
  const QImage image = form->widget()->grab().toImage();
  ASSERT_EQ(image.size(), form->widget()->size());
  // Not blank: most of the red list box and of the yellow one show their colour.
  const auto share = [&](const TControl* control, QColor colour) {
    const TBounds& b = control->bounds();
    int hits = 0;
    for (int y = b.top; y < b.top + b.height; ++y)
      for (int x = b.left; x < b.left + b.width; ++x) hits += image.pixelColor(x, y) == colour;
    return static_cast<double>(hits) / (b.width * b.height);
  };
  EXPECT_GT(share(form->ListBox2, Qt::red), 0.5);
  EXPECT_GT(share(form->ListBox3, Qt::yellow), 0.5);
  // The folder comes from CALVORA_SCREENSHOT_DIR and is made if missing; a failed save fails the
  // test.
  QDir().mkpath(QStringLiteral(CALVORA_SCREENSHOT_DIR));
  const QString path = QStringLiteral(CALVORA_SCREENSHOT_DIR "/calvora-window.png");
  ASSERT_TRUE(image.save(path));
  std::printf("window screenshot: %s\n", qPrintable(path));
}

}  // namespace
