// Bills of exchange of a posted invoice.
#include "src/salesledger/invoice_posting/invoice_bills.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/invoice_posting/invoice_nominal_lines.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/invoice_posting/invoice_rows.h"
#include "src/salesledger/upper_calls.h"
#include "src/cheques/letters/ledgers/letter_instalment_rows.h"
#include "src/cheques/letters/ledgers/letter_item_calls.h"

namespace {

// The customer read, the locked read of the item and its delete share this instance. The delete
// names no key and takes the row last read on it.
constexpr int bills_instance = 2;

// Decimals of the invoice's currency, with the local decimals standing in when the row has no
// currency or the lookup answers below 0.
int bills_currency_decimals(const invoice_posting& run, const slinv_rec& row) {
  const std::string currency = field_text(row.currency, 3);
  if (currency.empty()) return run.settings.local_decimals;
  const int decimals = currency_value_decimals(currency.c_str(), -1);
  return decimals < 0 ? run.settings.local_decimals : decimals;
}

// The letter terms of the order serve the instalments when the invoice
// came from an order (or, with their modules, an agreement or a
// sub-agreement); else the payment terms of its category.
bool bills_order_terms(const slinv_rec& row) {
  // An 'r' invoice needs both of its switches on, a 'b' invoice only one. A false answer leaves
  // order_terms empty in the instalment document, so the payment category and terms class are what
  // it carries.
  switch (row.open_flag[0]) {
    case 'o': return true;
    case 'r': return UsingDA0417() && UsingDA0477();
    case 'b': return UsingDA0554() != 0;
    default: return false;
  }
}

// The invoice's instalments from its open item.
int bills_from_open_item(const invoice_posting& run, const slinv_rec& row, const invoice_bill_state& state,
                         const slitem_rec& item) {
  instalment_document document;
  document.account = field_text(row.customer, 8);
  document.document = field_text(row.invoice, 10);
  document.document_date = field_text(row.invoice_date, 8);
  // The total is the item's base value at local decimals, while the invoice currency's amount
  // travels separately with its rate.
  document.total = item.base_value;
  document.decimals = run.settings.local_decimals;
  if (bills_order_terms(row)) document.order_terms = field_text(row.reference, 10);
  document.method = field_text(state.extension.payment_category, 4);
  char terms_class[9];
  salesledger_upper_calls().pack_codes(terms_class, row.terms_codes);
  document.terms_class = trimmed_right(terms_class);
  document.sales_type = field_text(row.sales_type, 2);
  for (int i = 0; i < 3; ++i) document.payment_days[i] = field_text(state.customer.payment_days[i], 2);
  document.currency = field_text(row.currency, 3);
  document.currency_total = item.amount;
  // A row without a rate counts as 1 to 1, so a rate of 0 is never handed on.
  document.rate = row.rate == 0 ? 1.0 : row.rate;
  return salesledger_upper_calls().document_instalments(document);
}

// Every refusal counts as an error of the run. Result 3 is logged as missing letters, any other
// result as a duplicate with its customer.
void bills_refused(invoice_posting& run, const slinv_rec& row, int result) {
  ++run.totals.errors;
  const std::string document = field_text(row.invoice, 10), customer = field_text(row.customer, 8);
  if (result == 3)
    invoice_post_log("no_letter_error", "no_letter_invoice", document.c_str());
  else
    invoice_post_log("duplicate", "invoice_duplicate", document.c_str(), "customer_duplicate", customer.c_str());
}

// The invoice's item taken out again: a skipped invoice leaves nothing.
bool bills_item_withdrawn(const slitem_rec& item) {
  // The key is the account padded to 8 and the reference padded to 10, as the item is keyed. The
  // locked read makes the item the current row for the delete; if it can't be read, the caller
  // fails the batch.
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", item.account, item.reference);
  slitem_rec stored{};
  if (!FileRead(slitem_file_no, bills_instance, "D", 1, key, 1, &stored, 0)) return false;
  return FileDelete(slitem_file_no, bills_instance) != 0;
}

}  // namespace

