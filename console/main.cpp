// calvoracon: the console speed test. No arguments; the dialogue runs on standard input and output.
#include <clocale>
#include <iostream>
#include <locale>
#include <memory>

#include "console/dialogue.h"
#include "console/table.h"

int main() {
  // Numbers read and print the same whatever locale the environment names.
  std::setlocale(LC_ALL, "C");
  std::locale::global(std::locale::classic());
  std::cin.imbue(std::locale::classic());
  std::cout.imbue(std::locale::classic());
  std::cerr.imbue(std::locale::classic());

  // The one table of the run, allocated once (about 1.9 MB, too large for the stack).
  const auto table = std::make_unique<console::Table>();
  console::runDialogue(std::cin, std::cout, std::cerr, *table);
  return 0;
}
