// The settlement terms of a document's category.
#include "src/orderentry/invoice/header/invoice_settlement_terms.h"

#include <cstdio>

#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/orderentry/invoice/invoice_document.h"
#include "src/pricing/settlement/settlement.h"

bool invoice_settlement_terms_entered(invoice_document* document, int key) {
  ophead_rec& header = document->header;
  sett_disc_work work{};
  char account[9];
  std::snprintf(account, sizeof account, "%.8s", header.customer);
  sett_disc_from_order(&header, &work, account, invoice_customer_handle(), FileHandle(kCesettFile, 1),
                       document->currency.value_decimals, document->totals.net_value);
  // The terms routine shows its screen after F3 only, as the last key tells.
  *Getfnkey() = key;
  if (!settlement_discount("OP", &work, header.sett_terms)) return false;
  sett_disc_to_order(&header, &work);
  return true;
}
