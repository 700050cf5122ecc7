// Adding a line to a purchase requisition raised by MRP: the product's
// data, its VAT code (the matrix's for the supplier and the product), its
// quantity in stock and purchase units, its prices (from a purchase
// schedule line when one applies, otherwise the caller's), its values, the
// schedule's limits and totals, and the header's total.
#pragma once

#include "src/mrp/purchasing/contract_tables.h"
#include "src/mrp/purchasing/schedule_limits.h"
#include "src/mrp/requisitions/requisition_header.h"
#include "src/purchasing/requisition_tables.h"
#include "src/stock/rows/stock_table.h"

// The requisition tables of an MRP raise (instance of the file layer).
inline constexpr int pq_instance = 2;

// The schedule records a line is called off against, and which apply.
struct pq_schedule_rows {
  posched_rec* header = nullptr;
  poschedb_rec* brk = nullptr;
  poschedd_rec* line = nullptr;
  int flags = 0;
};

// What one line is made of.
struct pq_line_request {
  char mode = 'M';                // "M" the unattended MRP run, any other letter attended
  const char* stock_key = "";     // "%-2.2s%-20.20s" warehouse and product
  double quantity = 0;            // wanted, in stock units
  long delivery_day = 0;          // mode "M"; attended: today + the product's lead time
  double currency_price = 0;      // per stock unit, the requisition's currency
  double base_price = 0;          // per stock unit, the local currency
  int multi_unit = 0;             // POMULTUNIT: -1 buy unit, 1 multiple units, 0 off
  bool nl_category = false;       // PONLCAT: the class from the purchasing analysis
  bool commitment = false;        // code the line for its purchase commitment
  bool show_progress = false;     // the line number in "detail" of the progress form "tickover"
  pq_conversion_rates rates;      // the caller's conversion (DA0659)
  pq_schedule_rows schedule;
};

// Writes the next line of the requisition, adds its value to the header's
// total and moves its earliest delivery day (the header is not rewritten).
// Attended, the wanted quantity is first rounded by the product's batch
// rule; a batch code it does not know refuses the line with
// pq_code::bad_batch_code (nothing written, nothing asked: the caller
// tells "bad_stock_batch" after its rollback). With DA0659 the line is valued (and its commitment coded) through
// the conversion from the base currency at the caller's rates, as of its
// delivery day; the run's conversion is left as it was.
// Copies of the line and of the stock row go to the caller. 0, -6 when the
// stock row is missing (in either mode: the caller reports it once its
// transaction is undone), or the code of a schedule limit (nothing written);
// -2 when the line or its commitment could not be written, or the
// supplier's row (for the line's VAT code) could not be read (the caller's
// transaction is then marked failed).
int pq_line_create(poreq_rec* header, const pq_line_request& request, poreqd_rec* line, stock_rec* stock);
// The number after the requisition's highest line number (1 for none); a
// failed table gives a negative status.
int pq_next_line_no(const char* requisition_number);
