// The ranges of a planning-batch selection and the qualification of orders
// and lines against them.
#include "src/release/planning_export/planning_selection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/using_da.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Holds the rules of a batch selection: its starting values, the checks of the entered ranges, and
// the tests that orders and lines must pass. The two fault functions stop at the first fault and
// name the screen field to return to. The qualification tests work in two stages,
// order_header_selected for the order and order_line_selected for its lines, and both need the
// same ship_dates value so that the required-date range is tested in one of them. The plan row is
// looked up at the stage that matches the order's planning level.
void set_range(tplan_range& range, const char* from, const char* to) {
  std::snprintf(range.from, sizeof range.from, "%s", from);
  std::snprintf(range.to, sizeof range.to, "%s", to);
}

// A blank "to" is open-ended and cannot be a fault. The limits are compared as text, so "M" to "K"
// is refused, while "M" to "M" or to blank passes.
bool text_order_fault(const tplan_range& range, int width) {
  return !blank_text(range.to, width) && fit_text(range.from, width) > fit_text(range.to, width);
}

bool valid_status(const char* limit) {
  // The second character must be blank as well: "3" passes, but "12" is refused although it starts
  // with a valid digit.
  return blank_text(limit, 1) || (limit[0] >= '1' && limit[0] <= '6' && blank_text(limit + 1, 1));
}

bool valid_priority(const char* text) {
  // atoi gives 0 for blank or non-numeric text, so such a priority is refused; unlike the other
  // limits it cannot be left open.
  const int value = std::atoi(text);
  return value >= 1 && value <= 9;
}

bool date_in_range(const tplan_range& range, const char* date) {
  const long day = datchk(date);
  const long from = datchk(range.from), to = datchk(range.to);
  // A limit counts only when datchk gives a positive day. A date that yields 0 or less therefore
  // fails any set "from", but passes when only "to" is set.
  if (from > 0 && day < from) return false;
  if (to > 0 && day > to) return false;
  return true;
}

// The plan row of the key: exists with its zone and priority in range.
bool plan_in_range(const char* key_text, const tplan_selection& selection) {
  char key[121];
  // Padding to 14 characters gives an order key a blank line part, which addresses the plan of the
  // whole order.
  std::snprintf(key, sizeof key, "%-14.14s", key_text);
  opordtp_rec plan{};
  // Without a plan row the item does not qualify, even when the zone range is blank.
  if (!FileRead(opordtp_file, 1, "D", 1, key, 0, &plan, 0)) return false;
  if (!in_range(selection.zone, plan.plan_zone, 10)) return false;
  const tplan_range& priority = selection.priority;
  // Priorities are compared as numbers, and a blank limit is skipped.
  if (!blank_text(priority.from, 1) && plan.priority < std::atoi(priority.from)) return false;
  return blank_text(priority.to, 1) || plan.priority <= std::atoi(priority.to);
}

// One range to check, with the screen field and occurrence to report if it is the wrong way round.
struct TextRange {
  const tplan_range* range;
  const char* field;
  int occurrence;
  int width;
};

}  // namespace

void clear_selection(tplan_selection* selection) {
  *selection = tplan_selection{};
  set_range(selection->status, "1", "6");
  // The priorities need starting values because first_screen_fault refuses blank ones.
  set_range(selection->priority, "1", "9");
}

bool in_range(const tplan_range& range, const char* value, int width) {
  // Value and limits are brought to the same width before comparing, so differences in padding do
  // not matter. Both ends are included: "B" to "D" takes "D" but not "E".
  const std::string fitted = fit_text(value, width);
  if (!blank_text(range.from, width) && fitted < fit_text(range.from, width)) return false;
  if (!blank_text(range.to, width) && fitted > fit_text(range.to, width)) return false;
  return true;
}

range_fault first_screen_fault(const tplan_selection& s) {
  // The tables are split around the status and priority checks to fix which fault is reported
  // first. A status of "7" to "2" is reported as a reversed range, before its digits are checked.
  const TextRange before_status[] = {{&s.order, "order_no_from", 0, 10}, {&s.cust_order, "cust_order_from", 0, 20},
                                     {&s.status, "status_from", 0, 1}};
  for (const TextRange& r : before_status)
    if (text_order_fault(*r.range, r.width)) return {"start_after_end_rng", r.field, r.occurrence};
  if (!valid_status(s.status.from)) return {"status_in_1to6_range", "status_from", 0};
  if (!valid_status(s.status.to)) return {"status_in_1to6_range", "status_to", 0};
  const TextRange before_priority[] = {
      {&s.carrier, "carrier_from", 0, 10},  {&s.del_meth, "del_meth_from", 0, 10},
      {&s.region, "region_from", 0, 6},     {&s.territory, "territory_from", 0, 6},
      {&s.ind_class, "ind_class_from", 0, 6}, {&s.account, "account_from", 0, 8},
      {&s.alpha, "alpha_from", 0, 8},       {&s.zone, "zone_from", 0, 10}};
  for (const TextRange& r : before_priority)
    if (text_order_fault(*r.range, r.width)) return {"start_after_end_rng", r.field, r.occurrence};
  if (!valid_priority(s.priority.from)) return {"invalid_priority", "priority_from", 0};
  if (!valid_priority(s.priority.to)) return {"invalid_priority", "priority_to", 0};
  // Both limits are known to be 1 to 9 here, so a numeric comparison is enough; 7 to 3 puts the
  // fault on "priority_from".
  if (std::atoi(s.priority.to) < std::atoi(s.priority.from)) return {"start_after_end_rng", "priority_from", 0};
  // Occurrences count from 1, so a fault in the second range (i = 1) is reported as occurrence 2.
  for (int i = 0; i < customer_analysis_ranges; ++i)
    if (text_order_fault(s.customer_analysis[i], 10)) return {"start_after_end_rng", "analcode_from", i + 1};
  return {};
}

