// The order side of the payment-details window.
#include "src/cheques/details/order_payment_details.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cheques/terms/order_terms.h"
#include "src/cheques/details/payment_details_window.h"
#include "src/cheques/terms/terms_owner.h"
#include "src/cheques/terms/terms_page_display.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/using_da.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/upper_calls.h"

namespace {

constexpr char consolidated_mark = 'O';

// Whether the order's header is on file: 1 on file, 0 not yet, -1 when the
// header table could not be read (told).
int header_on_file(const char* order_number) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-10.10s", order_number);
  static ophead_rec stored;
  if (FileRead(ophead_file, 1, "D", 1, key, lockflag::none, &stored, 0)) return 1;
  if (dbstatus::no_row(*Geterrcode())) return 0;
  fpopmsg("rows_not_read", "ophead.m", 0);
  return -1;
}

}  // namespace

bool order_payment_details(const char* order_number, ophead_rec* header, const slcust_rec& customer,
                           ophead_xstruct* header_ext, const slcust_xstruct& customer_ext) {
  // An order taken for new would start from an empty block, and its
  // stored payment details would be replaced on F9.
  const int on_file = header_on_file(order_number);
  if (on_file < 0) return false;
  const bool exists = on_file == 1;
  paydet_block block{};
  if (exists) header_to_paydet(&block, *header, *header_ext, true);
  if (!PaymentDetailsEntry(order_terms_owner, order_number, exists, &block, customer, customer_ext,
                           header->effective_date, false, header->consol_flag[0] == consolidated_mark))
    return false;
  paydet_to_header(header, header_ext, block, true, true);
  return true;
}

int show_order_terms(const char* document, const ophead_rec& header, int page, const ophead_xstruct& header_ext) {
  paydet_block block{};
  header_to_paydet(&block, header, header_ext, true);
  return show_terms_page(terms_page_layout(), terms_document{order_terms_owner, document}, block, page);
}

bool default_order_terms(const ophead_rec& header, const char* document, const ophead_xstruct& header_ext) {
  paydet_block block{};
  header_to_paydet(&block, header, header_ext, false);
  slcust_rec customer{};
  if (UsingDA0417() && UsingDA0659() && UsingDA0766()) {
    char key[121] = {};
    std::snprintf(key, sizeof key, "%-8.8s", header.customer);
    if (!FileRead(slcust_file_no, 1, "D", 1, key, lockflag::none, &customer, 0)) {
      // Without the customer's currency the set's amounts would be taken
      // as base-currency amounts: the document keeps its instalments.
      if (!dbstatus::no_row(*Geterrcode())) {
        // Consolidation and the invoice posting call inside their document.
        tell_after_transaction("rows_not_read", "slcust.m", 0);
        return false;
      }
      customer = slcust_rec{};
    }
  }
  return write_default_terms(terms_document{order_terms_owner, document}, &block, customer.currency,
                             header.effective_date, false);
}

int load_order_terms(ophead_rec* header, const slcust_rec& customer, ophead_xstruct* header_ext,
                     const slcust_xstruct& customer_ext, bool with_method) {
  paydet_block block{};
  header_to_paydet(&block, *header, *header_ext, true);
  paydet_from_customer(&block, customer, customer_ext, with_method);
  paydet_to_header(header, header_ext, block, true, !UsingDA0417());
  return -1;
}

namespace {
// Provided to the sales ledger: the default letter terms of an order; the
// payment details of an order from its customer.
[[maybe_unused]] const bool default_order_terms_provided_to_salesledger =
    salesledger_upper_calls().default_order_terms.provide(default_order_terms) &&
    salesledger_upper_calls().load_order_terms.provide(load_order_terms);
}  // namespace