int invoice_bills_decide(invoice_posting& run, slinv_rec* first_row, const slinv_xstruct& extension,
                         invoice_bill_state* state) {
  *state = invoice_bill_state{};
  // The state keeps its own copy of the extension, so changes made by the category decision reach
  // the later steps through the state and not through the caller's extension.
  state->extension = extension;
  slcust_xstruct customer_ext{};
  const CustomerRead read =
      read_customer_on_instance(bills_instance, field_text(first_row->customer, 8).c_str(), &state->customer,
                                &customer_ext);
  if (read == CustomerRead::failed) return -1;
  // A missing customer is no failure here: the state keeps bills at none, and invoice_bills_post
  // then returns at once.
  if (read == CustomerRead::missing) return 1;
  // The size of the amount counts, so credit notes are measured too, and an amount equal to the
  // threshold stays below it. With a threshold of 100, -150 goes to the category decision and 100
  // does not.
  if (std::fabs(first_row->foreign_amount) > state->customer.bill_threshold) {
    invoice_category_call call;
    // The call holds pointers into the caller's row and the state, so the decision writes straight
    // into both. The customer extension and the remittance are locals that last only for this
    // call.
    call.row = first_row;
    call.extension = &state->extension;
    call.customer = &state->customer;
    call.customer_ext = &customer_ext;
    call.application = run.application;
    call.decimals = bills_currency_decimals(run, *first_row);
    call.invoice_handle = run.invoice_handle;
    call.terms_text = &state->terms_text;
    std::string remittance;
    call.remittance = &remittance;
    if (sl_payment_category_at_posting(call, &state->bills) < 0) return -1;
    if (!remittance.empty()) run.letter_remittances.push_back(remittance);
    // A remittance alone is not enough: the flag also needs the decision to be settle.
    state->letters_created = !remittance.empty() && state->bills == invoice_bills::settle;
  } else if (UsingDA0417()) {
    state->terms_text = salesledger_upper_calls().entry_codes_text(first_row->terms_codes);
  }
  return 1;
}

// For bills that settle, exactly one of this and invoice_item_settled is true, depending on
// DA0417. For the other decisions the item goes to the ledger and is not settled.
bool invoice_item_in_ledger(const invoice_bill_state& state) {
  return UsingDA0417() || state.bills != invoice_bills::settle;
}

bool invoice_item_settled(const invoice_bill_state& state) {
  return UsingDA0417() && state.bills == invoice_bills::settle;
}

int invoice_bills_post(invoice_posting& run, const slinv_rec& first_row, const invoice_bill_state& state,
                       slitem_rec& item, slitem_xstruct& item_ext, const char* control_account) {
  if (state.bills == invoice_bills::none) return 1;
  // Instalments either succeed or fail the batch; this path never skips the invoice with 0.
  if (state.bills == invoice_bills::from_item) return bills_from_open_item(run, first_row, state, item) < 0 ? -1 : 1;
  invoice_letters_call call;
  call.customer = field_text(first_row.customer, 8);
  call.invoice_no = field_text(first_row.invoice, 10);
  call.header = &first_row;
  call.currency = field_text(first_row.currency, 3);
  call.decimals = bills_currency_decimals(run, first_row);
  call.item = &item;
  call.item_ext = &item_ext;
  call.control_account = control_account;
  const int result = salesledger_upper_calls().post_invoice_letters(call);
  if (result == 0) {
    // The letters are read back by customer and invoice number only after they were posted, and
    // only when the run has nominal lines to fill under DA0417.
    if (!UsingDA0417() || !run.nominal) return 1;
    std::vector<invoice_letter_posting> letters;
    if (!salesledger_upper_calls().invoice_letter_postings(call.customer, call.invoice_no, &letters)) return -1;
    invoice_bill_lines(run, first_row, control_account, letters, run.nominal);
    return 1;
  }
  // Result 4 leaves before bills_refused, so it is neither counted nor logged as a refused
  // invoice.
  if (result == 4) return -1;
  bills_refused(run, first_row, result);
  // Letters half made into items fail the batch's transaction; an invoice
  // without letters only loses its own item.
  if (result != 3) return -1;
  // An item that never went to the ledger has nothing to take out, so the invoice is simply
  // skipped. Otherwise the skip holds only if the delete worked.
  return !invoice_item_in_ledger(state) || bills_item_withdrawn(item) ? 0 : -1;
}
