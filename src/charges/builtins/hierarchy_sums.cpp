// The built-in functions over an order's lines in a product hierarchy: their
// quantity in a unit, and their value net of the order-level charges of the
// schemes before the one in progress.
#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/globals/globals.h"
#include "src/charges/apportion/apportion_support.h"
#include "src/charges/apportion/order_apportionment.h"
#include "src/charges/builtins/builtin_functions.h"
#include "src/charges/builtins/function_support.h"
#include "src/charges/calculation_state.h"
#include "src/charges/engine_support.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/solvers/token_solvers.h"
#include "src/common/system_log.h"
#include "src/datafile/access/told_after.h"
#include "src/cyclor/rows/order_line.h"

namespace {

// The system-log entry of a line whose quantity has no conversion into the
// unit; the first of a calculation is also shown to an operator present.
void log_not_converted(const opdet_rec& line, const char* unit) {
  char first[128], second[128];
  std::snprintf(first, sizeof first, "%7.7s %10.10s %9.9s %2.2s %7.7s %20.20s", cg_message("c_invoice").c_str(),
                line.order_no, cg_message("lp_warehouse").c_str(), line.warehouse, cg_message("c_product").c_str(),
                line.product);
  std::snprintf(second, sizeof second, "%11.11s %4.4s %35.35s %6.6s %2.2s %6.6s", cg_message("line_number").c_str(),
                line.lineno, cg_message("no_unit_conv").c_str(), line.unit, "->", unit);
  syslog_entry(first, second, nullptr);
  if (!cg_unit_warning) return;
  cg_unit_warning = 0;
  if (!run_attended()) return;
  // A calculation for a document being stored tells it once the document's
  // transaction has ended.
  ScopedApp app("ce", "ce_charge_calc");
  tell_after_transaction("missing_unit_conv", 0);
}

// The value of the order's lines in the hierarchy whose ordered quantity
// converts into the unit, each less its share of the order-level charges
// of the schemes before the one in progress; none when the order's charges
// could not be set up (a failed table, reported: the caller's error).
double hierarchy_order_value(const char* order_no, const char* unit, const char* hierarchy) {
  LinkedList* apportionment = CGCreateApportionmentList();
  LinkedList* order_charges = CGCreateOrderChargeList();
  char status[2] = " ";
  double order_total = 0, goods_total = 0;
  const bool set_up =
      CGOrderChargeSetUp(apportionment, order_charges, unit, hierarchy, order_no, status, &order_total, &goods_total);
  double sum = 0;
  const auto add_line = [&](const opdet_rec& line) {
    double unused = 0;
    if (!cg_line_in_hierarchy(line, hierarchy) || !Templateconvunit(line.unit, unit, "", line.unit_qty_ordered, &unused))
      return true;
    opdet_rec copy = line;
    sum += line.value - CGApportionOrderCharges(cgglob.RepositoryList, apportionment, order_charges, status, &copy, 0,
                                                1, order_total, goods_total);
    return true;
  };
  if (set_up) cg_each_order_line(order_no, add_line);
  cg_free_list(apportionment);
  cg_free_list(order_charges);
  return sum;
}

}  // namespace

TokenValue CGHierSumQty(LinkedList* parameters) {
  static TokenValue slots[3] = {{tvtype::text, {}}, {tvtype::text, {}}, {tvtype::text, {}}};
  TokenValue result{};
  if (!cg_start_call("CGHierSumQty", 3, slots, parameters, &result)) return result;
  const std::string unit = cg_slot_text(slots[1]);
  const auto not_converted = [&unit](const opdet_rec& line) { log_not_converted(line, unit.c_str()); };
  return cg_value_unless_read_failed([&] {
    return cg_sum_value(
        cg_hierarchy_quantity(unit.c_str(), cg_slot_text(slots[2]), cg_slot_text(slots[0]), nullptr, not_converted));
  });
}

TokenValue CGHierSumOrdVal(LinkedList* parameters) {
  static TokenValue slots[3] = {{tvtype::text, {}}, {tvtype::text, {}}, {tvtype::text, {}}};
  TokenValue result{};
  if (!cg_start_call("CGHierSumOrdVal", 3, slots, parameters, &result)) return result;
  return cg_value_unless_read_failed([] {
    return cg_sum_value(hierarchy_order_value(cg_slot_text(slots[0]), cg_slot_text(slots[1]), cg_slot_text(slots[2])));
  });
}
