// The payment category of an invoice at posting.
#include "src/salesledger/invoice_posting/invoice_payment_category.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/held_table.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/salesledger/invoice_posting/invoice_rows.h"
#include "src/salesledger/upper_calls.h"
#include "src/cheques/details/payment_category_rows.h"
#include "src/cheques/letters/contract_letter_term_rows.h"
#include "src/cheques/letters/letter_generation_call.h"
#include "src/contracts/payments/payment_rows.h"

namespace {

// The cheques' table holders, as held_table takes them.
int contract_terms_holder(int action, int mode) { return salesledger_upper_calls().contract_terms_file(action, mode); }
// Holder functions are template arguments of held_table, which need a fixed function at compile
// time, so each of these looks up the call table when it runs.
int sb_terms_holder(int action, int mode) { return salesledger_upper_calls().sb_terms_file(action, mode); }
int paycat_holder(int action, int mode) { return salesledger_upper_calls().paycat_handle(action, mode); }

constexpr int category_instance = 2;
constexpr int category_sub_agreement_file = 1219;

#pragma pack(push, 1)
// The link of an invoice row to the sub-agreement charge that raised it.
struct category_sub_agreement_link {
  char invoice_row[30];  // key: the invoice row's key
  // The dictionary entry below declares 104 characters from offset 30, so they end at 134; the
  // last of the 135 bytes lies outside the declared field.
  char charge_key[105];
};
#pragma pack(pop)
// The dictionary entry gives its offsets and lengths as plain numbers, so a change to the struct
// must stop the build here until both agree.
static_assert(sizeof(category_sub_agreement_link) == 135);
static_assert(offsetof(category_sub_agreement_link, charge_key) == 30);

const dictionary::Registration category_sub_agreement_definition(
    {category_sub_agreement_file, "sl_inv_subagreement", "slinvsag.m", "SLFILESDD", "Invoice Sub-agreement Charges", 'S',
     sizeof(category_sub_agreement_link),
     {{"invoice_row", 1, 0, 30}, {"chargekey", 1, 30, 104}},
     {{"by_invoice_row", {"invoice_row"}, true}},
     {}});

// Where a category came from, and what it gives.
struct category_found {
  std::string category;
  std::string terms_text;
  std::string terms_code;
};

// Reads the status left by the latest storage call, so it has to be asked straight after the
// failed read. In the functions below the answer is worked out before their held_table goes out of
// scope.
bool category_missing() { return dbstatus::no_row(*Geterrcode()); }

// The category into the invoice: its row, and under DA0417 its extension
// when that has none yet.
void category_into_invoice(const invoice_category_call& call, const category_found& found) {
  // The row has room for two characters of the category and the extension for more: a category
  // "ABCD" goes into the row as "AB" and, under DA0417, into a blank extension as "ABCD". The row
  // is overwritten whatever it held.
  set_row_text(call.row->pay_method, found.category.substr(0, 2));
  set_row_text(call.row->sales_type, found.terms_code.substr(0, 2));
  if (UsingDA0417() && blank(call.extension->payment_category))
    set_row_text(call.extension->payment_category, found.category);
}

// Serves both charge row types, which carry the same detail block. The terms text comes from the
// block's class code.
template <class Row>
category_found category_of_charge(const Row& charge) {
  const payment_detail_fields& detail = charge.detail;
  return {field_text(detail.method, 4), field_text(detail.class_code, 8), field_text(detail.sales_type, 2)};
}

// The category of the charge that raised the invoice: 1 found, 0 none, -1
// storage failed.
int category_of_agreement(const invoice_category_call& call, category_found* found) {
  held_table<contract_terms_holder, 0> charges;
  const std::string key = field_text(call.extension->charge_key, contract_terms_key_length);
  rbacchp_rec charge{};
  if (!salesledger_upper_calls().next_contract_term(key.c_str(), 0, &charge)) return category_missing() ? 0 : -1;
  *found = category_of_charge(charge);
  return 1;
}

// Works as category_of_agreement does, but with the key taken from the link row, since the
// invoice's extension does not hold it.
int category_of_sub_agreement(const std::string& charge_key, category_found* found) {
  held_table<sb_terms_holder, 0> charges;
  sbacchgp_rec charge{};
  if (!salesledger_upper_calls().next_sb_charge_term(charge_key.c_str(), 0, &charge))
    return category_missing() ? 0 : -1;
  *found = category_of_charge(charge);
  return 1;
}

// The category of the invoice's order: 1 the order has one, 0 not (or no
// such order), -1 storage failed.
int category_of_order(const invoice_category_call& call, ophead_rec* header, ophead_xstruct* header_ext,
                   category_found* found) {
  char key[121];
  // The order number is padded with blanks or cut to exactly ten characters: "A12" is looked up as
  // "A12" and seven blanks.
  std::snprintf(key, sizeof key, "%-10.10s", call.row->reference);
  FXSelect(ophead_file, -1);
  if (!FileReadx(ophead_file, category_instance, -1, "D", 1, key, 0, header, header_ext, 0, 0, sizeof *header_ext))
    return category_missing() ? 0 : -1;
  const std::string category =
      UsingDA0417() ? field_text(header_ext->payment_category, 4) : field_text(header->unused_591, 2);
  // An order without a category counts as no source, like a missing order, and found stays
  // untouched; the caller then turns to the invoice's own category or the customer's credit note
  // category.
  if (category.empty()) return 0;
  *found = {category, field_text(header->pay_terms, 8), field_text(header->pay_terms_seq, 2)};
  return 1;
}

// Whether the category is settled by bills: 1 yes, 0 no (or no such
// category), -1 storage failed.
int category_bills(const std::string& category) {
  held_table<paycat_holder, 0> categories;
  char flag = ' ';
  bool read = false;
  // The two modes read different row types through different calls, but both end in the same
  // one-character flag.
  if (UsingDA0417()) {
    paycat_rec row{};
    read = salesledger_upper_calls().read_paycat_short(category.c_str(), 0, &row) != 0;
    flag = row.letters_flag;
  } else {
    paymeth_rec row{};
    read = salesledger_upper_calls().read_paycat(category.c_str(), 0, &row) != 0;
    flag = row.letters_flag;
  }
  // The flag means something after a successful read alone, so the read is judged first. A
  // category missing from the table gives 0 and the invoice stays an ordinary item.
  if (!read) return category_missing() ? 0 : -1;
  return flag == 'Y' ? 1 : 0;
}

// Just an "N" in the first character counts as now; a blank or another value sends the invoice the
// other way.
bool category_customer_bills_now(const invoice_category_call& call) { return call.customer->no_item_match[0] == 'N'; }

// The invoice's goods and VAT by VAT code (its "G" and "V" entries in base
// over all its rows), the tax the letters share out (DA0370). False when
// the rows could not be read.
bool invoice_vat_goods_totals(int handle, const char* invoice_key, LinkedList* list) {
  struct vat_totals {
    double goods = 0, vat = 0;
  };
  // Entries with the same VAT code are added up across slots and rows: goods of 100 and 50 with
  // VAT of 30 under one code become a single entry of 150 and 30. The map also puts the list in
  // code order.
  std::map<std::string, vat_totals> by_code;
  char key[64];
  std::snprintf(key, sizeof key, "%.*s", slinv_invoice_key_length, invoice_key);
  slinv_rec row{};
  for (bool first = true; invoice_next_row(handle, invoice_key, key, first, 0, &row); first = false)
    for (int n = 0; n < invoice_slots; ++n) {
      const char kind = row.goods_vat[n][0];
      if (kind != 'G' && kind != 'V') continue;
      vat_totals& totals = by_code[field_text(row.vat_code[n], 3)];
      (kind == 'G' ? totals.goods : totals.vat) += row.value[n];
    }
  // The loop ends alike at the last row and at a failed read, so the two are told apart here. The
  // list is not created before this point, which leaves the caller nothing to free after false.
  if (invoice_rows_storage_failed()) return false;
  list_create_unique(list, sizeof(letter_vat_item), 4);
  for (const auto& [code, totals] : by_code) {
    letter_vat_item item{};
    std::snprintf(item.vat_code, sizeof item.vat_code, "%s", code.c_str());
    item.goods = item.goods_left = totals.goods;
    item.vat = item.vat_left = totals.vat;
    list_write(list, &item);
  }
  return true;
}

// The invoice's own bills created now: its letter terms set up from the
// category, the letters written and queued, the terms dropped again. 1 the
// letters stand, 0 none were created, -1 storage failed.
int category_bills_created_now(const invoice_category_call& call, const std::string& category) {
  // A reference to the caller's row: the read at the end of this function refreshes what the
  // caller goes on working with.
  slinv_rec& row = *call.row;
  const std::string document = field_text(row.invoice, 10);
  ophead_rec header{};
  ophead_xstruct header_ext{};
  // The term routines take an order header, and this invoice has no order to supply a category, so
  // a header is built in memory from the invoice. The caller must have filled *call.terms_text
  // before this.
  set_row_text(header_ext.payment_category, category);
  set_row_text(header.pay_terms, *call.terms_text);
  std::memcpy(header.pay_terms_seq, row.sales_type, sizeof header.pay_terms_seq);
  // The letters belong to the invoice's customer, as its statement account.
  set_row_text(header.customer, field_text(row.customer, 8));
  set_row_text(header.customer_stat, field_text(row.customer, 8));
  slcust_xstruct no_extension{};
  const slcust_xstruct& customer_ext = call.customer_ext ? *call.customer_ext : no_extension;
  salesledger_upper_calls().load_order_terms(&header, *call.customer, &header_ext, customer_ext, false);
  char key[slinv_row_key_length + 1];
  std::snprintf(key, sizeof key, "%.*s", slinv_row_key_length, reinterpret_cast<const char*>(&row));
  FXSelect(slinv_file, -1);
  // The row and extension are stored before the letters are made, because both are read back into
  // the same memory afterwards and unsaved changes would be lost there.
  if (!rewritex(slinv_file, call.invoice_handle, &row, call.extension, key, 0, sizeof *call.extension)) return -1;
  if (!salesledger_upper_calls().default_order_terms(header, document.c_str(), header_ext)) {
    salesledger_upper_calls().delete_letter_terms(document.c_str());
    return -1;
  }
  char bank[3];
  std::snprintf(bank, sizeof bank, "%-2.2s", SysKeyValue("SLBANK", "10"));
  char remittance[16] = "";
  // The call structure below takes bare pointers into these strings, so they must live in named
  // variables until the letters have been created.
  const std::string currency = field_text(row.currency, 3), date = field_text(row.invoice_date, 8);
  letter_generation_call letters;
  letters.amount = row.foreign_amount;
  letters.header = &header;
  letters.document = document.c_str();
  letters.invoice_no = document.c_str();
  letters.invoice_date = date.c_str();
  letters.remit_name = remittance;
  letters.decimals = call.decimals;
  letters.customer = call.customer;
  letters.customer_ext = call.customer_ext;
  letters.currency = currency.c_str();
  letters.bank_code = bank;
  letters.cm_paycat = category.c_str();
  letters.raised_date = Getsysdate();
  LinkedList vat_list{};
  if (UsingDA0370()) {
    if (!invoice_vat_goods_totals(call.invoice_handle, row.batch, &vat_list)) return -1;
    letters.vat_list = &vat_list;
  }
  const int written = salesledger_upper_calls().create_payment_letters(letters);
  // Freeing the list and dropping the terms can change the error code, so the one left by the
  // letter creation is kept and put back for the caller.
  const int kept = *Geterrcode();
  if (letters.vat_list) list_free(&vat_list);
  // The terms served this one creation and are dropped whether or not letters came of it; here 0
  // means success.
  const bool terms_dropped = salesledger_upper_calls().delete_letter_terms(document.c_str()) == 0;
  *Geterrcode() = kept;
  if (!terms_dropped) return -1;
  if (remittance[0] && call.remittance) *call.remittance = remittance;
  if (written <= 0) return 0;
  FXSelect(slinv_file, -1);
  return readx(slinv_file, call.invoice_handle, "D", 1, key, 1, &row, call.extension, 0, 0, sizeof *call.extension)
             ? 1
             : -1;
}

}  // namespace

