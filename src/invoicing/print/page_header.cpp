// The page header of an invoice or credit note.
#include "src/invoicing/print/page_header.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "src/common/screens/form_field_checks.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/driver/document_support.h"
#include "src/invoicing/print/batch_serial.h"
#include "src/invoicing/print/line_section.h"
#include "src/invoicing/print/line_section_internal.h"
#include "src/invoicing/print/payment_method_fields.h"
#include "src/invoicing/print/print_field_sets.h"
#include "src/invoicing/print/print_fields.h"
#include "src/invoicing/print/print_keys.h"
#include "src/invoicing/print/tail_section.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/orderentry/invoice/print/alt_curr_print_list.h"
#include "src/orderentry/invoice/print_fields/doc_print_fields.h"

namespace {

// Byte offsets of the bank columns in the customer row.
constexpr std::size_t bank_account_at = 459, bank_sort_code_at = 480, bank_name_at = 489, branch_address_at = 510,
                      branch_number_at = 734;

// Reads the row as raw bytes, so offset and width have to match the layout of the customer row.
// The text ends at the first NUL or after width bytes, and trailing blanks stay in it.
std::string customer_text(const slcust_rec& customer, std::size_t offset, std::size_t width) {
  return column(reinterpret_cast<const char*>(&customer) + offset, width);
}

// print_field_exists answers -1 for a field the form has. One of the two forms is enough, because
// header_fields_use builds the same list for both header blocks.
bool on_a_header_form(const char* field) {
  return print_field_exists("print_form1", field) == -1 || print_field_exists("print_form2", field) == -1;
}

// The control number of the document's number range (DA0687), unless the
// document has a VAT-protocol number.
void range_control_fields(invoice_run& run, print_fields& f) {
  if (!UsingDA0687() || (UsingDA0789() && run.vpn_on != 0)) return;
  const std::string control = trim_right(column(run.range_row));
  // The prompt needs a control number as well as a place on the form; the number field below is
  // declared even when it is empty.
  if (on_a_header_form("check_no_prompt") && !control.empty()) f.add("check_no_prompt", fmsg("check_no_prompt", 0));
  if (on_a_header_form("check_no")) f.add("check_no", control);
}

// The invoice number of the order an automatic credit note credits, or that
// order's number when its header is gone.
void credited_invoice(invoice_run& run, print_fields& f) {
  const std::string credited = trim_right(column(run.head_x.acn_from_order));
  if (!run.da0611_on || credited.empty()) return;
  ophead_rec original{};
  // A header that is found but has no invoice number gives an empty field; the order number stands
  // in only when the read fails.
  f.add("acn_inv_no", order_header_read(credited.c_str(), &original) ? column(original.invoice_no) : credited);
}

// The payment method and its terms (DA0417).
void payment_method(invoice_run& run, print_fields& f) { payment_method_fields(run.head, run.head_x, f, true); }

void print_header_block(invoice_run& run, const char* form, const char* block) {
  print_charged_block(run, form, block, column(run.head.order_no).c_str(), run.print.header_count);
}

}  // namespace

// The tax registrations of the document (DA0689): the invoice account's,
// and the delivery customer's when it has a CST number.
void registration_fields(invoice_run& run, print_fields& f) {
  // The order of the names must match slots 0 to 5 of doc_registrations and, with "d_" before
  // them, slots 6 to 11.
  static const char* const names[6] = {"cst_reg_no", "cst_reg_date", "sst_reg_no",
                                       "sst_reg_date", "et_reg_no", "et_reg_date"};
  for (int i = 0; i < 6; ++i) f.add(names[i], column(run.doc_registrations[i]));
  // Slot 6 is the delivery customer's CST number, and when it is blank none of the "d_" fields is
  // declared. Otherwise i = 1, for example, binds slot 7 as "d_cst_reg_date".
  if (trim_right(column(run.doc_registrations[6])).empty()) return;
  for (int i = 0; i < 6; ++i) f.add((std::string("d_") + names[i]).c_str(), column(run.doc_registrations[6 + i]));
}

