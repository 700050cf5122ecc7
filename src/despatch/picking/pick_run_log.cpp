// The start and end entries of the picking-list runs in the system log.
#include "src/despatch/picking/pick_run_log.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/printlog.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/screen.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/despatch/picking/pick_run.h"

namespace {

// open_log puts this form in use on the log stream and close_log ends it. The printfld and
// printarr calls between them name just a block and its fields, so they belong between those two
// calls.
constexpr const char* pick_run_log_form = "sys_form";

// The blocks a start entry can print after its header. A new value also needs a case in
// pick_run_log_print_block, whose switch has no default and would print nothing for it.
enum class block { prints, single_order, order_range, order_list };

// Prints the start entry of the run named by the message key: "sys_header"
// and the further blocks; then the progress window when asked.
void start_entry(pick_run& run, const char* action_key, std::initializer_list<block> blocks, bool tickover);
// The count arrives as text because its source differs: create_end_entry formats run.row_count,
// while the reprint passes run.rows_spooled_text.
void end_entry(pick_run& run, const char* action_key, const std::string& count);

// The text argument is evaluated before the switch is looked at, so fmsg still runs for the
// transport prompts when they end up empty.
std::string text_or_empty(bool on, const std::string& text) { return on ? text : std::string(); }

// Prints the range block with the same field list whether or not transport planning is on; when it
// is off, the transport prompts and ranges go out as empty texts.
void print_order_range(pick_run& run) {
  // The switches decide this, not the contents of tp_ranges, so values left in the ranges stay out
  // of the log while transport planning is off.
  const bool transport = UsingDA0746And0820() != 0;
  const auto& tp = run.tp_ranges;
  const pick_statics& statics = picking_statics();
  // Strings own these texts, so the pointers passed to printfld stay valid until it returns. The
  // order carrier, delivery method, batch, load is relied on by index below.
  const std::string prompts[] = {text_or_empty(transport, fmsg("tp_carrier_rnge_prpt", nullptr)),
                                 text_or_empty(transport, fmsg("tp_del_meth_prpt", nullptr)),
                                 text_or_empty(transport, fmsg("tp_batch_rnge_prpt", nullptr)),
                                 text_or_empty(transport, fmsg("tp_load_rnge_prpt", nullptr))};
  // Prompt n goes with elements 2n (from) and 2n + 1 (to): the batch prompt, prompts[2], belongs
  // to ranges[4] and ranges[5].
  const std::string ranges[] = {text_or_empty(transport, tp.carrier_from),  text_or_empty(transport, tp.carrier_to),
                                text_or_empty(transport, tp.delivery_from), text_or_empty(transport, tp.delivery_to),
                                text_or_empty(transport, tp.batch_from),    text_or_empty(transport, tp.batch_to),
                                text_or_empty(transport, tp.load_from),     text_or_empty(transport, tp.load_to)};
  // The arguments are pairs of field name and C string, ended by 0, so a field must be added or
  // removed together with its value. The analysis fields count from 1 and the arrays from 0:
  // start_analysis[0] fills "start_analysis1". The delivery-method range comes from the statics,
  // not from the run.
  printfld(
      "order_range", "start_order", run.start_order.c_str(), "end_order", run.end_order.c_str(), "start_date",
      run.start_date.c_str(), "end_date", run.end_date.c_str(), "start_wh", run.start_warehouse.c_str(), "end_wh",
      run.end_warehouse.c_str(), "start_ass", run.start_assembly.c_str(), "end_ass", run.end_assembly.c_str(),
      "start_analysis1", run.start_analysis[0].c_str(), "end_analysis1", run.end_analysis[0].c_str(), "start_analysis2",
      run.start_analysis[1].c_str(), "end_analysis2", run.end_analysis[1].c_str(), "start_analysis3",
      run.start_analysis[2].c_str(), "end_analysis3", run.end_analysis[2].c_str(), "start_customer_order",
      run.start_customer_order.c_str(), "end_customer_order", run.end_customer_order.c_str(), "start_order_alpha",
      run.start_order_alpha.c_str(), "end_order_alpha", run.end_order_alpha.c_str(), "start_customer",
      run.start_customer.c_str(), "end_customer", run.end_customer.c_str(), "start_territory",
      run.start_territory.c_str(), "end_territory", run.end_territory.c_str(), "start_indclass",
      run.start_indclass.c_str(), "end_indclass", run.end_indclass.c_str(), "start_region", run.start_region.c_str(),
      "end_region", run.end_region.c_str(), "delivery_method_st", statics.delivery_method_st.c_str(),
      "delivery_method_end", statics.delivery_method_end.c_str(), "carrier_range_prompt", prompts[0].c_str(),
      "del_range_prompt", prompts[1].c_str(), "batch_range_prompt", prompts[2].c_str(), "load_range_prompt",
      prompts[3].c_str(), "carrier_range_from", ranges[0].c_str(), "carrier_range_to", ranges[1].c_str(),
      "del_range_from", ranges[2].c_str(), "del_range_to", ranges[3].c_str(), "batch_range_from", ranges[4].c_str(),
      "batch_range_to", ranges[5].c_str(), "load_range_from", ranges[6].c_str(), "load_range_to", ranges[7].c_str(), 0);
}

// Prints slots 1 to 10 of run.batch_orders; slot 0 is left out, and a slot that holds no order
// prints as empty text.
void pick_run_log_print_order_list(const pick_run& run) {
  // Eleven rows let the index equal the block's element number, with row 0 unused; eleven
  // characters hold a ten-character order number and its NUL.
  char order[11][11] = {};
  for (int element = 1; element <= 10; ++element)
    std::snprintf(order[element], sizeof order[element], "%.10s", run.batch_orders[element]);
  printarr("order_list", "order", 1, order[1], "order", 2, order[2], "order", 3, order[3], "order", 4, order[4],
           "order", 5, order[5], "order", 6, order[6], "order", 7, order[7], "order", 8, order[8], "order", 9, order[9],
           "order", 10, order[10], 0);
}

void pick_run_log_print_block(pick_run& run, block which) {
  switch (which) {
    case block::prints: {
      // printfld takes texts, so the one-letter answer becomes a one-character string; an answer
      // of NUL becomes an empty one.
      const char print_list[2] = {run.print_list, '\0'};
      const char print_despatch[2] = {run.print_despatch, '\0'};
      printfld("sys_prints", "print_list", print_list, "print_des", print_despatch, 0);
      break;
    }
    case block::single_order: {
      char order[11];
      // The precision stops the copy after ten characters, so an order number that fills its field
      // without a NUL is still read correctly. The header row must already hold the chosen order
      // when log_sirun is called.
      std::snprintf(order, sizeof order, "%.10s", run.header_row.order_no);
      printfld("single_order", "sales_order", order, 0);
      break;
    }
    case block::order_range:
      print_order_range(run);
      break;
    case block::order_list:
      pick_run_log_print_order_list(run);
      break;
  }
}

FILE* open_log() {
  // Refreshes the shared date and time texts that the header and end blocks print. Start and end
  // entries both pass through here, so each carries its own time.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  FILE* stream = sysopen();
  useprint(pick_run_log_form, stream);
  return stream;
}

// Counterpart of open_log, to be called with the stream it returned once the entry's last block is
// printed.
void close_log(FILE* stream) {
  sysclose(stream);
  endprint(pick_run_log_form);
}

void start_entry(pick_run& run, const char* action_key, std::initializer_list<block> blocks, bool tickover) {
  FILE* stream = open_log();
  // Kept as a string because it is used twice: in the log header and, after the log is closed, in
  // the progress window.
  const std::string action = fmsg(action_key, nullptr);
  printfld("sys_header", "sysdate", Getsysdate(), "systime", Getsystime(), "action", action.c_str(), "picking_list",
           run.list_no.c_str(), 0);
  // Blocks appear in the order the caller lists them; the delete run passes none, so its entry is
  // the header alone.
  for (block which : blocks) pick_run_log_print_block(run, which);
  close_log(stream);
  if (!tickover) return;
  // This replaces run.status with the result of opening the window, so a caller cannot rely on an
  // earlier status after a create's start entry.
  run.status = openform("tickover");
  putfield("tickover", "action", action.c_str(), 0);
  scrflush(1);
}

void end_entry(pick_run& run, const char* action_key, const std::string& count) {
  FILE* stream = open_log();
  // The field "order_count" receives the count of rows handed in by the caller, not a number of
  // orders.
  printfld("sys_end", "sysdate", Getsysdate(), "systime", Getsystime(), "action", fmsg(action_key, nullptr),
           "picking_list", run.list_no.c_str(), "order_count", count.c_str(), 0);
  close_log(stream);
}

// Also serves the delete run, which counts in run.row_count too. The text stays in
// run.row_count_text afterwards.
void create_end_entry(pick_run& run, const char* action_key) {
  run.row_count_text = std::to_string(run.row_count);
  end_entry(run, action_key, run.row_count_text);
}

}  // namespace

