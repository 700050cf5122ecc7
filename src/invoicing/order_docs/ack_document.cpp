// The acknowledgement document: one order (L700), its page header (L800),
// its header texts, order discount and totals. The lines are in
// ack_lines.cpp.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "src/charges/printing/charge_print.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/order_docs/ack_lines.h"
#include "src/invoicing/order_docs/ack_run.h"
#include "src/invoicing/order_docs/doc_texts.h"
#include "src/invoicing/print/payment_method_fields.h"
#include "src/orderentry/invoice/print/alt_curr_print_list.h"
#include "src/pricing/nominal/narratives.h"
#include "src/pricing/postcode_address.h"

namespace {

// The printed invoice reference: with original orders by the first
// character of the carrier field ("D" the order's customer, "I" the invoice
// account, "S" the statement account, with that customer's name and address
// in the customer record; anything else the order's customer with the
// delivery address), else the invoice account.
void ack_doc_invoice_ref(ack_run& run) {
  ophead_rec& h = run.head;
  // The invoice account is the starting value; it stands without original orders, for kind 'I',
  // and when the customer of kind 'D' or 'S' cannot be read.
  run.invoice_ref = column(h.customer_inv);
  if (!run.original_orders) return;
  const char kind = h.carrier_code[0];
  if (kind == 'I') return;
  slcust_rec other{};
  // The customer is read into a separate record so that a failed read leaves run.customer
  // untouched.
  if ((kind == 'D' || kind == 'S') && doc_customer_read(run, kind == 'D' ? h.customer : h.customer_stat, other)) {
    // This has to run before the copies below, which take the address as it leaves it.
    postcode_address(&other, "OP");
    run.invoice_ref = column(other.customer).substr(0, 9);
    // Only the name and address are replaced. The other fields of run.customer, such as the
    // currency and postcode printed in the page header, stay those of the customer read earlier.
    std::memcpy(run.customer.name, other.name, sizeof other.name);
    std::memcpy(run.customer.address, other.address, sizeof other.address);
    return;
  }
  // Reached for 'D' or 'S' only when the read failed; the delivery address below is for the
  // remaining kinds.
  if (kind == 'D' || kind == 'S') return;
  run.invoice_ref = column(h.customer).substr(0, 9);
  std::memcpy(run.customer.name, h.address[0], sizeof run.customer.name);
  for (int i = 0; i < 4; ++i) std::memcpy(run.customer.address[i], h.address[i + 1], 34);
}

// Shared by the first page and the continuation pages, so a field added here appears on both.
void ack_doc_add_dates(ack_run& run, print_fields& f) {
  const ophead_rec& h = run.head;
  f.add("date_received", column(h.date_received));
  f.add("date_required", column(h.date_required));
  f.add("territory", column(h.territory));
  f.add("ind_class", column(h.class_));
  f.add("region", column(h.region));
}

// With an alternative currency both codes come from alt_curr_print_list; otherwise the one code is
// that of run.customer.
void ack_doc_add_currency(ack_run& run, print_fields& f) {
  if (run.alt_currency) {
    f.add("currcode", alt_curr_print_list(nullptr, 'C', 0));
    f.add("alt_currcode", alt_curr_print_list(nullptr, 'A', 0));
  } else {
    f.add("currcode", column(run.customer.currency));
  }
}

// The order value discount, printed when not zero and added to the totals.
void ack_doc_order_discount(ack_run& run) {
  const double discount = run.head.order_discount;
  if (discount == 0) return;
  doc_pending_overflow(run);
  const std::string order_key = doc_key(run.head.order_no, 10);
  if (run.charges) {
    doc_charge_section_print(run, Getc_appid(), "print_form_2", "S", order_key);
  } else {
    // A reduction is held as a negative value and printed with its sign turned: -10 prints as 10
    // and takes an order value of 100 down to 90.
    const std::string amount = doc_number(run.value_format, -discount);
    doc_print_fitted(run, [&] {
      printfld("value_discount", "discount_msg", fmsg("order_value_discount", 0), "order_discount", amount.c_str(), 0);
    });
  }
  // The discount is added here, after either way of printing, and has to be in before
  // ack_doc_totals formats order_value.
  run.order_value += discount;
  run.run_total += discount;
}

void ack_doc_totals(ack_run& run) {
  print_fields& f = run.fields;
  // Called before the date and time are bound below, so that the total line carries the time of
  // printing and not that of an earlier page header.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  const std::string value = doc_number(run.value_format, run.order_value);
  char page[16], qty[32];
  std::snprintf(page, sizeof page, "%d", run.page);
  std::snprintf(qty, sizeof qty, "%20.*f", run.qty_decimals, run.total_qty);
  // The field list belongs to the run and is used again for each print, so it is restarted before
  // the first field is added.
  f.restart();
  // Bound plain: a form's plain field takes it, and so does the first
  // element of a form that makes it an array.
  f.add("total_value", value);
  f.add("total_value_alt", alt_curr_print_list(value.c_str(), 'D', -3));
  f.add("page_count", page);
  f.add("total_qty", qty);
  f.add("spool_date", Getsysdate());
  f.add("spool_time", Getsystime());
  ack_doc_add_currency(run, f);
  doc_distribution_fields(run, f);
  printout("total_line", f.count());
}

}  // namespace

