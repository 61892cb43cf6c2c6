#include "window/form1.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "platform/application.h"
#include "platform/conversions.h"
#include "residue/histogram.h"
#include "residue/histogram_workloads.h"
#include "residue/mixed_radix.h"
#include "residue/modulus_tables.h"
#include "residue/reduction.h"
#include "residue/residue_workloads.h"
#include "window/engine/direct_workloads.h"
#include "window/engine/list_file.h"
#include "window/engine/random_fill.h"
#include "window/engine/summation.h"
#include "window/memo_lines.h"
#include "window/stoppable_run.h"
#include "window/workload_code.h"

TForm1* Form1 = nullptr;

namespace {

template <std::size_t count>
void addLines(TMemo* memo, const std::array<std::string_view, count>& lines) {
  for (std::string_view line : lines) memo->lines().add(std::string(line));
}

// The window's arrays; when they cannot be had, the error box says how much memory was asked for.
engine::WindowArraysPtr allocateArrays() {
  try {
    return engine::allocateWindowArrays();
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Bellek yetersiz: pencerenin dizileri için " +
                       IntToStr(sizeof(engine::WindowArrays) >> 20) + " MB ayrılamadı");
  }
}

}  // namespace

TForm1::TForm1(TComponent* Owner)
    : TForm(Owner),
      arrays_(allocateArrays()),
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

std::array<ListLines*, engine::columns> TForm1::columnLists() const {
  return {&ListBox1->items(), &ListBox2->items(), &ListBox3->items(), &ListBox4->items()};
}

