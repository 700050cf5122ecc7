// The payment method of a document header and its terms as print fields.
#include "src/invoicing/print/payment_method_fields.h"

#include <cstdio>
#include <string>

#include "src/cheques/details/payment_categories.h"
#include "src/cheques/terms/payment_terms_sets.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/invoicing/print/print_fields.h"

// Declares the payment method with its description and, when terms are wanted and the method is
// not blank, the key and description of its terms. Method, terms code and sequence are padded to
// 4, 8 and 2 characters to form the 14-character lookup key. Both terms fields are still declared,
// with empty texts, when no row is found.
void payment_method_fields(const ophead_rec& header, const ophead_xstruct& extension, print_fields& f,
                           bool with_terms) {
  const std::string method = column(extension.payment_category);
  f.add("pay_meth", method);
  paymeth_rec row{};
  f.add("pay_meth_desc", read_paycat(method.c_str(), 0, &row) ? column(row.description) : "");
  if (!with_terms || trim_right(method).empty()) return;
  char key[32];
  std::snprintf(key, sizeof key, "%-4.4s%-8.8s%-2.2s", method.c_str(), header.pay_terms,
                column(header.pay_terms_seq, sizeof header.pay_terms_seq).c_str());
  // Opens the terms set only if it is not open yet and remembers that, so that a set the caller
  // had open is not closed below.
  const bool opened_here = payterms_handle(0, 0) < 0 && payterms_handle(1, 0) >= 0;
  cm_payterms_rec terms{};
  const bool found = payterms_handle(0, 0) >= 0 && PaymentTermsExist(key, 0, &terms);
  if (opened_here) payterms_handle(2, 0);
  f.add("pay_term_key", found ? std::string(key) : "");
  f.add("pay_term_desc", found ? column(terms.description) : "");
}
