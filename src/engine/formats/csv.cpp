#include "engine/formats/csv.h"

#include <csv.h>

#include "engine/core/log.h"

namespace veltora {
namespace {

struct Table {
  static void AddCell(void* bytes, std::size_t size, void* table) {
    static_cast<Table*>(table)->row.emplace_back(std::string_view(static_cast<const char*>(bytes), size));
  }

  static void EndRow(int, void* table) {
    auto& [rows, row] = *static_cast<Table*>(table);
    rows.push_back(std::exchange(row, {}));
  }

  std::vector<CsvRow> rows;
  CsvRow row;
};

}  // namespace

std::vector<CsvRow> ParseCsv(std::string_view text, char delimiter) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  csv_parser parser{};
  csv_init(&parser, 0);
  const std::unique_ptr<csv_parser, void (*)(csv_parser*)> release(&parser, csv_free);
  csv_set_delim(&parser, delimiter);
  csv_set_space_func(&parser, [](unsigned char) { return 0; });

  Table table;
  if (csv_parse(&parser, text.data(), text.size(), Table::AddCell, Table::EndRow, &table) != text.size()) {
    throw Error("CSV: {}", csv_strerror(csv_error(&parser)));
  }
  csv_fini(&parser, Table::AddCell, Table::EndRow, &table);
  return std::move(table.rows);
}

std::string WriteCsvRow(const CsvRow& cells, std::string_view delimiter, std::string_view lineEnd) {
  std::string line;
  for (const std::string& cell : cells) {
    if (!line.empty()) line += delimiter;
    std::string quoted(cell.size() * 2 + 2, '\0');
    quoted.resize(csv_write(quoted.data(), quoted.size(), cell.data(), cell.size()));
    line += quoted;
  }
  return line += lineEnd;
}

}  // namespace veltora
