/*
 * Reads the list file into the console table and writes the table back as tab-separated rows.
 * readListFile opens the file through files::FileInput and wraps it in an istream with the classic
 * locale, so numbers parse the same under any environment, then hands it to readListValues, which
 * places the kept values row by row. writeListFile first formats every row into memory with
 * writeListRows, then gives the whole text to files::saveFile; a save that throws EInOutError is
 * reported on err and prints no confirmation.
 */
#include "console/list_file.h"

#include <istream>
#include <locale>
#include <ostream>
#include <sstream>

#include "files/file_errors.h"
#include "files/file_read.h"
#include "files/file_save.h"

namespace console {
namespace {

constexpr std::int32_t echoedValues = 100;  // the first 25 rows are echoed while reading
constexpr std::int64_t storedValues = std::int64_t{tableRows} * tableColumns;

}  // namespace

std::int32_t readListValues(std::istream& file, Table& table, std::ostream& out) {
  std::int64_t k = 0;
  std::int32_t value = 0;
  // k is tested before extracting, so a full table stops reading without consuming one more value;
  // a skipped value leaves k unchanged. Example: 5 300000 7 puts 5 at row 0 column 0 and 7 at row
  // 0 column 1.
  while (k < storedValues && file >> value) {
    if (value > largestKeptValue) continue;
    const auto row = static_cast<std::size_t>(k / tableColumns);
    const auto column = static_cast<std::size_t>(k % tableColumns);
    if (column == 0 && k < echoedValues) out << ' ' << row << " : ";
    table.columns[column][row] = value;
    if (k < echoedValues) {
      out << value << ' ';
      if (column == tableColumns - 1) out << std::endl;
    }
    ++k;
  }
  // Integer division drops an incomplete last row from the count: 10 kept values give 2, though
  // values 8 and 9 are stored in row 2.
  return static_cast<std::int32_t>(k / tableColumns);
}

std::int32_t readListFile(const std::filesystem::path& path, Table& table, std::ostream& out,
                          std::ostream& err) {
  files::FileInput file(path);
  std::int32_t rows = 0;
  if (file.isOpen()) {
    std::istream in(&file);
    in.imbue(std::locale::classic());
    rows = readListValues(in, table, out);
    // A read failure ends extraction just as the end of input does, so the file's own error code
    // tells the two apart.
    if (file.readError() != 0)
      err << "calvoracon: " << files::readFailure(path.string(), file.readError()) << std::endl;
  }
  out << " okunan liste sayisi " << rows;
  return rows;
}

void writeListRows(std::ostream& file, const Table& table, std::int32_t rowCount) {
  const std::int32_t n = cappedRowCount(rowCount);
  for (std::int32_t p = 0; p < n; ++p) {
    for (int c = 0; c < tableColumns; ++c) {
      // Table values are whole numbers within 32 bits, so the truncation is exact.
      file << static_cast<std::int32_t>(table.columns[c][p]) << (c == tableColumns - 1 ? '\n' : '\t');
    }
  }
}

bool writeListFile(const std::filesystem::path& path, const Table& table, std::int32_t rowCount,
                   std::ostream& out, std::ostream& err) {
  std::ostringstream rows;
  rows.imbue(std::locale::classic());
  writeListRows(rows, table, rowCount);
  try {
    files::saveFile(path, path.string(), rows.view());
  } catch (const EInOutError& error) {
    err << "calvoracon: " << error.what() << std::endl;
    return false;
  }
  out << " rasgele sayi  hizlist.txt  dosyası olarak  kaydedildi " << cappedRowCount(rowCount);
  return true;
}

}  // namespace console