// Prints one order from start to end. The order's totals are set to zero here, but run_total is
// not, so it carries on from order to order. The customer must be read before ack_doc_invoice_ref,
// which overwrites its name and address, and both must be settled before a page header prints
// them. The discount follows the lines and comes before the totals, which print order_value as it
// then stands.
void ack_print_order(ack_run& run) {
  run.calls.enter("L700");
  run.first_page = true;
  run.order_value = run.total_qty = run.total_weight = 0;
  run.pending_overflow = false;
  for (double& total : run.unit_totals) total = 0;
  doc_invoice_customer(run);
  doc_statement_block(run);
  ack_doc_invoice_ref(run);
  doc_new_page(run);
  if (run.edi_order) {
    // A negative result is an error status and goes to doc_fatal; zero or more lets the order
    // carry on.
    const int written = ack_edi_write_head(run.edi, run.head);
    if (written < 0) doc_fatal(run, written);
  }
  if (run.header_texts) doc_header_texts_print(run);
  ack_lines_print(run);
  ack_doc_order_discount(run);
  ack_doc_totals(run);
}

// Builds and prints the header in one of two forms, chosen by run.first_page. That flag is set by
// ack_print_order and cleared here after the full form is filled, so later pages of the same order
// get the shorter "continued" form without addresses, currency or statement fields.
void ack_page_header(ack_run& run) {
  print_fields& f = doc_page_header_start(run);
  const ophead_rec& h = run.head;
  if (UsingDA0431()) {
    f.add("hr_tran_code_1", column(h.tran_code1));
    f.add("hr_tran_code_2", column(h.tran_code2));
    f.add("hr_tran_code_3", column(h.tran_code3));
  }
  if (UsingDA0417()) payment_method_fields(h, run.head_ext, f, true);
  f.add("invoice_ref", run.invoice_ref);
  f.add("customer_number", column(h.customer));
  f.add("customer_name", column(run.customer.name));
  f.add("address_1", column(h.address[0]));
  if (UsingDA0399()) {
    // The main settlement terms and the three further tiers are put in one sequence, bound as
    // elements 1 to 4: element 1 is smt_days with smt_disc, and element 3 is sett_days[1] with
    // sett_pct[1].
    const int days[4] = {h.smt_days, h.sett_days[0], h.sett_days[1], h.sett_days[2]};
    const double percents[4] = {h.smt_disc, h.sett_pct[0], h.sett_pct[1], h.sett_pct[2]};
    for (int n = 0; n < 4; ++n) {
      char text[32];
      std::snprintf(text, sizeof text, "%10d", days[n]);
      f.add("smtdys", text, n + 1);
      std::snprintf(text, sizeof text, "%20.5f", percents[n]);
      f.add("smtpc", text, n + 1);
    }
    f.add("carrier_code", column(h.carrier_code));
    f.add("carrier_desc", narrative_description("003", column(h.carrier_code).c_str()));
    f.add("delmeth_code", column(h.delmeth_code));
    f.add("delmeth_desc", narrative_description("002", column(h.delmeth_code).c_str()));
  }
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  if (run.first_page) {
    f.add("order_number", column(h.order_no));
    f.add("customer_order", column(h.customer_order));
    doc_address_fields(run, f);
    if (UsingDA0820()) {
      f.add("ord_postcode", column(run.head_ext.postcode));
      f.add("cust_postcode", column(run.customer.postcode));
    }
    ack_doc_add_dates(run, f);
    ack_doc_add_currency(run, f);
    f.add("spool_date", Getsysdate());
    f.add("spool_time", Getsystime());
    f.add("date_promised", column(h.date_promised));
    if (UsingDA0399()) f.add("vatregno", column(run.customer.registration));
    doc_statement_fields(run, f);
    // Cleared only after the full set of fields has been added; ack_print_order sets it again for
    // the next order.
    run.first_page = false;
  } else {
    const char* continued = fmsg("continued", 0);
    f.add("continued_msg_1", continued);
    f.add("continued_msg_2", continued);
    ack_doc_add_dates(run, f);
    f.add("order_number", column(h.order_no));
    f.add("date_promised", column(h.date_promised));
  }
  // With charges the same form section is printed through CGPrintChargeLines, keyed by the order
  // number and starting from a fresh continuation state for each page. Either way the fields must
  // all have been added by this point.
  if (run.charges) {
    cg_print_continuation state{};
    const std::string order_key = doc_key(h.order_no, 10);
    CGPrintChargeLines(Getc_appid(), "print_form", "print_header_1", run.classes, order_key.c_str(), "OPORD", &state,
                       f.counter());
  } else {
    printout("print_header_1", f.count());
  }
}
