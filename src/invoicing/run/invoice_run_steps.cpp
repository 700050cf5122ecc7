// The invoice run's steps around the order loop: the EDI tables, the
// selection of a batch, the number-range check, the orders, and the end of
// the run.
#include "src/invoicing/run/invoice_run_steps.h"

#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/output/spool.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/printing/charge_print.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/cheques/letters/letter_printing.h"
#include "src/invoicing/documents/print_order_list.h"
#include "src/invoicing/loop/invoice_numbering.h"
#include "src/invoicing/loop/order_loop.h"
#include "src/invoicing/edi/edi_invoice_files.h"
#include "src/invoicing/run/invoice_print_post.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/run/invoice_run_tables.h"
#include "src/invoicing/run/invoice_run_totals.h"
#include "src/invoicing/run/run_log.h"
#include "src/invoicing/run/run_sales_tax.h"
#include "src/invoicing/run/run_text.h"
#include "src/invoicing/selection/consolidation.h"
#include "src/invoicing/selection/order_selection.h"
#include "src/orderentry/invoice/credit_notes/acn_journal.h"
#include "src/orderentry/invoice/credit_notes/acn_post_queue.h"
#include "src/pricing/nominal/nominal_coding.h"

namespace {

using run_text::copy;

// Decides whether consolidation gets a work table for batch information. close_run_tables removes
// the table under the same condition, so the two must change together.
bool consolidation_memo_table(const invoice_run& run) { return run.consolidating && run.in_batch_info != 'N'; }

// A batch run consolidates first (one transaction once its criteria are
// asked), then selects its orders into the print-order list.
void batch_selection(invoice_run& run) {
  if (run.consolidating) {
    // A memo_work of -1 tells the consolidation that there is no work table. Its result is only
    // stored here: the orders are still selected, and close_run_tables reports the error at the
    // end.
    const int memo_work = consolidation_memo_table(run) ? consol_work_create(run) : -1;
    run.schedule_error =
        consolidate_invoices(run, run.despatch_date, run.run_params, run.company, run.invoice_date, memo_work);
  }
  print_list_build(run, run.h_ophead, run.despatch_date, run.company, run.run_params);
}

// The document date the number ranges are checked for.
void range_date(invoice_run& run) {
  // The system date is the fallback. A batch run prefers the period-end date in eff_date; an
  // instant run ignores that date and takes the order's own effective date when the order can be
  // read and the date is not blank.
  copy(run.range_date, Getsysdate());
  if (!run.instant) {
    if (run.eff_date[0]) copy(run.range_date, run.eff_date);
    return;
  }
  ophead_rec head{};
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", run.order_no);
  if (dbi_read(run.h_ophead, 1, key, 1, 0, &head, sizeof head) >= 0 && head.effective_date[0] &&
      head.effective_date[0] != ' ')
    copy(run.range_date, field_text(head.effective_date, sizeof head.effective_date));
}

// Closes the spool of an instant run's document; an order that produces no
// printed invoice closes it in the background.
void close_instant_spool(invoice_run& run) {
  if (!run.instant_spool) return;
  const bool background = run.head.produce_invs[0] == 'N';
  // The flag is set only around the close and put back to 0 at once, so that later spool closes
  // are not sent to the background too. Clearing the pointer afterwards makes a second call do
  // nothing.
  if (background) *Get_bkgflag() = -1;
  spoolcl(run.instant_spool, run.instant_spool_no);
  if (background) *Get_bkgflag() = 0;
  run.instant_spool = nullptr;
}

void free_charge_lines() {
  if (UsingDA0263() || UsingDA0514()) CGPrintChargeLines("FREE_CHARGE", "", "", nullptr, "", "", nullptr, nullptr);
}

void close_run_tables(invoice_run& run) {
  // The work tables go first, before invoice_run_release_start closes the run's tables and gives
  // up its handles. The pop-ups after it only report errors noted during the run and do not change
  // the result of invoice_run_finish.
  if (run.consolidating && run.in_batch_info != 'N') consol_work_remove(run);
  invoice_run_remove_work_tables(run);
  invoice_run_release_start(run);
  if (run.account_code_errors) fpopmsg("account_code_errs", 0);
  if (run.so_on && run.schedule_error) fpopmsg("so_errors", 0);
  if (run.eo_on) eo_files_close(run);
}

// The payment letters the run's documents made, printed in their spool jobs.
void letter_spool_jobs(const invoice_run& run) {
  if (run.letters_on && run.remit_name[0]) bill_letter_spool_jobs(run.remit_name, 'I', 0);
}

void instant_end(invoice_run& run) {
  popdown();
  close_instant_spool(run);
  // A document without lines gets no tail message and no letters, but its spool is closed and its
  // charge lines are freed all the same. The run's own tail_message, when set, replaces the
  // standard text.
  if (run.had_lines) {
    const std::string message = run.tail_message.empty() ? fmsg("instant_tail", 0) : run.tail_message;
    run_log_block("sys_form", "tail", {{"print_message", 0, message.c_str()}, {"invoice", 0, run.inv_no}});
    letter_spool_jobs(run);
  }
  free_charge_lines();
}

void batch_end(invoice_run& run) {
  invoice_run_totals(run);
  // Gives back the print-order list that batch_selection built, so nothing after this may read it.
  // The letters come last, once the run's own spools are closed.
  print_order_list("", run.h_ophead, ' ', print_order_mode::free, 0, 0, 0);
  free_charge_lines();
  invoice_run_close_spools(run);
  letter_spool_jobs(run);
}

}  // namespace

