// The costing explosion of a bill: an assembly's lines walked through its
// phantom sub-assemblies (the line version valid on the day each level is
// needed), each component valued by the stock cost type, and the values
// either summed or written as cost lines. It never allocates stock nor
// writes works-order lines: a works order's lines come from its creation.
#pragma once

#include "src/discounts/bundles/bundle_tables.h"
#include "src/mrp/works_orders/wo_cost_tables.h"
#include "src/release/works_order_header.h"
#include "src/stock/rows/stock_table.h"

// What a valuation sums: the unit cost groups times the required
// quantities (total, labour, overhead, subcontract, each rounded to
// "STVALDEC"), the phantom level reached, the lines valued, their value and
// weight.
struct expl_total {
  double group[kCostGroup];
  int level;
  int lines;
  double value;
  double weight;
};

namespace bmexpl_mode {
inline constexpr int value = 0;         // sum into the total
inline constexpr int cost_lines = 1;    // "M", "S", "A" lines by the references
inline constexpr int second_pass = 2;   // "A" lines of a second bill
}  // namespace bmexpl_mode

// Explodes the assembly (22 characters) for the order quantity (times the
// multiplier, the quantity per of the phantoms above) needed on the due day:
// the assembly's own lead time (its stock row) is counted back first, and
// each phantom's lead-time text before its own lines ("BMLEADTIME"), in
// working days under calendar control. Phantoms deeper than "BMLEVELS" are
// shown ("maxlevels_exceeded") and left out. In the cost-line modes the
// line numbers are the order's cost-line counters (wo_cost_line_counter).
// 0, kWoNoValidLine when no version of a line is valid on its day, or a
// storage failure.
int bmexpl(const char* assembly_key, const bmwoh_rec& order, double quantity, double multiplier, long due_day,
           expl_total* total, bool alternative, int mode, const char* ref1, const char* ref2, char kind);

// The two numberings of an order's cost lines: pass 1 for the lines of the
// bill used, pass 2 for a second bill's; wo_cost_create starts both at 0.
int& wo_cost_line_counter(int pass);
// The most lines one numbering of a works order holds, of its lines or of
// its cost lines: the number has three digits in the key.
inline constexpr int wo_line_number_most = 999;
// The next number of the numbering, or 0 once it holds its most: the
// order's cost lines stop there, and "no_more_room" is told the first time
// (at a terminal, once the transaction has ended).
int wo_cost_line_next(int pass, const char* order_number);

// With "BMMULTUNIT" a product line's quantity per in the stock unit of its
// component: -1 when the line is (or now is) in the stock unit, its unit,
// decimals and quantity per then the stock's; 0 when it stays as it was (no
// multiple units, not a product, or a unit not known: shown).
int bom_line_unit_convert(bmassd_rec* line, const stock_rec& stock);
