// The window's layout: every control with its place, size, caption, font, colour and tab order.
#include "window/form1.h"

namespace {

// A default-constructed font, used for the form and for the controls placed without a colour of
// their own.
TFont formFont() {
  return TFont{};
}
// Every coloured font is MS Sans Serif. Only the colour, height and weight differ from one control
// to another.
TFont fontOf(TColor color, int height, bool bold) {
  return TFont{"MS Sans Serif", height, color, bold};
}

// Adds the control to the form under its name, then sets its bounds and tab order. Every control
// here goes through this overload, either directly or through the helpers below.
template <class Control>
Control* place(TForm1& form, const char* name, TBounds bounds, int tabOrder) {
  Control* control = form.add<Control>(name);
  control->setBounds(bounds);
  control->setTabOrder(tabOrder);
  return control;
}

// Used for labels, buttons, radio buttons and check boxes, which also take a caption and a font of
// their own.
template <class Control>
Control* place(TForm1& form, const char* name, TBounds bounds, int tabOrder, const char* caption,
               TFont font) {
  Control* control = place<Control>(form, name, bounds, tabOrder);
  control->setCaption(caption);
  control->setFont(font);
  return control;
}

// Edit boxes take a starting text instead of a caption, and get no font of their own here.
TEdit* placeEdit(TForm1& form, const char* name, TBounds bounds, int tabOrder, const char* text) {
  TEdit* edit = place<TEdit>(form, name, bounds, tabOrder);
  edit->setText(text);
  return edit;
}

// The four column boxes share item height 13, so only the background colour tells them apart.
TListBox* placeListBox(TForm1& form, const char* name, TBounds bounds, int tabOrder, TColor color) {
  TListBox* list = place<TListBox>(form, name, bounds, tabOrder);
  list->setColor(color);
  list->setItemHeight(13);
  return list;
}

// The code of the start workload, shown until a radio button or a workload replaces it.
constexpr const char* memoStartLines[] = {
    " int mekan[1000004][4];",
    " int a,b,c,d,e;int i,j,k ; e=0 ;",
    " for (i=0;i<x; i++)    {   a= (double)   mekan[i][0];",
    " for (j=0;j<x; j ++)   {   b=  (double)   mekan[j][1];   d=a+b;",
    " for (k=0;k<x;k++)  {   c=  (double) mekan[k][2];   e=e+d*c; }  }  }",
    " Edit3->Text=FloatToStr(e);",
};

}  // namespace

