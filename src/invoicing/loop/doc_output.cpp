// The kind of each invoice document, the spool that receives it, its print
// forms, and the page overflow of its sections.
#include "src/invoicing/loop/doc_output.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/invoicing/driver/invoice_document.h"
#include "src/invoicing/edi/edi_fields.h"
#include "src/invoicing/edi/edi_rows.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/salesledger/customer_read.h"

namespace {

constexpr int instant_spool_class = 12;
constexpr int batch_spool_class = 13;

constexpr std::size_t slcust_edi_flag = 646;    // "Y": an EDI customer
constexpr std::size_t ophead_credited_invoice = 456;

constexpr const char* document_forms[] = {"print_form1", "print_form2", "print_form3", "print_form4"};

// An output of a batch run: its spool, its document count and its title.
struct batch_output {
  invoice_spool* spool;
  int* count;
  const char* title;
};

batch_output output_of(invoice_run& run, bool credit, bool edi, bool direct_debit, bool not_printed) {
  if (!credit) {
    if (edi) return {&run.edi.invoices, &run.edi_inv_count, "edi_invoices_file"};
    if (direct_debit) return {&run.direct_debit.invoices, &run.dd_inv_count, "dd_invoices_file"};
    if (not_printed) return {&run.not_printed.invoices, &run.np_inv_count, "pi_invoices_file"};
    return {&run.ordinary.invoices, &run.inv_count, "invoices_file"};
  }
  if (edi) return {&run.edi.credit_notes, &run.edi_crn_count, "edi_credit_file"};
  if (direct_debit) return {&run.direct_debit.credit_notes, &run.dd_crn_count, "dd_credit_file"};
  if (not_printed) return {&run.not_printed.credit_notes, &run.np_crn_count, "pi_credit_file"};
  return {&run.ordinary.credit_notes, &run.crn_count, "credit_notes_file"};
}

// Sets the EDI kind of the document from the customer and its partner row.
void edi_kind(invoice_run& run) {
  if (!run.eo_on || !run.eo_static_ok) return;
  slcust_rec customer{};
  const CustomerRead read = read_customer_on_instance(1, run.head.customer, &customer);
  // A customer that cannot be read is no customer missing: the document
  // fails rather than go out on paper in place of EDI.
  if (read == CustomerRead::failed)
    row_read(*Geterrcode(), ("customer " + std::string(row_text(run.head.customer))).c_str());
  if (read != CustomerRead::found || reinterpret_cast<const char*>(&customer)[slcust_edi_flag] != 'Y') return;
  eo_static_row partner{};
  if (!eo_static_read(run, &partner)) return;
  run.edi_inv_spool = partner.invoice_spool == 'S' ? 0 : 1;
  run.edi_crn_spool = partner.credit_spool == 'S' ? 0 : 1;
  const bool kind_applies = !run.is_credit || partner.credit_ref[0] != '\0';
  const char status = run.head.status[0];
  if (status == '7' || (status == 'C' && !run.instant)) {
    if (kind_applies) run.edi_doc = -1;
  } else if (status == '8' || (status == 'C' && run.instant)) {
    if (kind_applies) run.edi_reprint = -1;
  }
}

const char* instant_title(const invoice_run& run) {
  const bool credit = run.is_credit;
  if (run.edi_doc || run.edi_reprint) return credit ? "edi_credit_note" : "edi_invoice";
  if (run.head.direct_debit[0] == 'D') return credit ? "dir_deb_credit_note" : "dir_deb_invoice";
  if (run.head.produce_invs[0] == 'N') return credit ? "no_credit_note" : "no_invoice";
  return credit ? "credit_note" : "invoice";
}

// The credited invoice's reference and date for the EDI rows.
void edi_references(invoice_run& run) {
  run.edi_credit_ref[0] = run.edi_credit_date[0] = '\0';
  if (!run.is_credit) return;
  std::snprintf(run.edi_credit_ref, sizeof run.edi_credit_ref, "%.10s",
                reinterpret_cast<const char*>(&run.head) + ophead_credited_invoice);
  const char* date = run.head.date_required;  // dd/mm/yy
  std::snprintf(run.edi_credit_date, sizeof run.edi_credit_date, "%.2s%.2s%.2s", date, date + 3, date + 6);
}

// A spool file that cannot be opened (its directory missing or full) takes
// no document: the document is left as it is for a later run, rather than
// posted with nothing printed.
void spool_not_opened(invoice_run& run, const char* title) {
  const std::string spool = fmsg(title, 0);
  const std::string order = trimmed_right(run.order_no);
  const std::string text = fmsg("spool_not_opened", spool.c_str(), order.c_str(), 0);
  printlog(text.c_str(), 0);
  if (!run.instant) return;
  run.tail_message = text;
  tell_after_transaction_list("spool_not_opened", {spool, order});
}

}  // namespace

