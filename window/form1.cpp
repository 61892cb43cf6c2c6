#include "window/form1.h"

#include <algorithm>

#include "platform/conversions.h"
#include "residue/modulus_tables.h"
#include "window/engine/random_fill.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner)
    : TForm(Owner),
      arrays_(engine::allocateWindowArrays()),
      mekan(arrays_->mekan),
      residues(arrays_->residues),
      residueCounts(arrays_->residueCounts),
      rowResidueCounts(arrays_->rowResidueCounts),
      rowResidueWork(arrays_->rowResidueWork),
      prefixProducts(arrays_->prefixProducts),
      mixedDigits(arrays_->mixedDigits),
      residueInput(arrays_->residueInput),
      resultDigits(arrays_->resultDigits),
      primes(arrays_->primes),
      mulTable(arrays_->mulTable),
      addTable(arrays_->addTable),
      subTable(arrays_->subTable) {
  createControls();
}

TListBox* TForm1::columnListBox(int column) const {
  TListBox* const boxes[engine::columns] = {ListBox1, ListBox2, ListBox3, ListBox4};
  return boxes[column];
}

// ---- start-up ----------------------------------------------------------------------------------------

void TForm1::FormCreate(TObject* Sender) {
  buildPrimeTable();
  buildModTables();
  buildPrefixProducts(residue::workingBound);
  Button1Click(Sender);
}

void TForm1::buildPrimeTable() {
  residue::buildPrimeTable(primes);
}

void TForm1::buildModTables() {
  residue::buildModTables(primes, mulTable, addTable, subTable);
}

void TForm1::buildPrefixProducts(int count) {
  residue::buildPrefixProducts(count, primes, prefixProducts);
}

// ---- residue reconstruction -------------------------------------------------------------------------

residue::MixedRadix TForm1::mixedRadix() {
  return {primes, prefixProducts, residueInput, mixedDigits, resultDigits};
}

int TForm1::mixedRadixPrefix(int count, int m) {
  return mixedRadix().mixedRadixPrefix(count, m);
}

int TForm1::solveDigit(int a, int b, int c, int m) {
  return residue::solveDigit(a, b, c, m);
}

double TForm1::mixedRadixValue(const int residuesIn[], int count) {
  return mixedRadix().mixedRadixValue(residuesIn, count);
}

void TForm1::mixedToBaseDigits(int base, int count) {
  mixedRadix().mixedToBaseDigits(base, count);
}

// ---- value table -------------------------------------------------------------------------------------

// "Rasgele sayi uret": fills rows 0..X-1 with random numbers and lists a sample of them.
void TForm1::Button1Click(TObject* /*Sender*/) {
  int rowCount = StrToInt(Edit1->text());
  if (rowCount > engine::rowCap) {
    rowCount = engine::rowCap;
    Edit1->setText(IntToStr(rowCount));
  }
  const int width = StrToInt(Edit2->text());
  const std::int64_t seed = calendarSeconds();
  ListLines* lists[engine::columns];
  for (int c = 0; c < engine::columns; ++c) {
    lists[c] = &columnListBox(c)->items();
    lists[c]->clear();
  }
  engine::fillRandomRows(mekan, rowCount, width, seed, [&lists](int row, const auto& values) {
    for (int c = 0; c < engine::columns; ++c) lists[c]->addNumbered(row, values[c]);
  });
}

void TForm1::Button8Click(TObject* /*Sender*/) {}

void TForm1::Button6Click(TObject* /*Sender*/) {}

void TForm1::Button7Click(TObject* /*Sender*/) {}

// ---- workloads ---------------------------------------------------------------------------------------

void TForm1::Button2Click(TObject* /*Sender*/) {}

void TForm1::Button3Click(TObject* /*Sender*/) {}

void TForm1::Button4Click(TObject* /*Sender*/) {}

void TForm1::Button5Click(TObject* /*Sender*/) {}

// ---- workload selection ------------------------------------------------------------------------------

void TForm1::RadioButton1Click(TObject* /*Sender*/) {}

void TForm1::RadioButton2Click(TObject* /*Sender*/) {}

void TForm1::RadioButton3Click(TObject* /*Sender*/) {}

void TForm1::RadioButton4Click(TObject* /*Sender*/) {}

void TForm1::CheckBox1Click(TObject* /*Sender*/) {}
