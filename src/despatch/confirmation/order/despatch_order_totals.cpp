// An order's totals, line counts and pages before its despatch.
#include "src/despatch/confirmation/order/despatch_order_totals.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "src/common/lines/order_line_values.h"
#include "src/datafile/access/row_access.h"
#include "src/cyclor/oi/totals/oi_order_tax.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/confirmation/order/despatch_order_read.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

// Walks an order's lines once before despatch and leaves the amounts and counts in the run. L2500
// clears the run's counters, positions on the first line and hands the lines one by one to
// count_line, which adds tax and value and sorts the line into the counts. The order discount goes
// in after the walk, and the pages are worked out from the line count before show_despatch_totals
// prints what the run then holds.
void count_line(despatch_run& run, double goods_total, double* vat_total, double* vat2_total) {
  ++run.line_count;
  // A comment line has already been counted, because it takes up a row on the form, but it adds no
  // value or tax.
  if (run.line.line_type[0] == opdet_line_type::comment) return;
  run.header_lp.lp_flags = lp_basis_1(run.header_lp.lp_flags);  // the totals on the price basis 1
  double excise_total = 0;
  oi_add_line_tax(&run.header, &run.line, goods_total, &run.order_value, &run.order_gross, vat_total, vat2_total,
                  run.local_decimals, &run.header_lp, &run.line_lp, &run.legal_paper_total, &run.line_ext,
                  &excise_total, 0);
  // A bundle component has added its tax above but stays out of the despatch counts.
  if (opdet_bundle_component(run.line)) return;
  ++run.despatchable_lines;
  const char status = run.line.order_line_status[0];
  if (status == opdet_line_status::despatched_alt) ++run.lines_part_despatched;
  // A line in status despatched_alt raises both counters, so lines_despatched includes the part
  // despatched ones.
  if (status == opdet_line_status::despatched_alt || status == opdet_line_status::despatched) ++run.lines_despatched;
  if (UsingDA0514()) run.line_total_before += line_value_for_total(&run.line, run.line.value);
}

}  // namespace

void show_despatch_totals(const despatch_run& run) {
  char pages[16], count[16];
  std::snprintf(pages, sizeof pages, "%d", run.page_no);
  std::snprintf(count, sizeof count, "%d", run.page_count);
  char text[79];
  std::snprintf(text, sizeof text, "%s", fmsg("page_count", pages, count, nullptr));
  char value[40], gross[40];
  std::snprintf(value, sizeof value, run.value_format, run.order_value);
  std::snprintf(gross, sizeof gross, run.value_format, run.order_gross);
  putfield("header", "pages", text, "date_entered", run.header.date_entered, "value", value, "value_gross", gross, 0);
}

int despatch_page_count(int line_count, int rows_per_page) {
  // Rounds up: with 10 rows, 20 lines give 19 / 10 + 1 = 2 pages and 21 give 3. No lines give -1 /
  // 10, which truncates to 0, so 1 page.
  return rows_per_page > 0 ? (line_count - 1) / rows_per_page + 1 : 1;
}

void L2500(despatch_run& run) {
  run.gosub.enter("L2500");
  run.legal_paper_total = 0;
  run.lines_despatched = run.lines_part_despatched = run.line_count = run.despatchable_lines = 0;
  run.order_value = run.order_gross = 0;
  double vat_total = 0, vat2_total = 0;
  run.page_no = run.page_count = 1;
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", run.header.order_no);
  const double goods_total = order_lines_total(order, run.opdet_handle);
  char key[121] = {};
  despatch_lines_position(run, order, key);
  while (despatch_next_line(run, key, order)) count_line(run, goods_total, &vat_total, &vat2_total);
  run.order_value += run.header.order_discount;
  run.value_before = run.order_value;
  // A whole order, or a run mode starting with 'A', leaves here with page_count still 1 and the
  // discount in order_value but not in order_gross.
  if (run.whole_order || (!run.run_mode.empty() && run.run_mode[0] == 'A')) return;
  run.page_count = despatch_page_count(run.line_count, run.last_row);
  run.order_gross += run.header.order_discount;
  oi_discount_vat(&run.header, &run.order_gross, &vat_total, run.local_decimals, &run.header_ext);
  show_despatch_totals(run);
}
