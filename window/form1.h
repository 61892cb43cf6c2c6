// The one window of calvora: its controls, its handlers and the arrays both engines work on.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/controls.h"
#include "platform/form.h"
#include "table/direct_workloads.h"
#include "table/workload.h"
#include "window/button_costs.h"
#include "window/engine_arrays.h"

class TForm1 : public TForm {
 public:
  // Allocates the arrays zero-filled, then builds the controls from the layout.
  explicit TForm1(TComponent* Owner);

  // Controls, in creation order of the layout.
  TEdit* Edit1;
  TEdit* Edit2;
  TListBox* ListBox1;
  TListBox* ListBox2;
  TButton* Button1;
  TEdit* Edit3;
  TListBox* ListBox3;
  TButton* Button2;
  TButton* Button3;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TMemo* Memo1;
  TButton* Button4;
  TButton* Button6;
  TButton* Button7;
  TButton* Button8;
  TListBox* ListBox4;
  TRadioButton* RadioButton1;
  TRadioButton* RadioButton2;
  TCheckBox* CheckBox1;
  TRadioButton* RadioButton3;
  TCheckBox* CheckBox2;
  TButton* Button5;
  TCheckBox* CheckBox3;
  TProgressBar* ProgressBar1;
  TRadioButton* RadioButton4;

  // Event handlers.
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void FormCreate(TObject* Sender);
  void Button3Click(TObject* Sender);
  void Button4Click(TObject* Sender);
  void Button6Click(TObject* Sender);
  void Button7Click(TObject* Sender);
  void Button8Click(TObject* Sender);
  void RadioButton1Click(TObject* Sender);
  void RadioButton2Click(TObject* Sender);
  void CheckBox1Click(TObject* Sender);
  void RadioButton3Click(TObject* Sender);
  void Button5Click(TObject* Sender);
  void RadioButton4Click(TObject* Sender);

  // The workload of the checked radio button: RadioButton4 Dalga, RadioButton1 Parça, RadioButton2 Mekan,
  // RadioButton3 Zaman; none while no radio button is checked.
  std::optional<table::Workload> selectedWorkload() const;

 private:
  friend class WindowAccess;  // what the tests and benchmarks reach: tests/window_fixture.h

  window::EngineArraysPtr arrays_;  // allocated first: the costs below measure on them
  // What one innermost step of each button's loops costs on this machine, measured on first need.
  window::ButtonCosts buttonCosts_{*arrays_};

  // The states of Zaman's check boxes, read where its loops test them.
  table::ZamanParts zamanParts() const;
  // Before a run of the handler over Edit1's rows that would keep the window busy for longer than
  // window::longRunSeconds: asks, "Hayır" being the default, and is false unless the answer is "Evet". True
  // at once for a shorter run, and for an Edit1 text the handler itself will reject.
  bool confirmLongRun(window::Button handler);
  // A run of the handler stopped by the user after `rows` rows of its outer loops: one memo line says so,
  // and a screen reader says it.
  void reportStopped(window::Button handler, std::int64_t rows);
  // Creates the 27 controls with their places, captions, fonts and colours, and wires the handlers.
  void createControls();
  // The lines of the list boxes that show the columns of `mekan`, column 0 first.
  std::array<ListLines*, table::columns> columnLists() const;
};

extern TForm1* Form1;
