// The closing reports of a batch invoice run.
#include "src/invoicing/run/invoice_run_totals.h"

#include <cstdio>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/output/print.h"
#include "platform/core/output/printlog.h"
#include "platform/core/output/spool.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/invoicing/run/run_log.h"
#include "src/orderentry/invoice/invoice_entry_lock.h"

namespace {

// The run's last document was in a currency of its own.
bool invoice_run_totals_document_currency(const invoice_run& run) { return run.doc_curr[0] != '\0' && run.doc_curr[0] != ' '; }

std::string count_text(int count) {
  char text[16];
  // The count is right-aligned in ten places, so 7 becomes nine spaces and a 7. The longest int,
  // eleven characters with its sign, still fits the buffer.
  std::snprintf(text, sizeof text, "%10d", count);
  return text;
}

std::string invoice_run_totals_amount_text(const invoice_run& run, double amount) {
  char text[48];
  // loc_fmt is used as the printf format itself, so it must take exactly one double. Text beyond
  // 47 characters is cut.
  std::snprintf(text, sizeof text, run.loc_fmt, amount);
  return text;
}

// A 30-character text of an amount.
std::string amount_30(const invoice_run& run, double amount) { return invoice_run_totals_amount_text(run, amount).substr(0, 30); }

// The tail's fields in print order; the kind of tail takes a part of them.
std::vector<PrintValue> tail_fields(const invoice_run_figures& f) {
  // The entries are built from c_str() of the figures, so the figures have to outlive the list.
  // fields_of picks entries by position: a field added or moved here changes what the shorter
  // tails carry.
  return {{"number_invoices", 0, f.invoices.c_str()},     {"number_cr_notes", 0, f.credit_notes.c_str()},
          {"invoice_value", 0, f.inv_value.c_str()},      {"invoice_vat", 0, f.inv_vat.c_str()},
          {"invoice_amount", 0, f.inv_amount.c_str()},    {"cr_note_value", 0, f.crn_value.c_str()},
          {"cr_note_vat", 0, f.crn_vat.c_str()},          {"cr_note_amount", 0, f.crn_amount.c_str()},
          {"cop_amount", 0, f.payments.c_str()},          {"edi_inv_amount", 0, f.edi_inv.c_str()},
          {"edi_crn_amount", 0, f.edi_crn.c_str()},       {"no_spool_inv_amount", 0, f.np_inv.c_str()},
          {"no_spool_crn_amount", 0, f.np_crn.c_str()},   {"dir_deb_inv_amount", 0, f.dd_inv.c_str()},
          {"dir_deb_crn_amount", 0, f.dd_crn.c_str()},    {"number_errors", 0, f.errors.c_str()},
          {"gross_value", 0, f.gross_value.c_str()},      {"gross_cost", 0, f.gross_cost.c_str()},
          {"gross_profit", 0, f.gross_profit.c_str()},    {"tot_inv_excise", 0, f.inv_excise.c_str()},
          {"tot_crn_excise", 0, f.crn_excise.c_str()},    {"invoice_tax", 0, f.inv_tax.c_str()},
          {"cr_note_tax", 0, f.crn_tax.c_str()},          {"invoice_taxf", 0, f.inv_taxf.c_str()},
          {"cr_note_taxf", 0, f.crn_taxf.c_str()}};
}

// The number of fields from number_invoices to gross_profit, which are positions 0 to 18. Position
// 19 is therefore tot_inv_excise and 20 tot_crn_excise.
constexpr std::size_t up_to_gross_profit = 19;

enum class tail_kind { ordinary, edi, other };

// An ordinary tail takes all 25 fields, an EDI tail the first 19, and the other kinds those 19
// plus the two excise totals, 21 in all. The tax fields at the end reach only the ordinary tail
// and the log.
std::vector<PrintValue> fields_of(const invoice_run_figures& f, tail_kind kind) {
  std::vector<PrintValue> all = tail_fields(f);
  if (kind == tail_kind::ordinary) return all;
  std::vector<PrintValue> part(all.begin(), all.begin() + up_to_gross_profit);
  if (kind == tail_kind::other) {
    part.push_back(all[up_to_gross_profit]);
    part.push_back(all[up_to_gross_profit + 1]);
  }
  return part;
}

// A tail on a new page of the invoices' spool of the kind, or of its credit
// notes' spool when it printed no invoice.
void print_tail(const invoice_kind_spools& spools, int invoices, int credit_notes,
                const std::vector<PrintValue>& fields) {
  // A kind without documents gets no tail. With 0 invoices and 3 credit notes the tail goes to the
  // credit notes' spool; with at least one invoice it goes to the invoices' spool only.
  if (invoices + credit_notes < 1) return;
  FILE* spool = invoices >= 1 ? spools.invoices.stream : spools.credit_notes.stream;
  if (!spool) return;
  printpg(spool);
  useprint("print_form", spool);
  print_block("print_tail", fields);
  endprint("print_form");
}

void show_totals(const invoice_run& run, const invoice_run_figures& f) {
  const bool sales_tax = UsingDA0460();
  const bool foreign_tax = UsingDA0525() && invoice_run_totals_document_currency(run);
  openform("totals");
  // The arguments are pairs of field name and text, closed by a 0. A new field has to go in as a
  // complete pair before that 0, or the names and texts after it shift against each other.
  putfield("totals", "progress_message", fmsg("run_completed", 0), "no_invoices", fmsg("invoices", 0), "inv_number",
           f.invoices.c_str(), "no_cr_notes", fmsg("credit_notes", 0), "cr_number", f.credit_notes.c_str(),
           "invoice_value", fmsg("invoice_value", 0), "inv_value", f.inv_value.c_str(), "invoice_vat",
           fmsg("invoice_vat", 0), "inv_vat", f.inv_vat.c_str(), "invoice_amount", fmsg("invoice_amount", 0),
           "inv_amount", f.inv_amount.c_str(), "invoice_tax", sales_tax ? fmsg("at_invoice_tax", 0) : "", "inv_tax",
           f.inv_tax.c_str(), "invoice_taxf", foreign_tax ? fmsg("at_invoice_taxf", 0) : "", "inv_taxf",
           f.inv_taxf.c_str(), "cr_note_value", fmsg("credit_note_value", 0), "cr_value", f.crn_value.c_str(), 0);
  putfield("totals", "cr_note_vat", fmsg("credit_note_vat", 0), "cr_vat", f.crn_vat.c_str(), "cr_note_amount",
           fmsg("credit_note_amount", 0), "cr_amount", f.crn_amount.c_str(), "compap_amt", fmsg("tot_cop_msg", 0),
           "cop_amount", f.payments.c_str(), "edi_invoice_amt", fmsg("edi_invoice_amount", 0), "edi_invamt",
           f.edi_inv.c_str(), "edi_credit_amt", fmsg("edi_credit_amount", 0), "edi_crnamt", f.edi_crn.c_str(),
           "prodinv_invoice_amt", fmsg("prod_inv_invamt", 0), "prodinv_invamt", f.np_inv.c_str(), "prodinv_crn_amt",
           fmsg("prod_inv_crnamt", 0), "prodinv_crnamt", f.np_crn.c_str(), "dirdeb_invoice_amt",
           fmsg("dirdeb_invamt", 0), "dirdeb_invamt", f.dd_inv.c_str(), "dirdeb_crn_amt", fmsg("dirdeb_crnamt", 0),
           "dirdeb_crnamt", f.dd_crn.c_str(), "tot_inv_excise", f.inv_excise.c_str(), "tot_crn_excise",
           f.crn_excise.c_str(), "credit_note_tax", sales_tax ? fmsg("at_cr_note_tax", 0) : "", "cr_tax",
           f.crn_tax.c_str(), "cr_note_taxf", foreign_tax ? fmsg("at_cr_note_taxf", 0) : "", "cr_taxf",
           f.crn_taxf.c_str(), 0);
  if (UsingDA0690())
    putfield("totals", "tot_surcharge_prompt", fmsg("tot_surcharge", 0), "tot_surcharge", encnum(run.tot_surcharge),
             0);
  // The error line appears only when there are errors. The message is built in two stages: the
  // count goes into "errors", and that text into "error_message".
  if (run.error_count >= 1) {
    const std::string errors = fmsg("errors", count_text(run.error_count).c_str(), 0);
    putfield("totals", "error", fmsg("error_message", errors.c_str(), 0), 0);
  }
  scrflush(1);
}

void log_tail(const invoice_run_figures& f) {
  // The time is fetched again first, so that end_time is the moment of logging and not an earlier
  // reading.
  gettime(nullptr, Getsystime(), Getsysdate());
  std::vector<PrintValue> values = {{"end_time", 0, Getsystime()}};
  const std::vector<PrintValue> fields = tail_fields(f);
  // The log gets end_time followed by the full field list, whichever kinds of document the run
  // produced.
  values.insert(values.end(), fields.begin(), fields.end());
  run_log_block("sys_form_a", "sys_tail", values);
}

// A spool that was not opened is passed over. For a background spool the flag is -1 just during
// spoolcl and is then set to 0, so the spools closed after it are not affected.
void close_spool(invoice_spool& spool, bool background) {
  if (!spool.opened) return;
  if (background) *Get_bkgflag() = -1;
  spoolcl(spool.stream, spool.number);
  if (background) *Get_bkgflag() = 0;
  // Resetting the entry drops the closed stream, so that nothing later prints to it.
  spool = invoice_spool{};
}

}  // namespace