void TForm1::createControls() {
  setCaption("Form1");
  setBounds({239, 135, 1052, 569});
  setColor(clBtnFace);
  setFont(formFont());

  // Labels take no tab number. The other 24 controls get 0 to 23, each used once, from Edit1 at 0
  // to Button7 at 23; the numbers follow the left column, not the order of creation.
  constexpr int noTab = -1;
  Label1 = place<TLabel>(*this, "Label1", {8, 16, 120, 20}, noTab, "Dongu sayisi X", fontOf(clRed, 16, true));
  Label2 =
      place<TLabel>(*this, "Label2", {16, 320, 95, 16}, noTab, "Sayı genişliği", fontOf(clGreen, 13, true));
  Label3 = place<TLabel>(*this, "Label3", {240, 16, 61, 24}, noTab, "Sonuç", fontOf(clGreen, 19, true));
  // Edit1 and Edit2 must hold numbers before FormCreate runs Button1Click, which reads both: the
  // window opens with 100 random rows, with Edit2's 100000 as the width.
  Edit1 = placeEdit(*this, "Edit1", {144, 16, 89, 21}, 0, "100");
  Edit2 = placeEdit(*this, "Edit2", {16, 344, 97, 21}, 9, "100000");
  ListBox1 = placeListBox(*this, "ListBox1", {144, 48, 89, 441}, 15, clMenuHighlight);
  ListBox2 = placeListBox(*this, "ListBox2", {240, 48, 89, 441}, 16, clRed);
  Button1 = place<TButton>(*this, "Button1", {8, 40, 121, 33}, 1, "Rasgele sayi uret",
                           fontOf(clWindowText, 13, false));
  Edit3 = placeEdit(*this, "Edit3", {344, 16, 473, 21}, 19, "1453");
  ListBox3 = placeListBox(*this, "ListBox3", {824, 48, 97, 441}, 17, clYellow);
  Button2 = place<TButton>(*this, "Button2", {8, 248, 121, 25}, 7, "Bilgiyi say", fontOf(clRed, 16, false));
  Button3 = place<TButton>(*this, "Button3", {8, 368, 121, 25}, 10, "Bilgiyi oku", fontOf(clBlue, 16, false));
  Memo1 = place<TMemo>(*this, "Memo1", {344, 48, 473, 441}, 20);
  Memo1->setFont(fontOf(clWindowText, 13, true));
  // The memo opens with the loop code of the start workload, before any radio button is clicked.
  for (const char* line : memoStartLines) Memo1->lines().add(line);
  Button4 = place<TButton>(*this, "Button4", {8, 400, 121, 33}, 11, "Bilgiyi hesapla",
                           fontOf(clWindowText, 16, true));
  Button6 = place<TButton>(*this, "Button6", {824, 16, 97, 25}, 22, "Dosya yaz", formFont());
  Button7 = place<TButton>(*this, "Button7", {928, 16, 89, 25}, 23, "Dosya oku", formFont());
  Button8 = place<TButton>(*this, "Button8", {8, 80, 121, 25}, 2, "Listeyi doldur", formFont());
  ListBox4 = placeListBox(*this, "ListBox4", {928, 48, 89, 441}, 18, clLime);
  // With RadioButton1 checked below, Parça is the start workload. Hiding ListBox4 gives the same
  // boxes RadioButton1Click shows, though its memo text is not added here.
  ListBox4->setVisible(false);
  RadioButton1 =
      place<TRadioButton>(*this, "RadioButton1", {8, 144, 113, 25}, 4, "Parça", fontOf(clMaroon, 19, true));
  RadioButton1->setChecked(true);
  RadioButton2 =
      place<TRadioButton>(*this, "RadioButton2", {8, 176, 113, 25}, 5, "Mekan", fontOf(clTeal, 19, true));
  CheckBox1 = place<TCheckBox>(*this, "CheckBox1", {16, 440, 97, 17}, 12, "n=n+e+c-d", formFont());
  RadioButton3 =
      place<TRadioButton>(*this, "RadioButton3", {8, 208, 113, 25}, 6, "Zaman", fontOf(clBlue, 19, true));
  CheckBox2 = place<TCheckBox>(*this, "CheckBox2", {16, 472, 97, 17}, 13, "n=n+h*d", formFont());
  Button5 = place<TButton>(*this, "Button5", {8, 288, 121, 25}, 8, "Bilgiyi topla",
                           fontOf(clWindowText, 16, false));
  CheckBox3 = place<TCheckBox>(*this, "CheckBox3", {16, 496, 97, 17}, 14, "yaklasık", formFont());
  // All three start checked, so Zaman's loops see both parts switched on until the user clears
  // them. CheckBox1 and CheckBox2 appear only through RadioButton3Click.
  for (TCheckBox* box : {CheckBox1, CheckBox2, CheckBox3}) {
    box->setChecked(true);
    box->setVisible(false);
  }
  ProgressBar1 = place<TProgressBar>(*this, "ProgressBar1", {344, 496, 465, 17}, 21);
  // Created last, yet it has tab number 3 and stands first in the workload group below.
  RadioButton4 =
      place<TRadioButton>(*this, "RadioButton4", {8, 112, 113, 25}, 3, "Dalga", fontOf(clRed, 19, true));

  // What a screen reader calls the controls without a caption: each edit box by its label, each list box by
  // the column of `mekan` it shows, the memo and the progress bar by what they show; the radio buttons, from
  // top to bottom, as the one group that chooses the workload.
  Label1->setFocusControl(Edit1);
  Label2->setFocusControl(Edit2);
  Label3->setFocusControl(Edit3);
  ListBox1->setAccessibleName("mekan sütun 0");
  ListBox2->setAccessibleName("mekan sütun 1");
  ListBox3->setAccessibleName("mekan sütun 2");
  ListBox4->setAccessibleName("mekan sütun 3");
  Memo1->setAccessibleName("Kod ve sonuçlar");
  ProgressBar1->setAccessibleName("İlerleme");
  addGroup("İş yükü", {RadioButton4, RadioButton1, RadioButton2, RadioButton3});
  // The order of Tab and of a screen reader: down the left column as the controls stand, then the list
  // boxes from left to right, the result, the memo and the file buttons.
  applyTabOrder();

  // The handlers are wired after every control exists, so FormCreate's call into Button1Click
  // finds Edit1, Edit2 and the list boxes set. FormCreate builds the residue tables before that
  // call.
  onCreate = [this](TObject* sender) { FormCreate(sender); };
  Button1->onClick = [this](TObject* sender) { Button1Click(sender); };
  Button2->onClick = [this](TObject* sender) { Button2Click(sender); };
  Button3->onClick = [this](TObject* sender) { Button3Click(sender); };
  Button4->onClick = [this](TObject* sender) { Button4Click(sender); };
  Button5->onClick = [this](TObject* sender) { Button5Click(sender); };
  Button6->onClick = [this](TObject* sender) { Button6Click(sender); };
  Button7->onClick = [this](TObject* sender) { Button7Click(sender); };
  Button8->onClick = [this](TObject* sender) { Button8Click(sender); };
  RadioButton1->onClick = [this](TObject* sender) { RadioButton1Click(sender); };
  RadioButton2->onClick = [this](TObject* sender) { RadioButton2Click(sender); };
  RadioButton3->onClick = [this](TObject* sender) { RadioButton3Click(sender); };
  RadioButton4->onClick = [this](TObject* sender) { RadioButton4Click(sender); };
  // Only CheckBox1 gets a handler, and it is empty. CheckBox2 and CheckBox3 keep their state
  // without one.
  CheckBox1->onClick = [this](TObject* sender) { CheckBox1Click(sender); };
}
