// The four workloads of the window, as its radio buttons choose them.
#pragma once

namespace table {

enum class Workload {
  dalga,  // RadioButton4
  parca,  // RadioButton1
  mekan,  // RadioButton2
  zaman,  // RadioButton3
};

}  // namespace table
