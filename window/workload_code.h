// The code of each workload as the window shows it in its memo when the workload is selected. Display
// text only: nothing parses or runs it; the loops themselves are in direct_workloads.h.
#pragma once

#include <array>
#include <string_view>

namespace window {

extern const std::array<std::string_view, 11> dalgaCode;
extern const std::array<std::string_view, 11> parcaCode;
extern const std::array<std::string_view, 13> mekanCode;
extern const std::array<std::string_view, 13> zamanCode;

}  // namespace window
