// Payment details of an invoice at the end of its header details.
#include "src/orderentry/invoice/header/invoice_payment_details.h"

#include <cstdio>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/letters/letters_installed.h"
#include "src/cheques/details/order_payment_details.h"
#include "src/cheques/details/paydet_block.h"
#include "src/cyclor/oi/stock/oi_pick_rows.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderentry/invoice/invoice_document.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Decides whether payment details are wanted for a document and runs their window when they are.
// The mode chooses which switch is tested, then the customer is read with its extension, and the
// payment methods of customer and document settle whether the window opens. False comes from a
// customer that could not be read or from the window itself.
bool invoice_payment_details_asked(unsigned mode) {
  if (!(mode & order_mode::credit_note)) return cm_installed() != 0;
  return UsingDA0417() && SysKeyYes("OPCRNCOP", "10");
}

}  // namespace

bool invoice_payment_details(invoice_document* document) {
  if (!invoice_payment_details_asked(document->mode)) return true;
  const ophead_rec& header = document->header;
  char key[121] = {};
  // The key is eight characters, padded or cut: "AB12" becomes "AB12" and four spaces.
  std::snprintf(key, sizeof key, "%-8.8s", UsingDA0417() ? header.customer : header.customer_stat);
  slcust_rec customer{};
  slcust_xstruct customer_ext{};
  FXSelect(slcust_file_no, -1);
  // An account not on file has no payment method; one that cannot be read
  // keeps the document at its details.
  if (!FileReadx(slcust_file_no, 1, -1, "D", 1, key, lockflag::none, &customer, &customer_ext, 0, sizeof customer,
                 sizeof customer_ext) &&
      *Geterrcode() != dbstatus::missing) {
    oi_system_error(*Geterrcode());
    return false;
  }
  char customer_method[5], document_method[5];
  customer_pay_method(customer_method, customer, customer_ext);
  header_pay_method(document_method, header, document->extension);
  // With no customer method, an existing document that has its own method still reaches the
  // window; a new one does not, whatever its header holds.
  if (blank(customer_method, 4) && (!document->existing || blank(document_method, 4))) return true;
  return order_payment_details(document->key, &document->header, customer, &document->extension, customer_ext);
}
