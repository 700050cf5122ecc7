// The works-order cost header and cost lines: which bill and route an order
// was built from, and the cost of each bill line per letter ("M" the bill
// used, "S" the item's own bill, "A" the alternative; "W" one works-order
// line). Everything is written inside the caller's transaction.
#pragma once

#include <string>

#include "src/discounts/bundles/bundle_tables.h"
#include "src/mrp/bmwod_table.h"
#include "src/mrp/bmmat_table.h"
#include "src/mrp/works_orders/wo_cost_tables.h"
#include "src/release/works_order_header.h"
#include "src/stock/rows/stock_table.h"

// The cost-line group of a stock row by the first letter of "STCOSTTYPE"
// ("E", "S", else current cost): material, labour, overhead, subcontract.
void line_cost_from_stock(char cost_type, const stock_rec& stock, double* group);
// The group of a works-order line from a stock row by the same letter: its
// unit cost (a total) and the three elements, all in the "E" cost.
void wod_cost_from_stock(char cost_type, const stock_rec& stock, double* group);
// The cost-line group of a service row: its cost less the three elements,
// then the elements.
void line_cost_from_material(const bmmat_rec& material, double* group);

// A "YES"/"NO" system key read on the first call only: -1 for "YES", else 0.
// The answer and the done flag are the caller's, held for its run.
int syskey_yes_once(const char* name, int* answer, int* done);

// Writes one cost line keyed (order, number, letter) from the bill line with
// the unit cost group; the quantity per is the line's times the multiplier
// when that is above 0. The write's status.
int wo_cost_line_add(int lines_handle, char letter, const char* order_number, const bmassd_rec& bill_line,
                     const double* group, int number, double multiplier);

// Re-keys every cost line of the order to the letter. An order without cost
// lines has nothing to re-key. 0, or the storage failure met (a line whose
// new key is taken is left as it was).
int wo_cost_lines_finish(int lines_handle, char letter, const char* order_number);

// Keeps the "W" cost line of a works-order line: its unit, issued quantity,
// the required quantity for the order quantity given (the line's own when
// it requires nothing), the line's third cost group and the group's costs
// for the required and the issued quantity. 0, or a storage failure.
int wo_cost_line_issue_update(int lines_handle, const bmwod_rec& line, double quantity);

// Every cost line of the order requantified for the order quantity: the
// required and scrap quantities, the "M" costs, the "S" costs for kinds "S"
// and "L" and the "A" costs for kinds "A" and "M" (zero otherwise).
// 0, or a storage failure.
int wo_cost_lines_requantify(int lines_handle, const char* order_number, double quantity, char kind);

// Reads the cost line of the 15-character key with lock, waiting a bounded
// while on another user's hold: 1 found, 0 missing, or the storage failure
// (-8 still held).
int wo_cost_line_read_locked(int lines_handle, const std::string& line_key, bmwocstln_rec* row);

// The cost lines of the bill used (the lines of bmassd.m under its key):
// "M" when a reference is given, "S" without reference 1, "A" without
// reference 2, phantoms exploded in place (bmexpl). For kind "L" with a
// reference 2 a second pass writes "A" lines of that bill (in the
// alternative tables with the flag) under a numbering of their own.
// 0, or a storage failure.
int wo_cost_lines_create(const bmwoh_rec& order, const char* bom_used, const char* bom_ref1, const char* bom_ref2,
                         int alternative, int superseded, char kind);

// Writes the order's cost header: the bill and route kinds ("N" when none)
// and their references (warehouse and product, the second only for kinds "A"
// and "M"); an existing header is updated. With cost lines installed, the
// bill used is walked into "M" lines when a reference is given, "S" lines
// without reference 1 and "A" lines without reference 2, phantoms exploded
// in place. Nothing without cost lines or alternative bills installed.
// 0, or a storage failure.
int wo_cost_create(char bom_kind, const char* bom_ref2, const char* bom_ref1, char route_kind,
                   const char* route_ref2, const char* route_ref1, const bmwoh_rec& order, const char* bom_used,
                   int alternative, int superseded);