bool invoice_run_open_edi(invoice_run& run) { return !run.eo_on || eo_files_open(run); }

int invoice_run_select_orders(invoice_run& run) {
  if (!run.instant) batch_selection(run);
  // The ranges are checked after the selection but before any order is processed, so an exhausted
  // range stops the run with -1 before the progress pop-up and the journal file. The check is
  // skipped when DA0789 is in use and vpn_on is set.
  if (UsingDA0687() && !(UsingDA0789() && run.vpn_on)) {
    range_date(run);
    copy(run.range_batch, run.batch_name);
    if (check_invoice_ranges(run) != 0) {
      fpopmsg("end_of_range_reached", 0);
      return -1;
    }
  }
  if (!run.instant) popup(fmsg("inv_prod_in_progress", 0), nullptr);
  if (run.da0611_on) run.journal_path = acn_work_file_create();
  return 0;
}

namespace {

// This list and totals_of define what a tally covers. Clearing, saving and restoring all go
// through them, so a counter added here is handled by all three. A tally holds bare values matched
// by position, so the order must not change between saving and restoring.
std::vector<int*> counts_of(invoice_run& run) {
  return {&run.inv_count,    &run.crn_count,    &run.edi_inv_count, &run.edi_crn_count, &run.dd_inv_count,
          &run.dd_crn_count, &run.np_inv_count, &run.np_crn_count,  &run.error_count,   &run.page_count_inv,
          &run.page_count_crn};
}

std::vector<double*> totals_of(invoice_run& run) {
  return {&run.tot_inv_value, &run.tot_inv_vat,    &run.tot_inv_amount, &run.tot_crn_value, &run.tot_crn_vat,
          &run.tot_crn_amount, &run.tot_cost,      &run.tot_edi_inv,    &run.tot_edi_crn,   &run.tot_np_inv,
          &run.tot_np_crn,    &run.tot_dd_inv,     &run.tot_dd_crn,     &run.tot_cop,       &run.tot_inv_excise,
          &run.tot_crn_excise, &run.tot_inv_tax,   &run.tot_crn_tax,    &run.tot_inv_taxf,  &run.tot_crn_taxf,
          &run.tot_surcharge};
}

}  // namespace

void invoice_run_clear_totals(invoice_run& run) {
  for (int* count : counts_of(run)) *count = 0;
  // Cleared apart from the list, so it is not part of a tally: invoice_run_tally_restore leaves
  // its current value alone.
  run.fa_report_count = 0;
  for (double* total : totals_of(run)) *total = 0;
}

invoice_run_tally invoice_run_tally_of(invoice_run& run) {
  invoice_run_tally tally;
  for (int* count : counts_of(run)) tally.counts.push_back(*count);
  for (double* total : totals_of(run)) tally.totals.push_back(*total);
  return tally;
}

// Puts back the values invoice_run_tally_of saved, undoing whatever was counted since. The double
// bound means a shorter or empty tally restores only the entries it has, and the remaining
// counters keep their present values.
void invoice_run_tally_restore(invoice_run& run, const invoice_run_tally& kept) {
  const std::vector<int*> counts = counts_of(run);
  for (std::size_t i = 0; i < counts.size() && i < kept.counts.size(); ++i) *counts[i] = kept.counts[i];
  const std::vector<double*> totals = totals_of(run);
  for (std::size_t i = 0; i < totals.size() && i < kept.totals.size(); ++i) *totals[i] = kept.totals[i];
}

void invoice_run_orders(invoice_run& run) { invoice_order_loop(run); }

int invoice_run_finish(invoice_run& run) {
  close_run_tables(run);
  // The journal file was made in invoice_run_select_orders, and an empty path means there is
  // nothing to post. It is dropped only after posting, which reads it by the same path.
  if (run.da0611_on && !run.journal_path.empty()) {
    acn_journal_post(run.journal_path);
    dbi_drop(run.journal_path.c_str(), 0, 0);
  }
  if (run.instant)
    instant_end(run);
  else
    batch_end(run);
  // One refused document is enough for documents_refused, even if all the others went through.
  return run.refused_count > 0 ? invoice_run_result::documents_refused : invoice_run_result::completed;
}

// Most handles and pointers are reset once released, so a second call skips those steps. The
// nominal codes are closed even when the ledger check refused a code, because nl_codes_open is set
// before the codes are tested.
void invoice_run_release_start(invoice_run& run) {
  invoice_run_close_tables(run);
  if (run.nl_codes_open) nl_close_codes(&run.nl_codes);
  run.nl_codes_open = false;
  invoice_tax_disconnect(run);
  if (run.charge_classes) CGFreeClassList(run.charge_classes);
  run.charge_classes = nullptr;
  // The run's own system directory handle is given up before the saved one is handed back, and -1
  // marks each as no longer held.
  if (run.h_sysdir >= 0) SysDirHandle(2, 0);
  run.h_sysdir = -1;
  if (run.saved_sysdir >= 0) SysDirHandle(4, run.saved_sysdir);
  run.saved_sysdir = -1;
}
