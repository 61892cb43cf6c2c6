#include "window/form1.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "files/list_file_name.h"
#include "platform/application.h"
#include "platform/conversions.h"
#include "residue/workload_runs.h"
#include "table/list_file.h"
#include "table/random_fill.h"
#include "table/workloads.h"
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
window::EngineArraysPtr allocateArrays() {
  try {
    return window::allocateEngineArrays();
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Bellek yetersiz: pencerenin dizileri için " +
                       IntToStr(sizeof(window::EngineArrays) >> 20) + " MB ayrılamadı");
  }
}

}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner), arrays_(allocateArrays()) {
  createControls();
}

std::array<ListLines*, table::columns> TForm1::columnLists() const {
  return {&ListBox1->items(), &ListBox2->items(), &ListBox3->items(), &ListBox4->items()};
}

std::optional<table::Workload> TForm1::selectedWorkload() const {
  if (RadioButton4->checked()) return table::Workload::dalga;
  if (RadioButton1->checked()) return table::Workload::parca;
  if (RadioButton2->checked()) return table::Workload::mekan;
  if (RadioButton3->checked()) return table::Workload::zaman;
  return std::nullopt;
}

table::ZamanParts TForm1::zamanParts() const {
  return {CheckBox1->checkedState(), CheckBox2->checkedState()};
}

// ---- start-up ----------------------------------------------------------------------------------------

void TForm1::FormCreate(TObject* Sender) {
  residue::buildTables(arrays_->residue);
  Button1Click(Sender);
}

// ---- value table -------------------------------------------------------------------------------------

// "Rasgele sayi uret": fills rows 0..X-1 with random numbers and lists a sample of them.
void TForm1::Button1Click(TObject* /*Sender*/) {
  int rowCount = StrToInt(Edit1->text());
  if (rowCount > table::rowCap) {
    rowCount = table::rowCap;
    Edit1->setText(IntToStr(rowCount));
  }
  const int width = StrToInt(Edit2->text());
  const std::int64_t seed = calendarSeconds();
  const auto lists = columnLists();
  for (ListLines* lines : lists) lines->clear();
  table::fillRandomRows(arrays_->mekan, rowCount, width, seed, [&lists](int row, const auto& values) {
    for (int c = 0; c < table::columns; ++c) lists[c]->addNumbered(row, values[c]);
  });
}

// "Listeyi doldur": appends every row 0..X-1 to the list boxes, one line per column; Edit1 keeps its text.
void TForm1::Button8Click(TObject* /*Sender*/) {
  const int rowCount = std::min(StrToInt(Edit1->text()), table::rowCap);
  if (rowCount <= 0) return;
  const auto lists = columnLists();
  // Room in every box first: short of memory, no box gets a line.
  for (ListLines* lines : lists) lines->reserve(lines->count() + static_cast<std::size_t>(rowCount));
  for (int c = 0; c < table::columns; ++c)
    lists[c]->addNumberedRun(0, static_cast<std::size_t>(rowCount),
                             [this, c](std::size_t i) { return arrays_->mekan[i][c]; });
}

// "Dosya yaz": saves rows 0..X-1 as the list file; a save that fails raises EInOutError.
void TForm1::Button6Click(TObject* /*Sender*/) {
  const int rowCount = std::min(StrToInt(Edit1->text()), table::rowCap);
  table::saveListFile(files::listFileName, arrays_->mekan, rowCount);
}

// "Dosya oku": loads the list file into `mekan`, lists the values of its first 300 rows labelled with
// their position in the file, and puts the number of complete rows into Edit1. A file that cannot be
// opened leaves only the boxes cleared. A read that fails part-way shows the rows read, as a file that
// ends there, and then the error.
void TForm1::Button7Click(TObject* /*Sender*/) {
  const auto lists = columnLists();
  for (ListLines* lines : lists) {
    lines->clear();
    lines->reserve(table::listedRows);  // short of memory, nothing is read
  }
  const auto loaded = table::loadListFile(
      files::listFileName, arrays_->mekan,
      [&lists](std::int32_t k, std::int32_t value) { lists[k % table::columns]->addNumbered(k, value); });
  if (!loaded) return;
  Edit1->setText(IntToStr(loaded->read.rows()));
  if (loaded->error) throw *loaded->error;
}

// ---- workloads ---------------------------------------------------------------------------------------

// "Bilgiyi say": the selected workload's loops in doubles, the result in Edit3 and, with the start and end
// times, in the memo.
void TForm1::Button2Click(TObject* /*Sender*/) {
  if (!confirmLongRun(window::Button::count)) return;
  const int rowCount = std::min(StrToInt(Edit1->text()), table::rowCap);
  Edit3->setText("");
  const TTime start = Time();
  ProgressBar1->setMin(0);
  ProgressBar1->setMax(rowCount);
  double n = 0;
  StoppableRun run(*ProgressBar1);
  try {
    if (const auto workload = selectedWorkload()) {
      n = table::runWorkload(
          table::Method::direct, *workload, arrays_->mekan, rowCount, zamanParts(),
          [&run](int position) { run.step(position); }, [&run] { run.rowDone(); });
    }
  } catch (const RunStopped&) {
    reportStopped(window::Button::count, run.rows());
    return;
  }
  Edit3->setText(FloatToStr(n));
  Memo1->lines().add(" -------------------------------");
  const TTime end = Time();
  Memo1->lines().add(window::timeStampedLine(start, " : ", end, " : Bilgiyi sayıldı : ", n));
  Application->announce(Edit3->text());
}

