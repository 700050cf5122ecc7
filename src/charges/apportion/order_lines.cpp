// An order's lines for the apportionment: reading them, their quantities,
// the order's totals and the order-level charges that reach each line.
#include <cstdio>
#include <cstring>
#include <string>

#include "src/charges/apportion/order_apportionment.h"
#include "src/charges/apportion/apportion_support.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/repository/charge_repository.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/access/row_access.h"

namespace {

constexpr int line_instance = 3;  // apart from the callers' own reads of the lines

// A line with an empty status is treated as allocated, so cg_line_quantities gives its ordered
// quantity.
bool allocated(const opdet_rec& line) {
  return line.order_line_status[0] == opdet_line_status::allocated || line.order_line_status[0] == '\0';
}

}  // namespace

LinkedList* CGCreateOrderChargeList() {
  // The second key is the last four characters of the first: the scheme after the 14 of the line
  // key.
  return cg_create_list(sizeof(cg_order_charge_rec), 'D', {{0, 18}, {14, 4}});
}

LinkedList* CGCreateApportionmentList() { return cg_create_list(sizeof(cg_apportion_rec), 'U', {{0, 4}}); }

bool cg_each_order_line(const char* order_no, const std::function<bool(const opdet_rec&)>& visit) {
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", order_no);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", order);
  // Stepped back over a row of the order's number itself (there is none
  // before the table's first row), so that the next read returns it.
  const bool found = FileFindKey(opdet_file, line_instance, "D", 1, key);
  // Finding no such key, or no row before it, is normal; only a failed read ends here.
  if ((!found && cg_read_failed()) || (found && !FileFindKey(opdet_file, line_instance, "P", 1, key) && cg_read_failed())) {
    cg_report_failed_read(opdet_file);
    return false;
  }
  opdet_rec line;
  while (FileRead(opdet_file, line_instance, "N", 1, key, 0, &line, 0)) {
    // The first row of another order ends the scan, which still counts as a success, as does a
    // visit that answers false.
    if (std::strncmp(line.order_no, order, sizeof line.order_no) != 0) return true;
    if (!visit(line)) return true;
  }
  // The loop also ends at the end of the table, so a failure is told apart here. Lines visited
  // before it have already had their effect on the caller's totals and lists.
  if (!cg_read_failed()) return true;
  cg_report_failed_read(opdet_file);
  return false;
}

void cg_line_quantities(const opdet_rec& line, char order_status, double* quantity, double* selling_quantity) {
  // The order's status comes first, so on a status "7" order a line with nothing despatched gives
  // 0. Otherwise, with 10 ordered and 4 allocated, a line past the allocated status gives 4 and
  // one still at it gives 10.
  if (order_status == '7' || order_status == '8') {
    *quantity = line.qty_despatched;
    *selling_quantity = line.unit_qty_despatched;
  } else if (!allocated(line) && line.qty_allocated > 0) {
    *quantity = line.qty_allocated;
    *selling_quantity = line.unit_qty_allocated;
  } else {
    *quantity = line.qty_ordered;
    *selling_quantity = line.unit_qty_ordered;
  }
}

// Adds to the totals without resetting them, so the caller must zero them first, as
// CGOrderChargeSetUp does.
void CGOrderLineTotals(const char* order_no, LinkedList* order_charges, double* order_total, double* goods_total) {
  cg_each_order_line(order_no, [&](const opdet_rec& line) {
    const double value = line_value_for_total(&line, line.value);
    *order_total += value;
    if (line.line_type[0] != opdet_line_type::service) *goods_total += value;
    CGLineOrderCharges(&line, order_charges);
    return true;
  });
}

void CGLineOrderCharges(const opdet_rec* line, LinkedList* order_charges) {
  char prefix[cg_repos_prefix_length + 1];
  std::snprintf(prefix, sizeof prefix, "Y%-4.4s%-5.5s%.10s", "DISC", "OPORD", line->order_no);
  double quantity = 0, unused = 0;
  // A despatched quantity wins whatever the order's status. The blank status passed otherwise
  // skips the despatched case there and leaves the choice between allocated and ordered.
  if (line->qty_despatched > 0)
    quantity = line->qty_despatched;
  else
    cg_line_quantities(*line, ' ', &quantity, &unused);
  cgrepos_rec row;
  for (int first = 1; CGRepReadNextByPrefix(cgrepos_scan_instance, prefix, &row, &first);) {
    if (row.lineord[0] != 'O') break;
    const char* scheme = CGExtractChargeScheme(row.repos_key3, -1);
    cg_order_charge_rec record{};
    std::snprintf(record.key, sizeof record.key, "%-14.14s%-4.4s", line->order_no, scheme);
    record.gross = quantity * line->list_price;
    record.value = line->value;
    // A scheme without rows in opheadsc.m reaches the line unconditionally; one with rows needs a
    // row for this line.
    if (!cg_scheme_has_lines(scheme) || cg_scheme_line_exists(scheme, line->order_no))
      list_write(order_charges, &record);
  }
}