invoice_run_figures invoice_run_figures_of(const invoice_run& run) {
  invoice_run_figures f;
  // The counts cover the four kinds together: 5 ordinary, 2 EDI, 0 direct debit and 1 not printed
  // give 8. Each tail therefore shows the figures of the whole run, not of its own kind.
  f.invoices = count_text(run.inv_count + run.edi_inv_count + run.dd_inv_count + run.np_inv_count);
  f.credit_notes = count_text(run.crn_count + run.edi_crn_count + run.dd_crn_count + run.np_crn_count);
  f.inv_value = invoice_run_totals_amount_text(run, run.tot_inv_value);
  f.inv_vat = invoice_run_totals_amount_text(run, run.tot_inv_vat);
  f.inv_amount = invoice_run_totals_amount_text(run, run.tot_inv_amount);
  f.crn_value = invoice_run_totals_amount_text(run, run.tot_crn_value);
  f.crn_vat = invoice_run_totals_amount_text(run, run.tot_crn_vat);
  f.crn_amount = invoice_run_totals_amount_text(run, run.tot_crn_amount);
  f.errors = count_text(run.error_count);
  f.edi_inv = invoice_run_totals_amount_text(run, run.tot_edi_inv);
  f.edi_crn = invoice_run_totals_amount_text(run, run.tot_edi_crn);
  // With the switch off the text stays empty, but the field is still handed to the form, the tails
  // and the log. The excise and tax texts work the same way.
  if (UsingDA0417()) f.payments = invoice_run_totals_amount_text(run, run.tot_cop);
  if (run.indian_legal_paper) {
    f.inv_excise = invoice_run_totals_amount_text(run, run.tot_inv_excise);
    f.crn_excise = invoice_run_totals_amount_text(run, run.tot_crn_excise);
  }
  f.np_inv = amount_30(run, run.tot_np_inv);
  f.np_crn = amount_30(run, run.tot_np_crn);
  f.dd_inv = amount_30(run, run.tot_dd_inv);
  f.dd_crn = amount_30(run, run.tot_dd_crn);
  if (UsingDA0460()) {
    // When the last document was in its own currency the two tax totals change places: with
    // tot_inv_tax 80 and tot_inv_taxf 100, inv_tax shows 100 and inv_taxf shows 80. Otherwise
    // inv_tax shows 80 and inv_taxf stays empty.
    const bool foreign = UsingDA0525() && invoice_run_totals_document_currency(run);
    f.inv_tax = invoice_run_totals_amount_text(run, foreign ? run.tot_inv_taxf : run.tot_inv_tax);
    f.crn_tax = invoice_run_totals_amount_text(run, foreign ? run.tot_crn_taxf : run.tot_crn_tax);
    if (foreign) {
      f.inv_taxf = invoice_run_totals_amount_text(run, run.tot_inv_tax);
      f.crn_taxf = invoice_run_totals_amount_text(run, run.tot_crn_tax);
    }
  }
  // Credit notes reduce the gross value and the cost is then taken off: invoices of 1000, credit
  // notes of 200 and a cost of 500 give a gross value of 800 and a profit of 300. The result may
  // be negative.
  const double gross_value = run.tot_inv_value - run.tot_crn_value;
  f.gross_value = invoice_run_totals_amount_text(run, gross_value);
  f.gross_cost = invoice_run_totals_amount_text(run, run.tot_cost);
  f.gross_profit = invoice_run_totals_amount_text(run, gross_value - run.tot_cost);
  return f;
}

