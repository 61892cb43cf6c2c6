// Tells what the next reader of a list file reads after a save was killed: reads FILE as both programs do
// (through files::readFileInPieces, which first puts back what a killed save left) and prints "old" when it
// is the old table (the bytes of OLD), "new" when it is a whole new table (exactly ROWS lines of four
// non-negative integers separated by tabs), and otherwise "torn" with what it found, exiting 1.
//
// Usage: list_file_whole FILE OLD ROWS
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "files/file_read.h"

namespace {

// Whether `text` is exactly `rows` lines of four non-negative decimal integers, tab-separated.
bool wholeNewTable(std::string_view text, long rows) {
  long lines = 0;
  for (std::size_t at = 0; at < text.size(); ++lines) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return false;
    const std::string_view line = text.substr(at, end - at);
    int values = 0;
    for (std::size_t from = 0; from <= line.size(); ++values) {
      std::size_t tab = line.find('\t', from);
      if (tab == std::string_view::npos) tab = line.size();
      const std::string_view item = line.substr(from, tab - from);
      long value = 0;
      const auto [next, error] = std::from_chars(item.data(), item.data() + item.size(), value);
      if (item.empty() || error != std::errc() || next != item.data() + item.size() || item[0] == '-')
        return false;
      from = tab + 1;
    }
    if (values != 4) return false;
    at = end + 1;
  }
  return lines == rows;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: list_file_whole FILE OLD ROWS\n", stderr);
    return 2;
  }
  std::string text;
  const bool opened = files::readFileInPieces(argv[1], argv[1], [&text](std::string_view piece) {
    text += piece;
    return true;
  });
  std::ifstream oldFile(argv[2], std::ios::binary);
  const std::string old{std::istreambuf_iterator<char>(oldFile), std::istreambuf_iterator<char>()};
  if (opened && text == old) {
    std::puts("old");
    return 0;
  }
  if (opened && wholeNewTable(text, std::strtol(argv[3], nullptr, 10))) {
    std::puts("new");
    return 0;
  }
  std::printf("torn: %s, %zu bytes, %ld lines\n", opened ? "read" : "not opened", text.size(),
              static_cast<long>(std::count(text.begin(), text.end(), '\n')));
  return 1;
}
