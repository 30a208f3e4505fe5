// Points of interest written as CSV, with a header row. Rows written back must read as the same rows.
#include "engine/formats/csv.h"
#include "fuzz_support.h"

using namespace veltora;

VELTORA_FUZZ_TARGET(csv) {
  for (const char delimiter : {',', ';'}) {
    const std::vector<CsvRow> rows = ParseCsv(text, delimiter);
    std::string written;
    for (const CsvRow& row : rows) written += WriteCsvRow(row, std::string_view(&delimiter, 1));
    if (ParseCsv(written, delimiter) != rows) throw Error("Rows that were written do not read back the same");
  }
}
