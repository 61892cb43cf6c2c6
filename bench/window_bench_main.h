// What the benchmarks that drive the real window share: the headless application they run in, and a window
// as a user leaves it after filling the whole table.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/application.h"
#include "window/form1.h"

// Starts the application on Qt's offscreen platform (unless QT_QPA_PLATFORM names another and `keep` is set),
// with errors reported instead of shown in a box.
inline void startHeadless(int argc, char** argv, bool keepPlatform = true) {
  setenv("QT_QPA_PLATFORM", "offscreen", keepPlatform ? 0 : 1);
  Application->Initialize(argc, argv);
  Application->setErrorBoxShown(false);
}

// A created window whose table holds 2,000,000 rows from "Rasgele sayi uret".
inline std::unique_ptr<TForm1> filledWindow() {
  auto form = std::make_unique<TForm1>(Application);
  form->runOnCreate();
  form->Edit1->setText("2000000");
  form->Button1Click(form->Button1);
  return form;
}

// The benchmarks' main in a headless application; `beforeEnd` releases what they kept of the window.
inline int runWindowBenchmarks(int argc, char** argv, const std::function<void()>& beforeEnd = {}) {
  startHeadless(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (beforeEnd) beforeEnd();
  Application->Shutdown();
  return 0;
}
