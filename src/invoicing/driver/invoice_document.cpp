// The document driver of the invoice run: set-up, due date and terms, the
// pass over the order's lines, the pseudo line of a comment-only document,
// the charge or discount lines, the totals and the tail.
#include "src/invoicing/driver/invoice_document.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/globals/globals.h"
#include "src/charges/printing/charge_print.h"
#include "src/cheques/details/payment_types.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/tax/order_vat_checks.h"
#include "src/invoicing/driver/document_lines.h"
#include "src/invoicing/driver/document_terms.h"
#include "src/invoicing/driver/invoice_totals.h"
#include "src/invoicing/edi/edi_invoice_files.h"
#include "src/invoicing/loop/doc_output.h"
#include "src/invoicing/posting/analysis_detail.h"
#include "src/invoicing/print/line_section.h"
#include "src/invoicing/print/page_header.h"
#include "src/invoicing/print/tail_section.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/tax/excise/tax_report.h"

namespace {

char batch_setting(const invoice_run& run) { return run.is_credit ? run.cn_batch_info : run.in_batch_info; }

void document_set_up(invoice_run& run) {
  std::memset(run.charge_field_list, 0, sizeof run.charge_field_list);
  std::memset(run.nl_anal_row, 0, sizeof run.nl_anal_row);
  if (UsingDA0417()) {
    std::memset(run.pay_type_row, 0, sizeof run.pay_type_row);
    paytype_handle(1, 0);
  }
  const char* range_key = run.is_credit ? "OPSERANGEC" : "OPSERANGEI";
  run.serial_ranges = UsingDA0431() && SysKeyYes(range_key, "00") ? -1 : 0;
  run.comment_only = run.head.comment_only[0] == 'Y' ? -1 : 0;
  run.doc_ec_nature[0] = ' ';
  run.doc_ec_flag[0] = 'N';
  run.doc_ec_taken = false;
}

// The pseudo line of a comment-only document: the document totals on one
// line with the "comment_only" text.
void comment_only_line(invoice_run& run) {
  std::memset(&run.line, 0, sizeof run.line);
  run.line.line_type[0] = 'P';
  line_print_texts_clear(run);
  const char* text = fmsg("comment_only", 0);
  std::snprintf(run.line.description, sizeof run.line.description, "%.20s", text);
  std::snprintf(run.line.description2, sizeof run.line.description2, "%.40s", text);
  std::snprintf(run.ln_text.value_nett, sizeof run.ln_text.value_nett, run.doc_fmt, run.inv_goods);
  std::snprintf(run.ln_text.value_gross, sizeof run.ln_text.value_gross, run.doc_fmt, run.inv_gross);
  std::snprintf(run.ln_text.vatamt, sizeof run.ln_text.vatamt, run.doc_fmt, run.inv_vat);
  line_section_print(run);
}

void overflow_if_pending(invoice_run& run) {
  if (!run.overflow_pending) return;
  run.overflow_pending = 0;
  page_overflow(run);
}

// The order's charge lines of a section: after each new page they go on
// from where the full page stopped them (the continuation is kept, so that
// nothing printed before prints again).
void order_charge_lines(invoice_run& run, const char* form) {
  char key[16];
  std::snprintf(key, sizeof key, "%.10s", run.head.order_no);
  std::memset(run.charge_field_list, 0, sizeof run.charge_field_list);
  for (;;) {
    int fields = 0;
    CGPrintChargeLines(Getc_appid(), form, "S", run.charge_classes, key, "OPORD",
                       reinterpret_cast<cg_print_continuation*>(run.charge_field_list), &fields);
    if (*Getprinterr() != printstatus::page_full) return;
    page_overflow(run);
  }
}

// Indian legal paper: the document's row of the sales-invoice tax report,
// keyed by the order, with its customer and the header's date.
void tax_report_header(invoice_run& run) {
  const std::string order(run.head.order_no, strnlen(run.head.order_no, sizeof run.head.order_no));
  const std::string customer(run.head.customer, strnlen(run.head.customer, sizeof run.head.customer));
  const std::string date(run.head.date_received, strnlen(run.head.date_received, sizeof run.head.date_received));
  const int stored = tax_report_header_write(run.tax_form_amount, "SINV", order.c_str(), customer.c_str(), date.c_str());
  row_changed(file_status(stored), ("tax report row of order " + order).c_str());
}

void after_the_lines(invoice_run& run, double lp_total) {
  const bool posted_state = run.instant && (run.head.status[0] == '8' || run.head.status[0] == 'C');
  if (LegalPaperMode() && !posted_state) lp_header_row_write(run, lp_total);
  if (LegalPaperIndia() && !posted_state) tax_report_header(run);
  if (run.comment_only) comment_only_line(run);
  overflow_if_pending(run);
  if (UsingDA0514() || UsingDA0263())
    order_charge_lines(run, "print_form3");
  else
    print_discount_details(run);
}

}  // namespace

void start_document_page(invoice_run& run) {
  ++(run.is_credit ? run.page_count_crn : run.page_count_inv);
  run.batch_info = batch_setting(run);
  ++run.doc_page;
  page_header_sections(run);
}

void print_invoice_document(invoice_run& run, int* account_errors, int projects_on) {
  document_set_up(run);
  document_due_date_and_terms(run);

  run.continued = 0;
  start_document_page(run);
  if (run.edi_doc) eo_head_write(run);
  if (!UsingDA0514And0864()) run.doc_lines_total = order_despatched_value(run.order_no, run.h_opdet);
  run.overflow_pending = 0;
  run.tax_form_amount = 0;
  if (UsingDA0743())
    for (double& amount : run.dist_amounts) amount = 0;
  run.doc_order_lines_read = false;
  double lp_total = 0;
  document_lines(run, account_errors, projects_on, &lp_total);

  after_the_lines(run, lp_total);
  document_totals(run);

  if (UsingDA0514() || UsingDA0263()) order_charge_lines(run, "print_form4");
  tail_section_print(run);
  if (UsingDA0417()) paytype_handle(2, 0);
}
