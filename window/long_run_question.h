// The question before a click that would keep the window busy for long: how long, in words a person reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace window {

// A run expected to take longer than this asks first; a shorter one never does.
inline constexpr double longRunSeconds = 60;

// The title of the question box.
inline constexpr const char* longRunCaption = "calvora - Uzun işlem";

// A duration in Turkish words: "45 saniye", "1 dakika 30 saniye", "12 dakika", "3 saat 20 dakika",
// "2 gün 4 saat", "1 yıl 200 gün", "15 yıl", "1.500 yıl", "2,3 milyon yıl", "18 milyar yıl". Below ten of
// its largest unit a duration also gives the next unit; from ten years on it has two significant digits.
// A year is 365 days.
std::string durationText(double seconds);

// The question: what is about to run, over how many rows, how long it is expected to take, that the window
// will not respond meanwhile, that Escape stops the run, and whether to start it.
std::string longRunQuestion(std::string_view action, int rowCount, double seconds);

// The memo line of a run that the user stopped after `rows` rows of its outer loops (over all its passes
// and moduli): "Bilgiyi say durduruldu: dış döngünün 1.234 satırı bitmişti; sonuç yok."
std::string stoppedLine(std::string_view action, std::int64_t rows);

}  // namespace window