range_fault more_ranges_fault(const tplan_selection& s) {
  const long from = datchk(s.req_date.from), to = datchk(s.req_date.to);
  // A negative result marks an invalid date; 0 passes as an open limit and is left out of the
  // order check below.
  if (from < 0) return {"req_date_invalid", "req_date_from", 0};
  if (to < 0) return {"req_date_invalid", "req_date_to", 0};
  if (from > 0 && to > 0 && to < from) return {"start_after_end_rng", "req_date_from", 0};
  if (text_order_fault(s.warehouse, 2)) return {"start_after_end_rng", "warehouse_from", 0};
  if (text_order_fault(s.product, 20)) return {"start_after_end_rng", "product_from", 0};
  // Order analysis and product group ranges are checked in turn in one loop, which relies on both
  // having the same count.
  for (int i = 0; i < order_analysis_ranges; ++i) {
    if (text_order_fault(s.order_analysis[i], 10)) return {"start_after_end_rng", "order_anal_from", i + 1};
    if (text_order_fault(s.product_group[i], 10)) return {"start_after_end_rng", "product_grp_from", i + 1};
  }
  // Groups D to F have a field name of their own each, so their occurrence is 0. Without DA0512
  // their contents are not checked.
  if (UsingDA0512())
    for (int i = 0; i < further_group_ranges; ++i)
      if (text_order_fault(s.further_group[i], 10)) return {"start_after_end_rng", further_group_field(i, false), 0};
  return {};
}

const char* further_group_field(int group, bool to) {
  static const char* const from_fields[] = {"product_grpd_from", "product_grpe_from", "product_grpf_from"};
  static const char* const to_fields[] = {"product_grpd_to", "product_grpe_to", "product_grpf_to"};
  // The group is used as an index without a check and has to be 0 to 2.
  return (to ? to_fields : from_fields)[group];
}

bool order_header_selected(const ophead_rec& header, const ophead_xstruct& header_ext, const slcust_rec& customer,
                           const tplan_selection& s, bool ship_dates) {
  if (header.hold_indicator[0] == 'H') return false;
  // Pairs each range with the field it limits and that field's width; the order qualifies only if
  // all of them hold.
  const struct {
    const tplan_range& range;
    const char* value;
    int width;
  } ranges[] = {{s.order, header.order_no, 10},
                {s.cust_order, header.customer_order, 20},
                {s.status, header.status, 1},
                {s.carrier, header.carrier_code, 10},
                {s.del_meth, header.delmeth_code, 10},
                {s.region, header.region, 6},
                {s.territory, header.territory, 6},
                {s.ind_class, header.class_, 6},
                {s.account, header.customer, 8},
                {s.alpha, header.cust_alpha, 8},
                {s.customer_analysis[0], customer.text_312, 10},
                {s.customer_analysis[1], customer.text_324, 10},
                {s.customer_analysis[2], customer.text_336, 10},
                {s.order_analysis[0], header.tran_code1, 10},
                {s.order_analysis[1], header.tran_code2, 10},
                {s.order_analysis[2], header.tran_code3, 10}};
  for (const auto& r : ranges) {
    char value[32];
    // The precision stops the copy at the field's width, so a field that fills its width without a
    // terminator is not read beyond its end.
    std::snprintf(value, sizeof value, "%.*s", r.width, r.value);
    if (!in_range(r.range, value, r.width)) return false;
  }
  // With ship_dates the date test is left to order_line_selected, so an order accepted here may
  // still have no qualifying line.
  if (!ship_dates && !date_in_range(s.req_date, header.date_required)) return false;
  // An order not planned as a whole passes without a plan look-up; for one planned by line, each
  // line's own plan row decides.
  if (header_ext.planning_level[0] != planning_level::by_order) return true;
  char key[15];
  std::snprintf(key, sizeof key, "%-10.10s", header.order_no);
  return plan_in_range(key, s);
}

bool order_line_selected(const opdet_rec& line, const opdet_xstruct* groups, char level, const tplan_selection& s,
                         bool ship_dates) {
  const struct {
    const tplan_range& range;
    const char* value;
    int width;
  } ranges[] = {{s.warehouse, line.warehouse, 2},
                {s.product, line.product, 20},
                {s.product_group[0], line.analysis_a, 10},
                {s.product_group[1], line.analysis_b, 10},
                {s.product_group[2], line.analysis_c, 10}};
  for (const auto& r : ranges) {
    char value[32];
    std::snprintf(value, sizeof value, "%.*s", r.width, r.value);
    if (!in_range(r.range, value, r.width)) return false;
  }
  // Null leaves out the ranges of groups D to F, even when limits were entered for them.
  if (groups) {
    const char* further[] = {groups->dtanald, groups->dtanale, groups->dtanalf};
    for (int i = 0; i < further_group_ranges; ++i) {
      char value[16];
      std::snprintf(value, sizeof value, "%.10s", further[i]);
      if (!in_range(s.further_group[i], value, 10)) return false;
    }
  }
  if (ship_dates && !date_in_range(s.req_date, line.crsd)) return false;
  // At any other level there is no plan row to ask for the line; order_header_selected has dealt
  // with orders planned as a whole.
  if (level != planning_level::by_line) return true;
  char key[15];
  // Ten characters of order number and four of line number fill the 14-character plan key exactly,
  // leaving one byte for the terminator.
  std::snprintf(key, sizeof key, "%-10.10s%-4.4s", line.order_no, line.lineno);
  return plan_in_range(key, s);
}
