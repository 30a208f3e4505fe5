// Points of interest written as CSV, with a header row. Rows written back must read as the same rows.
#include "engine/formats/csv.h"
#include "fuzz_support.h"

using namespace veltora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char delimiter : {',', ';'}) {
    const std::vector<CsvRow> rows = ParseCsv(fuzz::Text(data, size), delimiter);
    std::string written;
    for (const CsvRow& row : rows) written += WriteCsvRow(row, std::string_view(&delimiter, 1));
    if (ParseCsv(written, delimiter) != rows) throw Error("Rows that were written do not read back the same");
  }
  return 0;
}
