// The automatic invoice made from an automatic credit note.
#include "src/orderentry/invoice/automatic_invoice.h"

#include <cstdio>
#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/letters/letters_installed.h"
#include "src/cheques/details/order_payment_details.h"
#include "src/cheques/details/paydet_block.h"
#include "src/common/general_text.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/orderentry/invoice/credit_notes/automatic_credit_notes.h"
#include "src/orderlines/order_numbering.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Builds the invoice as an altered copy of the credit note, with references stored in both
// directions. auto_invoice_from_credit drives the work: it takes a number, writes the header,
// copies the lines and then links the credit note, and a failure at one step keeps the later ones
// from running. The customer's payment terms are settled before the header is written.
// auto_invoice_value stands apart: it reads the stored invoice back, so it is of use only once
// header and lines exist.
constexpr int automatic_invoice_every_extension = -1;
constexpr int automatic_invoice_update_instance = 2;
constexpr int automatic_invoice_read_instance = 3;

// The whole field is zeroed first, so no remains of a longer old value stay behind the new text;
// for the same reason text must not point into field.
void automatic_invoice_set_text(char* field, std::size_t width, const char* text) {
  std::memset(field, 0, width);
  std::snprintf(field, width, "%s", text);
}

enum class customer_terms { none, method, unreadable };

// The customer's payment terms (method, class and sales type, with the
// minimum, payment days and set description that go with them) in the
// header; whether the customer names a payment method, or could not be
// read for a reason other than being missing.
customer_terms payment_terms_from_customer(ophead_rec* header, ophead_xstruct* extension) {
  char key[121];
  // The account is padded or cut to eight characters, so "AB12" is looked up as "AB12" and four
  // spaces.
  std::snprintf(key, sizeof key, "%-8.8s", header->customer);
  slcust_rec customer{};
  slcust_xstruct customer_extension{};
  FXSelect(slcust_file_no, automatic_invoice_every_extension);
  if (!FileReadx(slcust_file_no, automatic_invoice_read_instance, -1, "D", 1, key, lockflag::none, &customer, &customer_extension, 0,
                 sizeof customer, sizeof customer_extension) &&
      *Geterrcode() != dbstatus::missing)
    return customer_terms::unreadable;
  // The block starts from the header's own terms, the customer's are then applied over them, and
  // the result goes back to the header; the order of the three calls decides whose terms win.
  paydet_block block{};
  header_to_paydet(&block, *header, *extension, true);
  paydet_from_customer(&block, customer, customer_extension, true);
  paydet_to_header(header, extension, block, true, false);
  return blank(block.method, 4) ? customer_terms::none : customer_terms::method;
}

// Marks the transaction failed and hands back the caller's failure value, so that a step can
// report and leave in one statement.
int failed(const char* why) {
  dbi_failx(why);
  return 0;
}

}  // namespace

bool auto_invoice_header_write(const char* number, const ophead_rec& credit_note,
                               const ophead_xstruct& credit_extension) {
  // Work is done on copies, so the caller's credit note stays as it was even when the write fails.
  ophead_rec header = credit_note;
  ophead_xstruct extension = credit_extension;
  std::snprintf(header.order_no, sizeof header.order_no, "%-10.10s", number);
  automatic_invoice_set_text(header.status, sizeof header.status, "7");
  automatic_invoice_set_text(header.hold_indicator, sizeof header.hold_indicator, "H");
  // These fields describe the credit note's own links, return reason and matching; copied along,
  // they would be taken for the invoice's.
  std::memset(extension.acn_from_order, 0, sizeof extension.acn_from_order);
  std::memset(extension.acn_created, 0, sizeof extension.acn_created);
  std::memset(extension.auto_inv_created, 0, sizeof extension.auto_inv_created);
  std::memset(extension.return_reason, 0, sizeof extension.return_reason);
  std::memset(extension.match_items, 0, sizeof extension.match_items);
  // The number must come from credit_note, since header.order_no already holds the invoice's.
  std::snprintf(extension.from_acn, sizeof extension.from_acn, "%-10.10s", credit_note.order_no);
  std::memset(header.invoice_date, 0, sizeof header.invoice_date);
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  automatic_invoice_set_text(header.date_entered, sizeof header.date_entered, Getsysdate());
  const customer_terms terms = payment_terms_from_customer(&header, &extension);
  if (terms == customer_terms::unreadable) return false;
  FXSelect(ophead_file, automatic_invoice_every_extension);
  if (!FileWritex(ophead_file, automatic_invoice_update_instance, -1, &header, &extension, 0, 0, sizeof extension)) return false;
  // The letter terms are set up after the header is stored, and only for a customer with a payment
  // method while cm_installed() holds; otherwise the written header alone is success.
  return terms != customer_terms::method || !cm_installed() ||
         default_order_terms(header, header.order_no, extension);
}

int auto_invoice_from_credit(ophead_rec* credit_note, ophead_xstruct* credit_extension) {
  char number[11] = "";
  if (GetTranNo(FileHandle(ophead_file, automatic_invoice_update_instance), tran_type::invoice, number) != 0)
    return failed("no invoice number could be taken");
  if (!auto_invoice_header_write(number, *credit_note, *credit_extension))
    return failed("the automatic invoice could not be written");
  ophead_xstruct invoice_extension{};
  document_lines_copy(credit_note->order_no, number, "AINV", &invoice_extension);
  // The line copy's outcome is read from the transaction's state, which is already marked failed
  // here, so failed() is not needed.
  if (dbi_failedx()) return 0;
  // Through the instance on which invoice entry holds the credit note.
  if (!write_document_link(automatic_invoice_update_instance, credit_note->order_no, &ophead_xstruct::auto_inv_created, number))
    return failed("the credit note could not be linked to its automatic invoice");
  // The caller's copy takes the link only after the stored one is written, so it does not name an
  // invoice whose linking failed.
  std::snprintf(credit_extension->auto_inv_created, sizeof credit_extension->auto_inv_created, "%-10.10s", number);
  return -1;
}

double auto_invoice_value(const char* number) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  ophead_rec header{};
  // An unreadable header counts as no discount. The amount is added with its stored sign: lines of
  // 200 and a discount of -15 give 185.
  const double discount = FileRead(ophead_file, automatic_invoice_read_instance, "D", 1, key, 0, &header, 0) ? header.order_discount : 0;
  return order_lines_total(key, FileHandle(opdet_file, automatic_invoice_read_instance)) + discount;
}
