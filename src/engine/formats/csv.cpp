/*
 * Turns delimited text into rows of cells, and one row of cells back into text, through libcsv.
 * Parsing is driven by callbacks: the library reports each finished cell and row, and `Table`
 * gathers them until the text is used up. Writing needs no parser, only the library's quoting
 * function.
 */
#include "engine/formats/csv.h"

#include <csv.h>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"

namespace veltora {
namespace {

// Opened when the first table is read or written, like every library that a start need not bind.
struct CsvLibrary {
// Expanded twice, for the members and for the lookup in `Csv()`, so the two cannot drift apart.
#define VELTORA_CSV_FUNCTIONS(X) \
  X(csv_error)                   \
  X(csv_fini)                    \
  X(csv_free)                    \
  X(csv_init)                    \
  X(csv_parse)                   \
  X(csv_set_delim)               \
  X(csv_set_space_func)          \
  X(csv_strerror)                \
  X(csv_write)
  VELTORA_CSV_FUNCTIONS(VELTORA_LIBRARY_POINTER)
};

const CsvLibrary& Csv() {
  static const LibraryFunctions<CsvLibrary> csv(
      "No table can be read or written", {"libcsv.so.3"},
      [](const SharedLibrary& library, CsvLibrary& functions) { VELTORA_CSV_FUNCTIONS(VELTORA_LIBRARY_FIND) });
  return csv.Get();
}

struct Table {
  static void AddCell(void* bytes, std::size_t size, void* table) {
    static_cast<Table*>(table)->row.emplace_back(std::string_view(static_cast<const char*>(bytes), size));
  }

  static void EndRow(int, void* table) {
    auto& [rows, row] = *static_cast<Table*>(table);
    // The exchange leaves an empty row behind, ready for the next line's cells.
    rows.push_back(std::exchange(row, {}));
  }

  std::vector<CsvRow> rows;
  CsvRow row;
};

}  // namespace

std::vector<CsvRow> ParseCsv(std::string_view text, char delimiter) {
  // Left in, the mark would become part of the first cell.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const CsvLibrary& csv = Csv();
  csv_parser parser{};
  if (csv.csv_init(&parser, 0) != 0) throw Error("CSV: the parser could not be set up");
  const std::unique_ptr<csv_parser, void (*)(csv_parser*)> release(&parser, csv.csv_free);
  csv.csv_set_delim(&parser, delimiter);
  // By default the library trims spaces and tabs around unquoted cells; with no byte counted as a
  // blank, they stay.
  csv.csv_set_space_func(&parser, [](unsigned char) { return 0; });

  Table table;
  // A count short of the whole text means that the parser stopped at an error.
  if (csv.csv_parse(&parser, text.data(), text.size(), Table::AddCell, Table::EndRow, &table) != text.size()) {
    throw Error("CSV: {}", csv.csv_strerror(csv.csv_error(&parser)));
  }
  // Delivers the last cell and row when the text does not end with a line end.
  csv.csv_fini(&parser, Table::AddCell, Table::EndRow, &table);
  return std::move(table.rows);
}

std::string WriteCsvRow(const CsvRow& cells, std::string_view delimiter, std::string_view lineEnd) {
  const CsvLibrary& csv = Csv();
  std::string line;
  for (const std::string& cell : cells) {
    // Empty only before the first cell, since even an empty cell adds two quotes.
    if (!line.empty()) line += delimiter;
    // Room for the worst case, a cell of nothing but quotes, each doubled, plus the enclosing
    // pair: `a"b` gets 8 bytes and uses 6.
    std::string quoted(cell.size() * 2 + 2, '\0');
    quoted.resize(csv.csv_write(quoted.data(), quoted.size(), cell.data(), cell.size()));
    line += quoted;
  }
  return line += lineEnd;
}

}  // namespace veltora
