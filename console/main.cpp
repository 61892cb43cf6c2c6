// calvoracon: the console speed test. No arguments; the dialogue runs on standard input and output.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <iostream>
#include <locale>
#include <memory>

#include "console/dialogue.h"
#include "console/table.h"

namespace {

bool isOpen(int fd) {
  return ::fcntl(fd, F_GETFD) >= 0 || errno != EBADF;
}

}  // namespace

int main() {
  // Everything printed would be lost: say so at once.
  if (!isOpen(STDOUT_FILENO)) {
    std::cerr << "calvoracon: standart çıktı kapalı; program durdu" << std::endl;
    return 1;
  }
  // A closed standard input or error stream reads and writes nothing instead, so that the list file never
  // gets its number when it is opened.
  if (!isOpen(STDIN_FILENO)) (void)::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (!isOpen(STDERR_FILENO)) (void)::open("/dev/null", O_WRONLY | O_CLOEXEC);

  // Numbers read and print the same whatever locale the environment names.
  std::setlocale(LC_ALL, "C");
  std::locale::global(std::locale::classic());
  std::cin.imbue(std::locale::classic());
  std::cout.imbue(std::locale::classic());
  std::cerr.imbue(std::locale::classic());

  // The one table of the run, allocated once (about 1.9 MB, too large for the stack).
  const auto table = std::make_unique<console::Table>();
  return console::runDialogue(std::cin, std::cout, std::cerr, *table) ? 0 : 1;
}
