// Interim forms of the order load's line steps and end of order, until the
// line steps are built: every line is refused on the load report, so a run
// never reports a line as loaded that was not written.
#include "src/cyclor/order_load_steps.h"

#include <cstdio>

#include "src/cyclor/order_load_report.h"

namespace {

void line_not_loaded(order_load_state& run) {
  char text[160];
  std::snprintf(text, sizeof text, "Order no. %s, w/h %s, product %s not loaded: line steps not available.",
                run.order_no, run.fields[wc_warehouse].c_str(), run.fields[wc_product].c_str());
  load_error(run, text);
  run.order_had_error = true;
}

}  // namespace

void ser_lines(order_load_state& run) {
  run.gosub.enter("ser_lines");
  line_not_loaded(run);
}

void comment_line(order_load_state& run) {
  run.gosub.enter("comment_line");
  line_not_loaded(run);
}

void stk_lines(order_load_state& run) {
  run.gosub.enter("stk_lines");
  line_not_loaded(run);
}

void end_of_order(order_load_state& run) {
  run.gosub.enter("end_of_order");
  run.order_had_error = false;
}
