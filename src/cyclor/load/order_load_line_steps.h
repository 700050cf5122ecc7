// The steps the order load's line routines share: checking the numbers of a
// work-file line, prices, derived fields, the project check, the write and
// the customer's order balance. Each step works on the load's run state.
#pragma once

#include <string>

#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/load/order_load_state.h"
#include "src/stock/rows/stock_table.h"

// A refusal's text, made with one of the load's error formats.
std::string load_error_text(const char* format, const char* a, const char* b = "", const char* c = "",
                            const char* d = "");

// The tables the order's steps read and update. Each is opened at its first
// use and kept open for the run (the run's end closes every table): opening
// and closing them for every line would cost far more than the line's own
// work. system is sysdir.m, open for update (the order number series);
// settlement is cesett.m, the settlement categories of "CEFILESDD".
enum class load_table { stock, customers, services, categories, system, settlement };
// The table's handle, or the open's failure: -2 (dbstatus::missing) for a
// table the company does not have, found so once a run; any other failure
// is tried again at the next call.
int load_line_table(const order_load_state& r, load_table which);

// The order is in a currency of its own (the customer's), not the local one.
bool foreign_currency(const order_load_state& r);

// An amount of the base currency in the order currency (unchanged for a
// customer in the local currency), rounded to the order's value decimals.
double load_in_order_currency(const order_load_state& r, double amount);
// An amount of the order currency in the base currency, by the order's rate
// (with DA0659 through its conversion record), unrounded.
double load_in_base_currency(const order_load_state& r, double amount);

// The checked numbers of a work-file line: quantity (not zero), unit cost
// (not below zero) and net price, each read with numchk.
struct load_line_numbers_rec {
  double quantity = 0;
  double cost = 0;
  bool cost_given = false;   // given and not zero
  double net_price = 0;
  bool price_given = false;  // blank: the system prices the line
};
// 1 when all three pass; else the refusal is reported and 0 returned.
int load_line_numbers(order_load_state& r, const std::string& code, load_line_numbers_rec& out);

// Prices of a line: with keep_work_prices the work file's net price, list
// price and discount; otherwise the item's own price, in the order's
// currency, as list and net price without discount.
void load_line_prices(order_load_state& r, opdet_rec& line, const load_line_numbers_rec& numbers,
                      bool keep_work_prices, double item_price);

// A text blank-padded or cut to the width; a text of blanks only.
std::string load_padded(const std::string& text, int width);
bool load_blank(std::string_view text);

// Copies list price, net price and discount into the unit-of-sale and the
// price-search copies.
void set_other_prices(opdet_rec& line);

// Conversion, decimals, quantity and price copies, value (added to the
// order total), margin, VAT code and nominal codes of a line. The item's
// quantity decimals text and tax class come from its stock or service row.
void detail_fields(order_load_state& r, opdet_rec& line, const char* item_decimals_text, int item_decimals,
                   const char* item_tax_class);

// The line's analysis codes: the item's own, each blank one the header's
// transaction code; the customer's three analysis codes.
void load_analysis_codes(order_load_state& r, opdet_rec& line, const char* a, const char* b, const char* c);

// Prices the line by the price search (prices of the unit given, for the
// stock row when there is one) after copying its prices.
void load_price_search(order_load_state& r, opdet_rec& line, char* stock_unit, stock_rec* stock, int qty_decimals);

// The line's value and tax by the order's value decimals.
void load_line_value_tax(order_load_state& r, opdet_rec& line);

// Writes a service or stock line with its extension record, and its history row.
void load_write_line(order_load_state& r, opdet_rec& line);

// With "PR_INSTAL": the line's project and revenue codes checked for posting
// in the sales period; on acceptance its project row is written. False (the
// error printed and counted) when the line must not be written.
bool ValidProjectRev(order_load_state& r, const opdet_rec& line);
// The check called as the local subroutine it is.
bool load_project_accepted(order_load_state& r, const opdet_rec& line);

// The history row of a written line, when project costing follows lines;
// one that cannot be written fails the order's transaction.
void load_line_history(const opdet_rec& line);

// Counts a loaded line's value towards the customer's order balance, which
// the order's end writes once (load_customer_balance).
void load_balance_line(order_load_state& r, const opdet_rec& line);
// Raises (lowers, for a credit note) the customer's order balance by the
// values of the order's loaded lines, in one rewrite inside the order's
// transaction, before the credit check reads it; a customer that cannot be
// locked is reported, not counted.
void load_customer_balance(order_load_state& r);
