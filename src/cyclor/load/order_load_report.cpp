// The load report: spool file, header, error lines and footer.
#include "src/cyclor/load/order_load_report.h"

#include <cstdio>

#include "platform/core/run/appstate.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/globals/globals.h"

// The text lives in one of four static buffers used in turn, so up to four results can stand in
// one print call; the footer needs three. A fifth call overwrites the first result.
const char* load_count_text(int count) {
  static char text[4][16];
  static int next = 0;
  char* out = text[next++ % 4];
  std::snprintf(out, sizeof text[0], "%8d", count);
  return out;
}

bool load_report_open(order_load_state& run) {
  if (spoolopn(4, getprog(), &run.spool, &run.spool_number, load_report_definition) < 0 || !run.spool)
    return false;
  useprint("print_form", run.spool);
  printhdx("header", "file_name", run.work_file, "start_date", Getsysdate(), "start_time", Getsystime(), 0);
  return true;
}

// Without an open spool nothing is printed, but a counted error still raises the count.
void load_error(order_load_state& run, const char* text, bool counted) {
  if (run.spool) {
    useprint("sys_form", run.spool);
    printfld("error_message", "error_text", text, 0);
    endprint("sys_form");
  }
  if (counted) ++run.errors;
}

bool load_report_close(order_load_state& run) {
  if (!run.spool) return true;
  printblk(run.spool, 3, 0);
  printfld("footer", "num_orders", load_count_text(run.orders_loaded), "num_lines",
           load_count_text(run.lines_loaded), "num_errors", load_count_text(run.errors), 0);
  endprint("print_form");
  // A report cut short (a full disk) must not pass for the whole of it.
  const bool written = std::fflush(run.spool) == 0 && !std::ferror(run.spool);
  // The flush and the error test come before this call, since the stream cannot be asked once it
  // is closed.
  spoolcl(run.spool, run.spool_number);
  // With the handle cleared, a second close returns true at once and prints no second footer.
  run.spool = nullptr;
  return written;
}