// Uses the same message key as log_eirun, so the start and end entries of a run show the same
// action text.
void log_sirun(pick_run& run) {
  run.gosub.enter("log_sirun");
  start_entry(run, "individ_so_list", {block::prints, block::single_order}, true);
}

void log_srrun(pick_run& run) {
  run.gosub.enter("log_srrun");
  start_entry(run, "ranged_so_list", {block::prints, block::order_range}, true);
}

void log_sbrun(pick_run& run) {
  run.gosub.enter("log_sbrun");
  start_entry(run, "batch_so_list", {block::prints, block::order_list}, true);
}

void log_srprun(pick_run& run) {
  run.gosub.enter("log_srprun");
  start_entry(run, "so_list_reprint", {block::prints}, false);
}

void log_sdlrun(pick_run& run) {
  run.gosub.enter("log_sdlrun");
  start_entry(run, "so_list_delete", {}, false);
}

void log_eirun(pick_run& run) {
  run.gosub.enter("log_eirun");
  create_end_entry(run, "individ_so_list");
}

void log_errun(pick_run& run) {
  run.gosub.enter("log_errun");
  create_end_entry(run, "ranged_so_list");
}

void log_ebrun(pick_run& run) {
  run.gosub.enter("log_ebrun");
  create_end_entry(run, "batch_so_list");
}

// The print must have set run.rows_spooled_text before this call; run.row_count plays no part in a
// reprint's entry.
void log_erprun(pick_run& run) {
  run.gosub.enter("log_erprun");
  end_entry(run, "so_list_reprint", run.rows_spooled_text);
}

void log_edlrun(pick_run& run) {
  run.gosub.enter("log_edlrun");
  create_end_entry(run, "so_list_delete");
}