// Builds the list from field 1 on, so it can be called again for the second block. Helpers that
// take f.counter() number their own fields in the same sequence, which is why the order of calls
// decides the field numbers.
void header_fields_use(invoice_run& run) {
  print_fields& f = header_field_list();
  invoice_header_fields(run);
  // Refreshes the date and time buffers that the next two fields copy.
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  f.add("spool_date", Getsysdate());
  f.add("spool_time", Getsystime());
  f.add("copy_type", run.print.copy_type);
  if (own_order_ship_fields(run)) {
    invoice_print_state& p = run.print;
    // The reference and the message buffer live in the run state because ship_fields_use binds
    // pointers to them, which must hold until the block has printed.
    ship_ref_load(column(run.head.order_no).c_str(), p.ship_ref);
    ship_fields_use(p.ship_ref, f.counter(), p.ship_to_msg, false);
  }
  payment_terms_texts(run, f.counter());
  if (run.bank_fields) bank_fields_use(run, f.counter());
  doc_header_print_fields(&run.head, &run.doc_addresses, f.counter(), nullptr, 0);
  range_control_fields(run, f);
  if (UsingDA0659()) {
    f.add("currcode", alt_curr_print_list("", 'C', 0));
    f.add("alt_currcode", alt_curr_print_list("", 'A', 0));
  }
  credited_invoice(run, f);
  if (UsingDA0417()) payment_method(run, f);
  // Taken last, since the calls above move the counter both through add and through f.counter().
  run.print.header_count = f.count();
}

int bank_fields_exist(const char* print_form) {
  for (const char* field : {"bank_name", "branch_number", "branch_address", "bank_acc_no", "bank_sort_code"})
    if (print_field_exists(print_form, field) == -1) return 1;
  return 0;
}

void bank_fields_use(invoice_run& run, int* counter) {
  // Static because usefield is given pointers into these strings; the next call overwrites them,
  // so the block must have printed by then.
  static std::string values[5];
  // Widths come from the distance to the next column: 510 - 489 gives 21 bytes for the name, 480 -
  // 459 gives 21 for the account and 489 - 480 gives 9 for the sort code.
  values[0] = customer_text(run.cust, bank_name_at, branch_address_at - bank_name_at);
  values[1] = customer_text(run.cust, branch_number_at, 10);
  values[2] = customer_text(run.cust, branch_address_at, 30);
  values[3] = customer_text(run.cust, bank_account_at, bank_sort_code_at - bank_account_at);
  values[4] = customer_text(run.cust, bank_sort_code_at, bank_name_at - bank_sort_code_at);
  const char* names[5] = {"bank_name", "branch_number", "branch_address", "bank_acc_no", "bank_sort_code"};
  // The counter is raised before use, so a counter of 20 gives fields 21 to 25 and is left at 25.
  for (int i = 0; i < 5; ++i) usefield(++*counter, names[i], 0, values[i].c_str(), "");
}

// Prints the first header block and its payment types, then declares the fields afresh for the
// second block. Captions are filled first because the header fields take texts such as copy_type
// from the run state.
void page_header_sections(invoice_run& run) {
  doc_captions(run);
  header_fields_use(run);
  print_header_block(run, "print_form1", "header1_details");
  if (UsingDA0417()) print_payment_types(run, "temp_pay_type");
  header_fields_use(run);
  if (UsingDA0689()) {
    registration_fields(run, header_field_list());
    // registration_fields moves the list's counter but not header_count; without this copy the
    // second block would be printed with a count that leaves the registrations out.
    run.print.header_count = header_field_list().count();
  }
  print_header_block(run, "print_form2", "header2_details");
  if (UsingDA0417()) print_payment_types(run, "temp_pay_type2");
  if (run.batch_info != 'N') print_batch_head(run);
}