int doc_output_choose(invoice_run& run) {
  run.is_credit = std::strncmp(run.order_no, "CN", 2) == 0 ? -1 : 0;
  run.edi_doc = run.edi_reprint = run.dd_doc = run.not_printed_doc = 0;
  run.edi_inv_spool = run.edi_crn_spool = 0;
  edi_kind(run);

  int result;
  if (run.instant) {
    const char* title = instant_title(run);
    if (spoolopn(instant_spool_class, fmsg(title, 0), &run.instant_spool, &run.instant_spool_no, "") != 0 ||
        !run.instant_spool) {
      run.instant_spool = nullptr;
      spool_not_opened(run, title);
      return 0;
    }
    run.spool_count = 1;
    result = 1;
  } else {
    if (run.head.produce_invs[0] == 'N')
      run.not_printed_doc = -1;
    else if (run.head.direct_debit[0] == 'D')
      run.dd_doc = -1;
    if (run.spool_count >= invoice_spool_limit) return 0;
    const bool edi_spooled = run.edi_doc && (run.is_credit ? run.edi_crn_spool : run.edi_inv_spool) == 1;
    batch_output out = output_of(run, run.is_credit, edi_spooled, run.dd_doc, run.not_printed_doc);
    // Opened once: a first document of the output that was refused gives its
    // count back but leaves the spool open for the next one.
    if (!out.spool->opened) {
      if (spoolopn(batch_spool_class, fmsg(out.title, 0), &out.spool->stream, &out.spool->number, "") != 0 ||
          !out.spool->stream) {
        out.spool->stream = nullptr;
        out.spool->opened = false;
        spool_not_opened(run, out.title);
        return 0;
      }
      out.spool->opened = true;
      ++run.spool_count;
    }
    ++*out.count;
    result = -1;
  }
  edi_references(run);
  return result;
}

void doc_forms_select(invoice_run& run) {
  FILE* spool;
  if (run.instant) {
    spool = run.instant_spool;
  } else {
    // An EDI document whose partner keeps it off the EDI spool was counted
    // with its direct-debit, unprinted or plain kind and prints there too.
    const bool edi_spooled = run.edi_doc && (run.is_credit ? run.edi_crn_spool : run.edi_inv_spool) == 1;
    spool = output_of(run, run.is_credit, edi_spooled, run.dd_doc, run.not_printed_doc).spool->stream;
  }
  run.doc_spool = spool;
  for (const char* form : document_forms) useprint(form, spool);
  if (SysKeyYes("OPSUPPVAT", "10")) useprint("print_form4b", spool);
}

void page_overflow(invoice_run& run) {
  run.continued = -1;
  char pageno[16], invpage[16], continue_text[31];
  std::snprintf(pageno, sizeof pageno, "%-10d", run.is_credit ? run.page_count_crn : run.page_count_inv);
  std::snprintf(invpage, sizeof invpage, "%-4d", run.doc_page);
  std::snprintf(continue_text, sizeof continue_text, "%.30s", fmsg("continue_page", 0));
  printfld("tail_details", "msg1", run.special_1, "msg2", run.special_2, "continue", continue_text, "pageno", pageno,
           "invpage", invpage, 0);
  start_document_page(run);
}
