// The payment fields of a despatch or ship note.
#include "src/despatch/notes/fields/note_payment_fields.h"

#include <cstdio>

#include "platform/globals/status.h"
#include "src/cheques/held_table.h"
#include "src/cheques/details/paydet_block.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cheques/terms/payment_terms_sets.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/settings/using_da.h"

// Collects the payment category and terms set of an order, then adds them to a note's fields. The
// header and its extension are first turned into one payment block, whose method finds the
// category description and, with the class and sales type, the terms set. Without DA0417 the
// reader returns empty texts and the writer adds no fields.
note_payment read_note_payment(const ophead_rec& header, const ophead_xstruct& extension) {
  note_payment payment;
  if (!UsingDA0417()) return payment;
  paydet_block block{};
  header_to_paydet(&block, header, extension, false);
  payment.method = std::string(row_text(block.method));
  {
    held_table<paycat_handle, 0> categories;
    paycat_rec category{};
    if (read_paycat_short(block.method, lockflag::none, &category)) payment.method_desc = std::string(row_text(category.description));
  }
  char set_key[32];
  // Fixed widths of 4, 8 and 2 characters, padded with spaces: method "BT", class "30D" and sales
  // type "01" give "BT  30D     01".
  std::snprintf(set_key, sizeof set_key, "%-4.4s%-8.8s%-2.2s", block.method, block.terms_class, block.sales_type);
  held_table<payterms_handle, 0> terms_sets;
  cm_payterms_rec first{};
  if (PaymentTermsExist(set_key, lockflag::none, &first)) {
    payment.term_key = std::string(first.set_key, cm_payterms_set_key_length);
    payment.term_desc = std::string(row_text(first.description));
  }
  return payment;
}

void note_payment_fields(const note_payment& payment, note_fields& fields) {
  if (!UsingDA0417()) return;
  fields.add("pay_meth", payment.method);
  fields.add("pay_meth_desc", payment.method_desc);
  fields.add("pay_term_key", payment.term_key);
  fields.add("pay_term_desc", payment.term_desc);
}
