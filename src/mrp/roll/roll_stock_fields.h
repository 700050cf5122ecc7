// Fields of the product's stock row that the stock roll reads by offset.
#pragma once

#include <cstddef>

#include "src/mrp/roll/roll_tables.h"
#include "src/stock/rows/stock_table.h"

namespace roll_stock {
// Byte positions inside stock_rec, with accessors that copy a double or one character at such a
// position. Positions follow the record's layout, so a change there has to be matched here;
// on_hand at 618 runs for eight bytes up to allocated at 626.
constexpr std::size_t mrp_safety_letter = 500;
constexpr std::size_t bulk_issue = 528;
constexpr std::size_t first_supplier = 592;
constexpr std::size_t second_supplier = 604;
constexpr std::size_t on_hand = 618;
constexpr std::size_t allocated = 626;
constexpr std::size_t due_in = 650;
constexpr std::size_t lead_time = 706;
constexpr std::size_t reorder_level = 714;
constexpr std::size_t safety_level = 1178;
constexpr std::size_t uninspected = 1282;
constexpr std::size_t safe_time = 1394;
constexpr std::size_t reorder_time = 1410;
constexpr std::size_t inspection_percentage = 1514;
constexpr std::size_t mrp_flag = 1578;

inline double number(const stock_rec& stock, std::size_t offset) { return roll_double(&stock, offset); }
// Copies bytes instead of assigning through a double pointer, because positions such as 618 are
// not multiples of eight. The position must leave room for a whole double inside the record.
inline void set_number(stock_rec& stock, std::size_t offset, double value) {
  std::memcpy(reinterpret_cast<char*>(&stock) + offset, &value, sizeof value);
}
inline char letter(const stock_rec& stock, std::size_t offset) {
  return reinterpret_cast<const char*>(&stock)[offset];
}
}  // namespace roll_stock
