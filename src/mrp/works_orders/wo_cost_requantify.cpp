// Cost lines kept in step with the works order: the "W" line of a
// works-order line at each issue, and every line for a new order quantity.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/status.h"
#include "src/pricing/units/quantity_rounding.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/works_orders/wo_cost_lines.h"
#include "src/mrp/works_orders/wo_create_run.h"

namespace {

// Recomputes the quantities and costs stored on a works order's cost lines from their per-unit
// figures. One entry point creates or refreshes the "W" line of a single works-order line; the
// other walks an order's rows in key order. Both read the row under a lock with the same helper,
// multiply the four-part unit cost by the rounded quantity, and release the lock after rewriting.
int requantify_decimals(char digit) { return digit >= '0' && digit <= '9' ? digit - '0' : 0; }

// The groups are fields of a packed row: read and written as bytes.
void requantify_costs(const double* group, double quantity, double* costs) {
  // Each part is rounded on its own, so the four can differ slightly in sum from a rounded total.
  for (int i = 0; i < kCostGroup; ++i)
    store_unaligned(costs + i, round_company_curr(load_unaligned(group + i) * quantity));
}

}  // namespace

// Returns 1 with the row locked, which the caller must unlock, 0 when there is no such row, else
// the failing status.
int wo_cost_line_read_locked(int lines_handle, const std::string& line_key, bmwocstln_rec* row) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", line_key.c_str());
  LockWait wait("works-order cost line " + line_key);
  int status;
  while ((status = ARead(lines_handle, readmode::exact, key, 1, lockflag::lock, row, sizeof *row)) == -8 &&
         wait.again()) {
  }
  if (status >= 0) return 1;
  return dbstatus::no_row(status) ? 0 : status;
}

int wo_cost_line_issue_update(int lines_handle, const bmwod_rec& line, double quantity) {
  const std::string key = std::string(reinterpret_cast<const char*>(&line), 14) + "W";
  bmwocstln_rec row{};
  const int found = wo_cost_line_read_locked(lines_handle, key, &row);
  if (found < 0) return found;
  // Only a new row takes its scrap percentage, quantity per and decimals from the works-order
  // line; an existing row keeps its stored ones.
  if (found == 0) {
    row = bmwocstln_rec{};
    std::memcpy(row.key, key.data(), 15);
    std::snprintf(row.component, sizeof row.component, "%.22s", wo_at(&line, 18));
    row.kind[0] = line.line_type;
    row.scrap_percentage = wo_double(&line, 208);
    row.scrap_quantity = wo_double(&line, 224);
    row.quantity_per = wo_double(&line, 200);
    row.decimals[0] = line.decimals[0];
  }
  std::snprintf(row.unit, sizeof row.unit, "%.10s", wo_at(&line, 84));
  row.quantity_issued = line.quantity_issued;
  // With 2 per unit, 50 units and 5% scrap, 100 are required and 5 are scrap; a line requiring
  // nothing stays at zero.
  if (line.quantity_required != 0) {
    row.quantity_required = vemoround(wo_double(&line, 200) * quantity, requantify_decimals(line.decimals[0]), 0);
    row.scrap_quantity =
        vemoround(row.quantity_required * row.scrap_percentage / 100, requantify_decimals(row.decimals[0]), 0);
  } else {
    row.quantity_required = line.quantity_required;
    row.scrap_quantity = wo_double(&line, 224);
  }
  // The line's third cost group, its first amount a total: the material is
  // what the three elements leave.
  for (int i = 0; i < kCostGroup; ++i) row.unit_cost[i] = wo_double(&line, 296 + 8 * i);
  // A group of 10, 2, 1, 3 leaves 4 for material. This must precede the multiplications, or the
  // elements would be counted twice.
  row.unit_cost[0] = cost_material_part(row.unit_cost);
  requantify_costs(row.unit_cost, row.quantity_required, row.w_required_costs);
  requantify_costs(row.unit_cost, row.quantity_issued, row.w_issued_costs);
  const int status = found == 1 ? ARewrite(lines_handle, &row, sizeof row, 0) : AWrite(lines_handle, &row, sizeof row, 0);
  if (found == 1) dbi_unlock(lines_handle, 0);
  return status < 0 ? status : 0;
}

int wo_cost_lines_requantify(int lines_handle, const char* order_number, double quantity, char kind) {
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_number);
  char key[121] = {};
  // Line number 000 with a blank letter sorts ahead of the order's numbered lines, so the walk
  // starts at its first.
  std::snprintf(key, sizeof key, "%s0000 ", order);
  bmwocstln_rec row;
  for (;;) {
    int read = ARead(lines_handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row);
    // The start key is normally not on file, so a missing row still leads to the next read.
    if (read >= 0 || read == dbstatus::missing)
      read = ARead(lines_handle, readmode::next, key, 1, lockflag::none, &row, sizeof row);
    if (read < 0) return dbstatus::no_row(read) ? 0 : read;
    if (std::memcmp(row.key, order, 10) != 0) return 0;
    const std::string line_key(row.key, 15);
    // The walk reads without a lock; reading again under one makes the rewrite start from current
    // values.
    const int found = wo_cost_line_read_locked(lines_handle, line_key, &row);
    if (found < 0) return found;
    const int decimals = requantify_decimals(row.decimals[0]);
    row.quantity_required = vemoround(row.quantity_per * quantity, decimals, 0);
    row.scrap_quantity = vemoround(row.quantity_required * row.scrap_percentage / 100, decimals, 0);
    const double none[kCostGroup] = {0, 0, 0, 0};
    const char letter = line_key[14];
    if (letter == 'M') requantify_costs(row.unit_cost, row.quantity_required, row.m_costs);
    // Kinds "S" and "L" fill only the S costs, "A" and "M" only the A costs; a line of the other
    // letter is zeroed.
    if (letter == 'S')
      requantify_costs(kind == 'S' || kind == 'L' ? row.unit_cost : none, row.quantity_required, row.s_costs);
    if (letter == 'A')
      requantify_costs(kind == 'A' || kind == 'M' ? row.unit_cost : none, row.quantity_required, row.a_costs);
    const int status = ARewrite(lines_handle, &row, sizeof row, 0);
    // Unlocking comes before the status test, so a failed rewrite does not leave the row held.
    dbi_unlock(lines_handle, 0);
    if (status < 0) return status;
    std::memset(key, 0, sizeof key);
    std::memcpy(key, line_key.data(), 15);
  }
}
