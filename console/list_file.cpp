#include "console/list_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <locale>
#include <ostream>

namespace console {
namespace {

constexpr std::int32_t echoedValues = 100;  // the first 25 rows are echoed while reading
constexpr std::int64_t storedValues = std::int64_t{tableRows} * tableColumns;

// Names the file, and the system's reason when it gave one.
void reportFileError(std::ostream& err, const std::filesystem::path& path, const char* what, int error) {
  err << "calvoracon: " << path.string() << ' ' << what;
  if (error != 0) err << " (" << std::strerror(error) << ')';
  err << std::endl;
}

}  // namespace

std::int32_t readListValues(std::istream& file, Table& table, std::ostream& out) {
  std::int64_t k = 0;
  std::int32_t value = 0;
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
  return static_cast<std::int32_t>(k / tableColumns);
}

std::int32_t readListFile(const std::filesystem::path& path, Table& table, std::ostream& out) {
  std::ifstream file;
  file.imbue(std::locale::classic());
  file.open(path);
  const std::int32_t rows = file.is_open() ? readListValues(file, table, out) : 0;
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
  std::ofstream file;
  file.imbue(std::locale::classic());
  errno = 0;
  file.open(path, std::ios::out | std::ios::trunc);
  if (!file.is_open()) {
    reportFileError(err, path, "dosyasi yazmak icin acilamadi", errno);
    return false;
  }
  writeListRows(file, table, rowCount);
  errno = 0;
  file.close();
  if (file.fail()) {
    reportFileError(err, path, "dosyasi yazilamadi", errno);
    return false;
  }
  out << " rasgele sayi  hizlist.txt  dosyası olarak  kaydedildi " << cappedRowCount(rowCount);
  return true;
}

}  // namespace console
