#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltora {

using CsvRow = std::vector<std::string>;

/// Cells may be enclosed in double quotes, inside which a doubled quote stands for one and line ends are kept.
/// Blanks belong to their cell. Empty lines and a byte-order mark are skipped; a stray quote is read as text.
std::vector<CsvRow> ParseCsv(std::string_view text, char delimiter = ',');

/// One row with every cell enclosed in double quotes.
std::string WriteCsvRow(const CsvRow& cells, std::string_view delimiter = ",", std::string_view lineEnd = "\n");

}  // namespace veltora
