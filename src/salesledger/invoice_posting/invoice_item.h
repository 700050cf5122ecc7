// The open item (slitem.m) that a posted invoice becomes.
#pragma once

#include <string>

#include "src/salesledger/invoice_posting/invoice_post_run.h"
#include "src/salesledger/invoice_posting/invoice_vat_protocol.h"

// Whether the invoice is a credit note: a currency amount below 0 (under
// DA0432 also 0 on an order number beginning "CN").
bool invoice_is_credit(const slinv_rec& row);

// The VAT held on an item written by the posting.
double invoice_item_vat(const slitem_rec& item);

// What the invoice's payment category made of its item.
struct invoice_item_terms {
  std::string terms_text;  // the payment terms text
  bool settled = false;    // its bills settle it: nothing outstanding, closed
  bool to_ledger = true;   // false: built for the turnover only, not written
  const slinv_xstruct* invoice_extension = nullptr;  // the invoice's rates (DA0659)
};

// Builds the item of the invoice from its first row and its VAT total and
// writes it: 1 written (or built only), 0 already on file, -1 when
// storage refused the write.
// With a register, its code, kind and protocol number go to the item's
// extension (DA0370), and under DA0659 the invoice's two rates.
int invoice_item_write(invoice_posting& run, const slinv_rec& first_row, double vat_total,
                       const invoice_protocol& protocol, const invoice_item_terms& terms, slitem_rec* item,
                       slitem_xstruct* item_ext);