// "Bilgiyi oku": the selected workload in residues modulo the working primes, rebuilt into a number.
void TForm1::Button3Click(TObject* /*Sender*/) {
  if (!confirmLongRun(window::Button::read)) return;
  const int rowCount = StrToInt(Edit1->text());
  const TTime start = Time();
  ProgressBar1->setMin(0);
  ProgressBar1->setMax(residue::workingBound);
  StoppableRun run(*ProgressBar1);
  std::optional<residue::ReadResult> read;
  try {
    read = residue::readWorkload(selectedWorkload(), arrays_->mekan, rowCount, arrays_->residue,
                                 [&run](int position) { run.row(position); });
  } catch (const RunStopped&) {
    reportStopped(window::Button::read, run.rows());
    return;
  }
  if (read->dalga) Memo1->lines().add("  Bilgi sayıldı  : " + FloatToStr(*read->dalga));
  Memo1->lines().add(" **************************");
  Edit3->setText(FloatToStr(read->value));
  const TTime end = Time();
  Memo1->lines().add(window::timeStampedLine(start, " : ", end, " : Bilgiyi okundu : ", read->value));
  Application->announce(Edit3->text());
}

// "Bilgiyi hesapla": the time estimate, then the exact value of the selected workload modulo the product of
// the 18 working moduli, through residue histograms, shown as 28 decimal digits.
void TForm1::Button4Click(TObject* /*Sender*/) {
  ProgressBar1->setMin(0);
  ProgressBar1->setMax(residue::workingBound);
  ProgressBar1->setPosition(0);
  const int rowCount = std::min(StrToInt(Edit1->text()), table::rowCap);
  const std::optional<table::Workload> workload = selectedWorkload();
  if (workload) {
    if (const auto estimate = window::timeEstimateLine(*workload, rowCount)) Memo1->lines().add(*estimate);
  }
  const residue::ExactResult exact =
      residue::exactWorkload({workload, CheckBox1->checked(), CheckBox2->checked()}, arrays_->mekan, rowCount,
                             arrays_->residue, [this](int u) { ProgressBar1->setPosition(u); });
  Memo1->lines().add(" **************************");
  const std::string digits = window::digitLine(exact.digits);
  Memo1->lines().add(digits);
  Memo1->lines().add(" Bilgi HESAPLANDI ");
  if (workload == table::Workload::parca) Edit3->setText(FloatToStr(exact.value));
  Memo1->lines().add(" /////////////////////////////////");
  Application->announce(digits);
}

// "Bilgiyi topla": the selected workload by regrouped sums, one loop level less; the result only in the memo.
void TForm1::Button5Click(TObject* /*Sender*/) {
  if (!confirmLongRun(window::Button::sum)) return;
  const int rowCount = std::min(StrToInt(Edit1->text()), table::rowCap);
  Edit3->setText("");
  const TTime start = Time();
  ProgressBar1->setMin(0);
  ProgressBar1->setMax(rowCount);
  const auto workload = selectedWorkload();
  if (!workload) return;
  StoppableRun run(*ProgressBar1);
  double r = 0;
  try {
    r = table::runWorkload(
        table::Method::summed, *workload, arrays_->mekan, rowCount, zamanParts(),
        [&run](int position) { run.step(position); }, [&run] { run.rowDone(); });
  } catch (const RunStopped&) {
    reportStopped(window::Button::sum, run.rows());
    return;
  }
  const TTime end = Time();
  const std::string line = window::summedLine(*workload, start, end, r);
  Memo1->lines().add(line);
  Application->announce(line);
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
  addLines(Memo1, window::parcaCode);
}

void TForm1::RadioButton2Click(TObject* /*Sender*/) {
  Memo1->lines().clear();
  ListBox4->setVisible(true);
  ListBox1->setVisible(true);
  ListBox2->setVisible(true);
  ListBox3->setVisible(true);
  CheckBox1->setVisible(false);
  CheckBox2->setVisible(false);
  addLines(Memo1, window::mekanCode);
}

void TForm1::RadioButton3Click(TObject* /*Sender*/) {
  Memo1->lines().clear();
  ListBox4->setVisible(true);
  ListBox1->setVisible(true);
  ListBox2->setVisible(true);
  ListBox3->setVisible(true);
  CheckBox1->setVisible(true);
  CheckBox2->setVisible(true);
  addLines(Memo1, window::zamanCode);
}

// ListBox3 shows column 2, which Dalga reads too, and stays as it is.
void TForm1::RadioButton4Click(TObject* /*Sender*/) {
  Memo1->lines().clear();
  ListBox1->setVisible(false);
  ListBox2->setVisible(false);
  ListBox4->setVisible(true);
  CheckBox1->setVisible(false);
  CheckBox2->setVisible(false);
  addLines(Memo1, window::dalgaCode);
}

// The check box only toggles its own state, which the workloads read.
void TForm1::CheckBox1Click(TObject* /*Sender*/) {}