// Has to come after invoice_run_totals, because the tails are printed on the streams that are
// closed here.
void invoice_run_close_spools(invoice_run& run) {
  close_spool(run.ordinary.invoices, false);
  close_spool(run.ordinary.credit_notes, false);
  close_spool(run.edi.invoices, false);
  close_spool(run.edi.credit_notes, false);
  close_spool(run.direct_debit.invoices, false);
  close_spool(run.direct_debit.credit_notes, false);
  // The report is closed only when something was counted for it; with a count of 0 it is left as
  // it is, even if its spool was opened.
  if (run.fa_report_count >= 1) close_spool(run.fa_report, false);
  close_spool(run.not_printed.invoices, true);
  close_spool(run.not_printed.credit_notes, true);
}

void invoice_run_totals(invoice_run& run) {
  release_invoice_entry_lock();
  // The figures are formatted once, so the screen, the tails and the log agree. They are kept in a
  // local that lasts until log_tail has finished with the texts.
  const invoice_run_figures figures = invoice_run_figures_of(run);
  if (run.rerun_required) {
    fpopmsg("re_run_required", 0);
    printlog(fmsg("re_run_required", 0), 0);
  }
  show_totals(run, figures);
  print_tail(run.ordinary, run.inv_count, run.crn_count, fields_of(figures, tail_kind::ordinary));
  // The EDI tail needs eo_on as well as EDI documents; the other tails depend on their counts and
  // an open stream alone.
  if (run.eo_on) print_tail(run.edi, run.edi_inv_count, run.edi_crn_count, fields_of(figures, tail_kind::edi));
  print_tail(run.not_printed, run.np_inv_count, run.np_crn_count, fields_of(figures, tail_kind::other));
  print_tail(run.direct_debit, run.dd_inv_count, run.dd_crn_count, fields_of(figures, tail_kind::other));
  log_tail(figures);
}
