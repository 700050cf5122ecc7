// The order loop of the invoice run: one transaction per order.
#include "src/invoicing/loop/order_loop.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/language.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/run/run.h"
#include "platform/core/output/spool.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/assets/integration/fa_after_commit.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/documents/document_language.h"
#include "src/invoicing/documents/print_order_list.h"
#include "src/invoicing/driver/invoice_document.h"
#include "src/invoicing/loop/doc_output.h"
#include "src/invoicing/loop/invoice_start.h"
#include "src/invoicing/loop/order_loop_steps.h"
#include "src/invoicing/edi/edi_invoice_files.h"
#include "src/invoicing/posting/charge_postings.h"
#include "src/invoicing/posting/ledger_posting.h"
#include "src/invoicing/posting/posting_analysis.h"
#include "src/invoicing/print/page_header.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/run/invoice_run_tables.h"
#include "src/invoicing/run/invoice_run_steps.h"
#include "src/invoicing/run/run_log.h"
#include "src/invoicing/selection/schedule_update.h"
#include "src/salesledger/number_ranges.h"

namespace {

constexpr const char* order_loop_document_forms[] = {"print_form1", "print_form2", "print_form3", "print_form4"};

enum class pass_end { next_order, leave_loop };

std::string order_key(const invoice_run& run) {
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", run.order_no);
  return key;
}

// The order number as messages show it.
std::string shown_order(const invoice_run& run) { return trimmed_right(run.order_no); }

// Where the document begins on its spool and on the fixed-asset report,
// once it has a spool and before anything of it is printed.
void mark_document_outputs(invoice_run& run) {
  if (run.doc_spool) spool_mark(run.doc_spool, &run.doc_mark);
  if (run.fa_report.opened && run.fa_report.stream) spool_mark(run.fa_report.stream, &run.fa_report_mark);
  run.fa_report_headings_at_mark = run.fa_report_headings;
}

// A document that was rolled back is taken off the spool it was printed on
// and off the fixed-asset report: the spools hold only what was stored, and
// the next document prints on the page (and under the number) this one had.
void cut_document_outputs(invoice_run& run) {
  if (spool_cut(run.doc_mark) != 0) run_notice(("spool " + spool_path(run.doc_mark.number) + " not cut back").c_str());
  if (run.fa_report_mark.number) {
    if (spool_cut(run.fa_report_mark) != 0)
      run_notice(("spool " + spool_path(run.fa_report_mark.number) + " not cut back").c_str());
    run.fa_report_headings = run.fa_report_headings_at_mark;
  }
  run.doc_mark = SpoolMark{};
  run.fa_report_mark = SpoolMark{};
}

// A table failed under the order: what the order wrote is rolled back and
// the run stops, naming the failure; nothing is taken for "no row".
void stop_if_storage_failed(invoice_run& run, TransactionScope& document) {
  const char* failure = dbi_storage_failure();
  if (!failure) return;
  const std::string why = failure;
  document.fail(why.c_str());
  cut_document_outputs(run);
  invoice_run_remove_work_tables(run);
  aborterr(fmsg("invoice_storage_failed", shown_order(run).c_str(), why.c_str(), 0));
}

// An instant run's spool holds only its document: a document that was
// rolled back leaves no printed invoice behind.
void discard_instant_spool(invoice_run& run) {
  if (!run.instant || !run.instant_spool) return;
  const std::string path = spool_path(run.instant_spool_no);
  if (spoolcl(run.instant_spool, run.instant_spool_no) != 0) run_notice(("spool " + path + " not closed").c_str());
  run.instant_spool = nullptr;
  if (!path.empty()) std::remove(path.c_str());
}

// The document was rolled back: the operator and the system log are told
// why, the run's figures are as they were before it, and the run's end
// says that it refused work.
void document_refused(invoice_run& run, const invoice_run_tally& before, const std::string& why) {
  fpopmsg("invoice_not_committed", shown_order(run).c_str(), 0);
  run.tail_message = fmsg("invoice_not_committed", shown_order(run).c_str(), 0);
  run_log_block("sys_form", "document_refused",
                {{"order_number", 0, run.order_no}, {"refusal", 0, why.empty() ? "-" : why.c_str()}});
  invoice_run_tally_restore(run, before);
  cut_document_outputs(run);
  discard_instant_spool(run);
  ++run.refused_count;
  note_run_errors();
}

// Commits the document: true when it stands. A refused commit (a step that
// failed, a row held too long) has rolled everything of it back and is
// reported.
bool commit_document(invoice_run& run, TransactionScope& document, const invoice_run_tally& before) {
  stop_if_storage_failed(run, document);
  if (range_date_question_waiting()) {
    // A number range's earlier-date question met inside the document: the
    // document is rolled back, as if never begun, to be run again once the
    // operator has answered.
    loop_header_unlock(run);
    told_after_run_again();  // its notices are told now, not again by the run again
    document.fail("a number range's date question waits");
    fa_pending_drop();
    invoice_run_tally_restore(run, before);
    cut_document_outputs(run);
    return false;
  }
  const char* failed = dbi_failedx();
  const std::string why = failed ? failed : "";
  loop_header_unlock(run);
  // What the document's steps had to tell is told once it is over, nothing
  // of it held.
  const bool committed = document.commit();
  if (committed) {
    // The assets the document made or disposed of stand: the fixed-asset
    // module's lists may name them.
    fa_pending_done();
    return true;
  }
  fa_pending_drop();
  document_refused(run, before, why.empty() ? dbi_error_text() : why);
  return false;
}

// Ends a pass that wrote nothing: the locks go and the transaction closes.
pass_end skip(invoice_run& run, TransactionScope& document, const invoice_run_tally& before, pass_end end) {
  commit_document(run, document, before);
  return end;
}

bool reprinting(const invoice_run& run) {
  return run.instant && (run.head.status[0] == '8' || run.head.status[0] == 'C');
}

// The four texts of the document end, worded for its kind.
void document_end_texts(invoice_run& run) {
  const bool credit = run.is_credit;
  std::snprintf(run.special_1, sizeof run.special_1, "%.30s", fmsg(credit ? "special_1_cred" : "special_1", 0));
  std::snprintf(run.special_2, sizeof run.special_2, "%.30s", fmsg(credit ? "special_2_cred" : "special_2", 0));
  std::snprintf(run.end_1, sizeof run.end_1, "%.30s", fmsg(credit ? "end_1_cred" : "end_1", 0));
  std::snprintf(run.end_2, sizeof run.end_2, "%.30s", fmsg(credit ? "end_2_cred" : "end_2", 0));
}

// An instant order that cannot be invoiced at all ends the program; one
// that could not be read (rather than one on hold) ends it as a run that
// refused its work.
[[noreturn]] void instant_unreadable(invoice_run& run, TransactionScope& document, const invoice_run_tally& before,
                                     int status) {
  const int refused = run.refused_count;
  skip(run, document, before, pass_end::leave_loop);
  fpopmsg("unable_to_access", shown_order(run).c_str(), 0);
  if (status < 0 && run.refused_count == refused) {
    const std::string why = fmsg("unable_to_access", shown_order(run).c_str(), 0) + std::string(" (") +
                            status_name(status) + ")";
    run_log_block("sys_form", "document_refused", {{"order_number", 0, run.order_no}, {"refusal", 0, why.c_str()}});
    note_run_errors();
  }
  invoice_run_remove_work_tables(run);
  invoice_run_release_start(run);
  finish(exit_status::done);
}

int documents_so_far(const invoice_run& run) {
  return run.inv_count + run.crn_count + run.edi_inv_count + run.edi_crn_count + run.dd_inv_count +
         run.dd_crn_count + run.np_inv_count + run.np_crn_count;
}

pass_end invoice_one_order(invoice_run& run) {
  run.comment_only = 0;
  run.doc_rows_written = 0;
  run.doc_mark = SpoolMark{};
  run.fa_report_mark = SpoolMark{};
  const invoice_run_tally before = invoice_run_tally_of(run);
  loop_header_unlock(run);
  TransactionScope document;
  const int status = loop_header_read(run);
  const bool on_hold = run.head.hold_indicator[0] == 'H';
  if (status >= 0 && UsingDA0687() && !(UsingDA0789() && run.vpn_on))
    std::snprintf(run.range_row, sizeof run.range_row, "%.21s", run.head_x.check_no);
  if (run.instant) {
    if (status < 0 || on_hold) instant_unreadable(run, document, before, status);
  } else {
    // A header held by another user past the wait has failed the
    // transaction: the skip reports it, and the order is left for a later run.
    if (status < 0) return skip(run, document, before, pass_end::next_order);
    const char state = run.head.status[0];
    if ((state != '7' && state != 'C') || on_hold) return skip(run, document, before, pass_end::next_order);
  }
  if (!loop_order_has_lines(run)) {
    if (run.instant) tell_after_transaction_list("no_invoice_lines", {shown_order(run)});
    return skip(run, document, before, run.instant ? pass_end::leave_loop : pass_end::next_order);
  }
  run.had_lines = true;
  if (run.head.comment_only[0] == 'Y') run.comment_only = -1;

  if (doc_output_choose(run) == 0) {
    run.rerun_required = true;
    return skip(run, document, before, pass_end::next_order);
  }
  std::snprintf(run.range_customer, sizeof run.range_customer, "%.9s", run.head.customer);
  start_invoice(run, run.credit_rate);
  if (trimmed_right(run.inv_no).empty()) {
    // A document without a number is neither printed nor posted; the order
    // stays as it is for a later run (or, when a number range's question
    // waits, for the document's run again).
    if (!range_date_question_waiting()) tell_after_transaction_list("no_invoice_number", {shown_order(run)});
    return skip(run, document, before, run.instant ? pass_end::leave_loop : pass_end::next_order);
  }
  const bool language_changed = document_language_set(run.comp_lang, run.cust_lang != 0, run.head);
  document_end_texts(run);
  loop_discounts_apportion(run);
  if (!reprinting(run)) loop_lines_recompute(run);

  doc_forms_select(run);
  mark_document_outputs(run);
  run.bank_fields = bank_fields_exist("print_form1") || bank_fields_exist("print_form2") ||
                    bank_fields_exist("print_form4");
  loop_letters_prepare(run);
  loop_sales_taxes(run, reprinting(run));

  int account_errors = run.account_code_errors ? -1 : 0;
  print_invoice_document(run, &account_errors, run.projects_on ? 1 : 0);
  run.account_code_errors = account_errors != 0;
  if (UsingDA0514()) {
    std::snprintf(run.post_type, sizeof run.post_type, "G");
    double non_free_sum = 0;
    foc_discounts_post(run, order_key(run).c_str(), run.inv_goods, &non_free_sum, run.line);
  }
  if (run.edi_doc) eo_settlement_apportion(run);
  for (const char* form : order_loop_document_forms) endprint(form);
  if (language_changed) restlang();

  if (reprinting(run)) {
    run.reprint = true;
    run.tail_message = fmsg("inv_reprinted", 0);
    return skip(run, document, before, pass_end::leave_loop);
  }

  write_analysis_row(run);
  if (run.da0370_on && run.vat_reg_kind == 'C') {
    run.inv_gross += run.contra_total;
    run.inv_vat += run.contra_total;
  }
  loop_letters_create(run);
  post_invoice_rows(run);
  loop_header_complete(run);
  if (UsingDA0282()) loop_original_order_close(run);

  if (run.so_on) {
    const int updated =
        run.consolidating ? update_delivery_schedules(run, run.head) : schedule_update_for_order(run, run.head);
    if (!updated && !run.schedule_error) run.schedule_error = 1;
  }
  post_document_to_ledger(run);
  if (!commit_document(run, document, before)) return run.instant ? pass_end::leave_loop : pass_end::next_order;

  if (run.instant) {
    // A run that does not post its invoices ("OPSLPOST" not "YES" nor
    // "DIRECT") leaves the document's rows for the sales ledger's batch
    // posting: the log says so, since nothing is owed in the ledger yet.
    run.tail_message = !run.sl_post && run.doc_rows_written > 0
                           ? fmsg("inv_printed_unposted", trimmed_right(run.batch_name).c_str(), 0)
                           : fmsg("inv_printed", 0);
    return pass_end::leave_loop;
  }
  char count[16];
  std::snprintf(count, sizeof count, "%d", documents_so_far(run));
  popup(fmsg("spooled_so_far", count, 0), nullptr);
  return pass_end::next_order;
}

// The order's document; run again from its start after a number range's
// earlier-date question met inside it has been asked with its transaction
// rolled back (number_ranges.h).
pass_end invoice_order(invoice_run& run) {
  if (dbi_in_transaction()) return invoice_one_order(run);
  const range_date_rerun_scope rerun;
  const told_after_rerun_scope told;
  for (;;) {
    const pass_end end = invoice_one_order(run);
    if (!range_date_ask_waiting()) return end;
  }
}

}  // namespace

void invoice_order_loop(invoice_run& run) {
  if (run.instant) {
    invoice_order(run);
    return;
  }
  for (;;) {
    const std::string entry = print_order_list("", run.h_ophead, ' ', print_order_mode::next, 0, 0, 0);
    if (entry.empty()) return;
    std::snprintf(run.order_no, sizeof run.order_no, "%.10s", entry.size() > 30 ? entry.c_str() + 30 : "");
    if (invoice_order(run) == pass_end::leave_loop) return;
  }
}
