#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace common {

// How the cells of a grid column are compared.
enum class CellType { Number, DateTime, Time, Text };

// Numbers when every non-empty cell reads as a number ("12", "-3,5", "1e3"); otherwise
// date-times when every one reads as a date, a time or a date and a time; otherwise times;
// otherwise text. Empty cells read as nothing and take no part in the choice.
CellType detectCellType(std::span<const std::string> cells);

// The rows in their new order after sorting by one column: order[k] is the old row that
// ends up at row k. Text compares byte by byte in Windows-1252 with a to z taken as upper
// case; the other types by value, and a cell that does not read compares equal to any other.
// Equal cells keep their relative order in both directions; descending reverses every
// unequal comparison.
std::vector<std::size_t> sortedRowOrder(std::span<const std::string> cells, CellType type,
                                        bool descending);

}  // namespace common
