// The run log of an order-raising run (blocks "start", "errors" and "end" of
// the print form "sysform" on the system log), the progress form and the
// fatal end.
#include <cstdio>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/run/run.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/screen.h"
#include "src/mrp/raising/raise_run.h"

namespace {

// Writes the run log, keeps the progress form current and ends a run that cannot go on. The log is
// opened and closed again for each block, so it is not held open between messages. The counters in
// run.counts feed both the progress form and the closing block. Errors pass through one function
// that shows, logs and counts them, and the fatal end uses it before it stops the process.
constexpr std::size_t raise_log_text_width = 133;

std::string raise_log_time() {
  // Refreshes the shared system date and time; the time is copied into a string, so a later
  // refresh cannot change it.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  return std::string(Getsystime());
}

// The log form: with requisitions in use the one that also shows them.
const char* raise_log_form(const mr_raise_run& run) { return run.settings.requisitions ? "sysform2" : "sysform"; }

// One block of the log form, written and the log closed again.
template <class... Fields>
void raise_log_block(const mr_raise_run& run, const char* block, Fields... fields) {
  FILE* log = sysopen();
  // When the log cannot be opened the block is dropped and the run goes on.
  if (!log) return;
  const char* form = raise_log_form(run);
  useprint(form, log);
  // The fields are pairs of name and text, passed as C strings; the 0 ends the list.
  printfld(block, fields..., 0);
  endprint(form);
  sysclose(log);
}

std::string raise_log_count(int value) {
  char text[16];
  // At least four columns: 7 becomes "   7", while 12345 simply takes five.
  std::snprintf(text, sizeof text, "%4d", value);
  return text;
}

}  // namespace

void mr_raise_show(const mr_raise_run& run, const char* field, const char* text) {
  // Only a batch run in the foreground has the progress form to write to.
  if (run.background() || run.direct) return;
  putfield("tickover", field, text, 0);
  scrflush(1);
}

void mr_raise_count_read(mr_raise_run& run) {
  ++run.counts.read;
  if (run.background()) return;
  // The error field is emptied with each record, so a message does not stay beside the next one.
  putfield("tickover", "requirement", mr_raise_stock_key(run.record).c_str(), "records",
           raise_log_count(run.counts.read).c_str(), "error", "", 0);
  scrflush(1);
}

void mr_raise_log_start(mr_raise_run& run) {
  const mr_raise_answers& a = run.answers;
  raise_log_block(run, "start", "sysdate", Getsysdate(), "start_time", raise_log_time().c_str(), "purchases_works",
                  a.kind_choice, "purchase_type", a.purchase_type, "raise_works_orders", a.raise_works, "order_date",
                  a.order_date, "background", a.background, "cutoff_date", a.cutoff_date, "load_routes",
                  a.load_routes);
}

void mr_raise_log_error(mr_raise_run& run, const std::string& text) {
  // Cut to the log's text width before it is shown, so the form and the log carry the same text.
  const std::string message = text.substr(0, raise_log_text_width);
  mr_raise_show(run, "error", message.c_str());
  raise_log_block(run, "errors", "error_time", raise_log_time().c_str(), "error_message", message.c_str());
  ++run.counts.errors;
}

void mr_raise_log_end(mr_raise_run& run) {
  const mr_raise_counts& c = run.counts;
  // Left empty instead of showing a zero when requisitions are not in use.
  const std::string requisitions = run.settings.requisitions ? raise_log_count(c.pq_raised) : "";
  raise_log_block(run, "end", "end_time", raise_log_time().c_str(), "purchase_orders",
                  raise_log_count(c.po_raised).c_str(), "purchase_details", raise_log_count(c.po_lines).c_str(),
                  "work_orders", raise_log_count(c.wo_raised).c_str(), "work_details",
                  raise_log_count(c.wo_lines).c_str(), "requisitions", requisitions.c_str(), "errors",
                  raise_log_count(c.errors).c_str());
}

void mr_raise_abort(mr_raise_run& run, const std::string& text) {
  const std::string message = text + " " + fmsg("aborting", 0);
  mr_raise_log_error(run, message);
  // The message is logged first, in either case. A background run has no user to tell, so it ends
  // with the failed status; in the foreground aborterr shows the message.
  if (run.background()) finish(exit_status::failed);
  aborterr(message.c_str());
}