std::optional<engine::Workload> TForm1::selectedWorkload() const {
  if (RadioButton4->checked()) return engine::Workload::dalga;
  if (RadioButton1->checked()) return engine::Workload::parca;
  if (RadioButton2->checked()) return engine::Workload::mekan;
  if (RadioButton3->checked()) return engine::Workload::zaman;
  return std::nullopt;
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

double TForm1::mixedRadixValue(const int residuesIn[], int count) {
  return residue::MixedRadix::of(*arrays_).mixedRadixValue(residuesIn, count);
}

void TForm1::mixedToBaseDigits(int base, int count) {
  residue::MixedRadix::of(*arrays_).mixedToBaseDigits(base, count);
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
  const auto lists = columnLists();
  for (ListLines* lines : lists) lines->clear();
  engine::fillRandomRows(mekan, rowCount, width, seed, [&lists](int row, const auto& values) {
    for (int c = 0; c < engine::columns; ++c) lists[c]->addNumbered(row, values[c]);
  });
}

// "Listeyi doldur": appends every row 0..X-1 to the list boxes, one line per column; Edit1 keeps its text.
void TForm1::Button8Click(TObject* /*Sender*/) {
  const int rowCount = std::min(StrToInt(Edit1->text()), engine::rowCap);
  const auto lists = columnLists();
  if (rowCount > 0) {
    for (ListLines* lines : lists) lines->reserve(lines->count() + static_cast<std::size_t>(rowCount));
  }
  for (int i = 0; i < rowCount; ++i) {
    for (int c = 0; c < engine::columns; ++c) lists[c]->addNumbered(i, mekan[i][c]);
  }
}

// "Dosya yaz": saves rows 0..X-1 as the list file; a save that fails raises EInOutError.
void TForm1::Button6Click(TObject* /*Sender*/) {
  const int rowCount = std::min(StrToInt(Edit1->text()), engine::rowCap);
  engine::saveListFile(engine::listFileName, mekan, rowCount);
}

// "Dosya oku": loads the list file into `mekan`, lists the values of its first 300 rows labelled with
// their position in the file, and puts the number of complete rows into Edit1. A file that cannot be
// opened leaves only the boxes cleared. A read that fails part-way shows the rows read, as a file that
// ends there, and then the error.
void TForm1::Button7Click(TObject* /*Sender*/) {
  const auto lists = columnLists();
  for (ListLines* lines : lists) {
    lines->clear();
    lines->reserve(engine::listedRows);  // short of memory, nothing is read
  }
  const auto loaded = engine::loadListFile(
      engine::listFileName, mekan,
      [&lists](std::int32_t k, std::int32_t value) { lists[k % engine::columns]->addNumbered(k, value); });
  if (!loaded) return;
  Edit1->setText(IntToStr(loaded->read.rows()));
  if (loaded->error) throw *loaded->error;
}

// ---- workloads ---------------------------------------------------------------------------------------

// "Bilgiyi say": the selected workload's loops in doubles, the result in Edit3 and, with the start and end
// times, in the memo.
void TForm1::Button2Click(TObject* /*Sender*/) {
  if (!confirmLongRun(engine::Handler::count)) return;
  int rowCount = StrToInt(Edit1->text());
  Edit3->setText("");
  rowCount = std::min(rowCount, engine::rowCap);
  const TTime start = Time();
  double n = 0;
  ProgressBar1->setMin(0);
  ProgressBar1->setMax(rowCount);
  StoppableRun run(*ProgressBar1);
  const auto progress = [&run](int position) { run.row(position); };
  try {
    if (const auto workload = selectedWorkload()) {
      switch (*workload) {
        case engine::Workload::dalga:
          n = engine::dalgaDirect(mekan, rowCount, progress);
          break;
        case engine::Workload::parca:
          n = engine::parcaDirect(mekan, rowCount, progress);
          break;
        case engine::Workload::mekan:
          n = engine::mekanDirect(mekan, rowCount, progress);
          break;
        case engine::Workload::zaman: {
          const engine::ZamanParts parts{CheckBox1->checkedState(), CheckBox2->checkedState()};
          n = engine::zamanDirect(mekan, rowCount, parts, progress);
          break;
        }
      }
    }
  } catch (const RunStopped&) {
    reportStopped(engine::Handler::count, run.rows());
    return;
  }
  Edit3->setText(FloatToStr(n));
  Memo1->lines().add(" -------------------------------");
  const TTime end = Time();
  Memo1->lines().add(memo::timeStampedLine(start, " : ", end, " : Bilgiyi sayıldı : ", n));
  Application->announce(Edit3->text());
}

// "Bilgiyi oku": the selected workload in residues modulo the working primes, rebuilt into a number.
void TForm1::Button3Click(TObject* /*Sender*/) {
  if (!confirmLongRun(engine::Handler::read)) return;
  const int rowCount = std::min(StrToInt(Edit1->text()), engine::rowCap);
  engine::ResidueVector result{};
  const TTime start = Time();
  ProgressBar1->setMin(0);
  ProgressBar1->setMax(residue::workingBound);
  engine::reduceRows(mekan, rowCount, primes, residues);
  const auto lookups = engine::ResidueLookups::of(*arrays_);
  StoppableRun run(*ProgressBar1);
  const auto progress = [&run](int position) { run.row(position); };
  try {
    if (const auto workload = selectedWorkload()) {
      switch (*workload) {
        case engine::Workload::dalga: {
          const double dalga = engine::dalgaDirect(mekan, rowCount, progress);
          Memo1->lines().add("  Bilgi sayıldı  : " + FloatToStr(dalga));
          engine::wholeResidues(dalga, primes, result);
          break;
        }
        case engine::Workload::parca:
          engine::parcaResidues(lookups, rowCount, result, progress);
          break;
        case engine::Workload::mekan:
          engine::mekanResidues(lookups, rowCount, result, progress);
          break;
        case engine::Workload::zaman:
          engine::zamanResidues(lookups, rowCount, result, progress);
          break;
      }
    }
  } catch (const RunStopped&) {
    reportStopped(engine::Handler::read, run.rows());
    return;
  }
  Memo1->lines().add(" **************************");
  const double value = mixedRadixValue(result.data(), residue::workingBound);
  Edit3->setText(FloatToStr(value));
  const TTime end = Time();
  Memo1->lines().add(memo::timeStampedLine(start, " : ", end, " : Bilgiyi okundu : ", value));
  Application->announce(Edit3->text());
}

// "Bilgiyi hesapla": the time estimate, then the exact value of the selected workload modulo the product of
// the 18 working moduli, through residue histograms, shown as 28 decimal digits.
void TForm1::Button4Click(TObject* /*Sender*/) {
  ProgressBar1->setMin(0);
  ProgressBar1->setMax(residue::workingBound);
  ProgressBar1->setPosition(0);
  std::int32_t sumResidues[residue::workingBound] = {};
  engine::clearResidueCounts(primes, residueCounts);
  const int rowCount = std::min(StrToInt(Edit1->text()), engine::rowCap);

  const std::optional<engine::Workload> workload = selectedWorkload();
  if (workload) {
    if (const auto estimate = memo::timeEstimateLine(*workload, rowCount)) Memo1->lines().add(*estimate);
  }
  engine::computeByHistograms(engine::HistogramArrays::of(*arrays_), rowCount,
                              {workload, CheckBox1->checked(), CheckBox2->checked()}, sumResidues,
                              [this](int u) { ProgressBar1->setPosition(u); });

  const double value = mixedRadixValue(sumResidues, residue::workingBound);
  mixedToBaseDigits(10, 30);
  Memo1->lines().add(" **************************");
  const std::string digits = memo::digitLine(resultDigits);
  Memo1->lines().add(digits);
  Memo1->lines().add(" Bilgi HESAPLANDI ");
  if (workload == engine::Workload::parca) Edit3->setText(FloatToStr(value));
  Memo1->lines().add(" /////////////////////////////////");
  Application->announce(digits);
}

// "Bilgiyi topla": the selected workload by regrouped sums, one loop level less; the result only in the memo.
void TForm1::Button5Click(TObject* /*Sender*/) {
  if (!confirmLongRun(engine::Handler::sum)) return;
  int rowCount = StrToInt(Edit1->text());
  Edit3->setText("");
  rowCount = std::min(rowCount, engine::rowCap);
  const TTime start = Time();
  ProgressBar1->setMin(0);
  ProgressBar1->setMax(rowCount);
  const auto workload = selectedWorkload();
  if (!workload) return;
  StoppableRun run(*ProgressBar1);
  const auto row = [&run](int position) { run.row(position); };
  const auto step = [&run](int position) { run.step(position); };
  const auto rowDone = [&run] { run.rowDone(); };
  try {
    switch (*workload) {
      case engine::Workload::dalga: {
        const double r = engine::dalgaDirect(mekan, rowCount, row);
        Memo1->lines().add("Bilgi toplandı " + FloatToStr(r));
        break;
      }
      case engine::Workload::parca: {
        const double r = engine::parcaSummed(mekan, rowCount, step, rowDone);
        const TTime end = Time();
        Memo1->lines().add(memo::timeStampedLine(start, " : ", end, "  Bilgi toplandı : ", r));
        break;
      }
      case engine::Workload::mekan: {
        const double r = engine::mekanSummed(mekan, rowCount, step, rowDone);
        const TTime end = Time();
        Memo1->lines().add(memo::timeStampedLine(start, " : ", end, "  Bilgi toplandı : ", r));
        break;
      }
      case engine::Workload::zaman: {
        const engine::ZamanParts parts{CheckBox1->checkedState(), CheckBox2->checkedState()};
        const double r = engine::zamanSummed(mekan, rowCount, parts, step, rowDone);
        const TTime end = Time();
        Memo1->lines().add(memo::timeStampedLine(start, "  ", end, " : Bilgi toplandı ", r));
        break;
      }
    }
  } catch (const RunStopped&) {
    reportStopped(engine::Handler::sum, run.rows());
    return;
  }
  Application->announce(Memo1->lines()[Memo1->lines().count() - 1]);
}

// ---- workload selection ------------------------------------------------------------------------------

void TForm1::RadioButton1Click(TObject* /*Sender*/) {
  Memo1->lines().clear();
  ListBox4->setVisible(false);
  ListBox1->setVisible(true);
  ListBox2->setVisible(true);
  ListBox3->setVisible(true);
  CheckBox1->setVisible(false);
  CheckBox2->setVisible(false);
  addLines(Memo1, memo::parcaCode);
}

void TForm1::RadioButton2Click(TObject* /*Sender*/) {
  Memo1->lines().clear();
  ListBox4->setVisible(true);
  ListBox1->setVisible(true);
  ListBox2->setVisible(true);
  ListBox3->setVisible(true);
  CheckBox1->setVisible(false);
  CheckBox2->setVisible(false);
  addLines(Memo1, memo::mekanCode);
}

void TForm1::RadioButton3Click(TObject* /*Sender*/) {
  Memo1->lines().clear();
  ListBox4->setVisible(true);
  ListBox1->setVisible(true);
  ListBox2->setVisible(true);
  ListBox3->setVisible(true);
  CheckBox1->setVisible(true);
  CheckBox2->setVisible(true);
  addLines(Memo1, memo::zamanCode);
}

// ListBox3 shows column 2, which Dalga reads too, and stays as it is.
void TForm1::RadioButton4Click(TObject* /*Sender*/) {
  Memo1->lines().clear();
  ListBox1->setVisible(false);
  ListBox2->setVisible(false);
  ListBox4->setVisible(true);
  CheckBox1->setVisible(false);
  CheckBox2->setVisible(false);
  addLines(Memo1, memo::dalgaCode);
}

// The check box only toggles its own state, which the workloads read.
void TForm1::CheckBox1Click(TObject* /*Sender*/) {}
