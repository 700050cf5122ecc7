// The stock context of an order line: the stock row of the line's warehouse
// and product with the working fields the stock routines of the order-input
// library share.
#pragma once

#include <cstdint>

#include "src/cyclor/oi/lines/line_amounts.h"
#include "src/stock/rows/stock_table.h"

struct stock_context {
  stock_rec row;               // the stock row (1734 bytes)
  std::int32_t no_update;      // non-zero: the line has no stock row to update
  std::int32_t line_kind;      // line_kind bits below
  char key[23];                // warehouse and product of the row held
  double unit_check[2];        // filled by the line's unit check
  // Kept by the price steps: the line's amounts as the price check left
  // them (F1 of the price entry puts them back) and as the values step
  // showed them (F1 of the value entry puts them back).
  line_amounts price_check_amounts;
  line_amounts show_values_amounts;
  std::int32_t details_prepared;  // 1: the details form is prepared for this row
  double free_qty;             // free quantity of the row for the line
  // The line is valued and taxed on its allocated quantity and never
  // back-ordered by the free-stock test.
  std::int32_t on_allocated;
  double reservations[2];      // project reservation and reservation of the row
  std::int32_t short_line;     // -1: the line is to be back-ordered (the short-line test)
  std::int32_t return_field;   // the details form's field to resume at after a refused check
};

namespace line_kind {
constexpr std::int32_t copy_decimals = 0x01;  // the line's decimals go into the row
constexpr std::int32_t stock_line = 0x02;
constexpr std::int32_t not_totalled = 0x04;   // the line adds nothing to the totals
}  // namespace line_kind

// "S" and the line key ("%-10.10s%4d"), naming the line's queue allocations.
struct allocation_reference {
  char text[16];
};