bool invoice_has_agreement(const slinv_xstruct& extension) {
  return !blank(field_text(extension.charge_key, sizeof extension.charge_key).c_str());
}

int invoice_has_sub_agreement(const char* invoice_key, std::string* charge_key) {
  char key[121];
  // The key holds the invoice part of the row key, without the row's own part. If the exact read
  // misses, the next-row read lands on the first link after it.
  std::snprintf(key, sizeof key, "%.*s", slinv_invoice_key_length, invoice_key);
  category_sub_agreement_link link{};
  if (!FileRead(category_sub_agreement_file, category_instance, "D", 1, key, 0, &link, 0) &&
      !FileRead(category_sub_agreement_file, category_instance, "N", 1, key, 0, &link, 0))
    return category_missing() ? 0 : -1;
  // That next row may belong to a later invoice, so the invoice part is compared before the link
  // is accepted; charge_key is written after this test alone.
  if (std::strncmp(link.invoice_row, invoice_key, slinv_invoice_key_length) != 0) return 0;
  *charge_key = field_text(link.charge_key, 104);
  return 1;
}

// Tries the sources in order: agreement charge, sub-agreement charge, order, then the invoice
// itself or the customer's credit note category. The return value tells just success (0) or
// storage failure (-1); the decision is in *bills, which starts as none, so each early return of 0
// means an ordinary item unless it was set before.
int sl_payment_category_at_posting(const invoice_category_call& call, invoice_bills* bills) {
  *bills = invoice_bills::none;
  slinv_rec& row = *call.row;
  const bool cash_tables = UsingDA0417() != 0;
  category_found found;
  int source = 0;
  if (cash_tables && UsingDA0477() && invoice_has_agreement(*call.extension)) {
    source = category_of_agreement(call, &found);
    // A linked charge that no longer exists ends the search with 0: the order is not tried in its
    // place. The sub-agreement below behaves the same.
    if (source <= 0) return source;
  } else {
    std::string sub_charge;
    // row.batch is passed as the start of the whole invoice key, which begins with the batch and
    // runs on into the fields after it.
    const int linked = cash_tables && UsingDA0554() ? invoice_has_sub_agreement(row.batch, &sub_charge) : 0;
    if (linked < 0) return -1;
    if (linked > 0) {
      source = category_of_sub_agreement(sub_charge, &found);
      if (source <= 0) return source;
    }
  }
  if (source == 0) {
    ophead_rec header{};
    ophead_xstruct header_ext{};
    source = category_of_order(call, &header, &header_ext, &found);
    if (source < 0) return -1;
    // An invoice with a category of its own keeps it; its terms text is
    // then its entry codes.
    if (source > 0 && cash_tables && !blank(call.extension->payment_category)) {
      // The override comes before category_into_invoice, so the row's two characters follow the
      // invoice's own category too, while the terms code still comes from the order.
      found.category = field_text(call.extension->payment_category, 4);
      found.terms_text = salesledger_upper_calls().entry_codes_text(row.terms_codes);
    }
  }
  const std::string document = field_text(row.invoice, 10);
  if (source > 0) {
    // Done before the bills flag is read, so an invoice that stays an ordinary item still carries
    // its category and terms code.
    category_into_invoice(call, found);
    *call.terms_text = found.terms_text;
    const int flagged = category_bills(found.category);
    if (flagged <= 0) return flagged;
    // A reference beginning with "CN" is never settled at once; under DA0417 it follows from the
    // open item, otherwise it stays an ordinary item.
    if (category_customer_bills_now(call) && std::strncmp(row.reference, "CN", 2) != 0) {
      *bills = invoice_bills::settle;
    } else if (cash_tables) {
      // The invoice's number replaces the order number in the row, so this must come after
      // category_of_order has used the reference as its key.
      set_row_text(row.reference, document);
      *bills = invoice_bills::from_item;
    }
    return 0;
  }
  if (cash_tables) {
    const std::string own = field_text(call.extension->payment_category, 4);
    if (own.empty()) return 0;
    const int flagged = category_bills(own);
    if (flagged <= 0) return flagged;
    *call.terms_text = salesledger_upper_calls().entry_codes_text(row.terms_codes);
    if (!category_customer_bills_now(call)) {
      *bills = invoice_bills::from_item;
      return 0;
    }
    // Other applications, credits and zero amounts create no letters here, and *bills stays none
    // although the terms text has been filled.
    if (call.application != "sl" || row.foreign_amount <= 0) return 0;
    const int created = category_bills_created_now(call, own);
    if (created < 0) return -1;
    // When no letters were created the invoice is left as an ordinary item, not marked as settled
    // by letters that do not exist.
    if (created > 0) *bills = invoice_bills::settle;
    return 0;
  }
  // Reached without DA0417 and without a source. A credit, strictly below zero, takes the
  // customer's credit note category and terms; a blank category leaves both row fields as they
  // were.
  if (row.foreign_amount < 0 && !blank(call.customer->credit_note_category)) {
    set_row_text(row.pay_method, field_text(call.customer->credit_note_category, 2));
    set_row_text(row.sales_type, field_text(call.customer->credit_note_terms, 2));
  }
  return 0;
}
