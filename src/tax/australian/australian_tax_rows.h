// The cached rows of Australian sales tax: an order's tax registration
// (ophdaus.m), an order line's taxable value (opdtaus.m) and a product's tax
// basis (stockaus.m). Each routine keeps the last row read or set for the run.
#pragma once

#include <cstddef>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/stock/rows/stock_table.h"

inline constexpr int ophdaus_file = 570;
inline constexpr const char* ophdaus_table = "ophdaus.m";
inline constexpr int opdtaus_file = 571;
inline constexpr const char* opdtaus_table = "opdtaus.m";
inline constexpr int stockaus_file = 572;
inline constexpr const char* stockaus_table = "stockaus.m";

#pragma pack(push, 1)
struct ophdaus_rec {
  char order_no[11];      // key
  char unused_11[1];
  char registration[17];  // tax registration
};
struct opdtaus_rec {
  char line_key[15];      // key: order number and line number
  char unused_15[1];
  double taxable_value;
};
struct stockaus_rec {
  char stock_key[23];     // key: warehouse and product "%-2.2s%-20.20s"
  char unused_23[1];
  char tax_basis[6];      // "S", "C" or "W", optionally a signed percentage
};
#pragma pack(pop)
static_assert(sizeof(ophdaus_rec) == 29);
static_assert(offsetof(ophdaus_rec, registration) == 12);
static_assert(sizeof(opdtaus_rec) == 24);
static_assert(offsetof(opdtaus_rec, taxable_value) == 16);
static_assert(sizeof(stockaus_rec) == 30);
static_assert(offsetof(stockaus_rec, tax_basis) == 24);

// Returns when the table's handle is open, or when the company keeps no such
// table (opening it answered "missing", the status code holding that
// answer); a table that cannot be opened for any other reason ends the run,
// naming it, rather than lose its rows unseen.
void aus_table_opened_or_stop(int handle, const char* table);

// Modes of the cached-row routines.
namespace aus_row {
inline constexpr int get = 0;      // the cached value of the key (loaded)
inline constexpr int set = 1;      // sets the cached value
inline constexpr int bind = 2;     // binds the screen field to the cached value
inline constexpr int write = 3;    // writes the cache as a new row of the key
inline constexpr int rewrite = 4;  // rewrites the row, or writes it new
inline constexpr int erase = 5;    // deletes the row
}  // namespace aus_row

// The order's tax registration; mode 1 sets it to value (16 characters at
// most), mode 2 binds the field (field number, name) to it. Every call also
// keeps the header (aus_header_copy). The cached registration.
const char* aus_header_reg(const ophead_rec* header, int mode, const char* value, int field,
                           const char* field_name);
// The line's taxable value; mode 1 sets it to value. The cached value.
double aus_line_tax_amount(const opdet_rec* line, int mode, double value);
// The product's tax basis; mode 1 sets it to value, mode 2 binds the field
// "tax_basis" (field number) to it. The cached basis.
const char* aus_stock_tax_basis(const stock_rec* stock, int mode, const char* value, int field);

// The taxable value row of a line as the line is stored (mode 3 new, 4
// rewritten) or deleted (mode 5); nothing without the Australian tax, and a
// comment line keeps no row.
void aus_line_tax_row(const opdet_rec* line, int mode);
