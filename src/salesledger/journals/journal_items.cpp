// The journal's own item and the settling of the items a journal names.
#include "src/salesledger/journals/journal_items.h"

#include <cstdio>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/syskeys.h"
#include "platform/core/values/unaligned.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/pricing/currency/currency_pairs.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/salesledger/journals/journal_nominal.h"
#include "src/salesledger/journals/letter_items.h"
#include "src/salesledger/upper_calls.h"

namespace {

constexpr int journal_items_item_instance = 2;

template <std::size_t N>
void journal_items_put(char (&to)[N], const char* from, std::size_t width = N - 1) {
  std::snprintf(to, N, "%.*s", static_cast<int>(width < N - 1 ? width : N - 1), from);
}

// Every active extension table of the item for the next read or write.
void select_item_extensions() { FXSelect(slitem_file_no, -1); }

}  // namespace

bool item_invoice_extension_remove(int table, const slitem_rec& item) {
  std::string key = journal_item_key(item.account, item.reference);
  key += item.key_end[0] ? item.key_end[0] : ' ';
  // Another user's hold on the row is waited out within the lock bound;
  // the posting's transaction is open, so nobody is asked.
  LockWait wait("sales-ledger invoice extension " + key);
  int status;
  do {
    std::string tried = key;
    status = dbi_read(table, 1, tried.data(), 1, 1, nullptr, 0);
  } while (status == -8 && wait.again());
  if (status == -2) return true;
  return status >= 0 && AErase(table) >= 0;
}

void item_rate_operator(const slitem_rec& item, slitem_xstruct* extension, const char* base_currency) {
  char* op = extension->rate_operators[0];
  std::memset(op, 0, sizeof extension->rate_operators[0]);
  // The rate lies at an odd offset of the packed record: it is stored as
  // bytes, never through a typed reference.
  double rate = 0;
  if (item.currency[0] == '\0' || item.currency[0] == ' ') {
    rate = 1;
    op[0] = '*';
  } else if (item.base_value != 0 && item.amount != 0) {
    const std::string pair_operator = currency_pair_operator(base_currency, field_text(item.currency, 3).c_str());
    const bool multiply = pair_operator == "*";
    op[0] = multiply ? '*' : '/';
    rate = vemoround(std::fabs(multiply ? item.base_value / item.amount : item.amount / item.base_value), 9, 0);
  }
  std::memcpy(reinterpret_cast<char*>(extension) + offsetof(slitem_xstruct, exchange_rates), &rate, sizeof rate);
}

std::string journal_item_key(const char* account, const char* item_number) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", account, item_number);
  return key;
}

int journal_item_create(journal_posting_settings& run, const slcash_rec& first_row, const std::string& control_account) {
  const sl_journal_common& row = journal_fields(first_row);
  slitem_rec item{};
  std::snprintf(reinterpret_cast<char*>(&item), sizeof item.account + sizeof item.reference + 1, "%-8.8s%-10.10s",
                row.key + 6, row.key + 14);
  journal_items_put(item.item_type, "JRN");
  const double unallocated = vemoround(row.amounts[journal_unallocated], run.local_decimals, 0);
  slitem_xstruct extension{};
  if (unallocated != 0) {
    item.original_amount = row.amounts[journal_unallocated];
    item.outstanding_amount = row.amounts[journal_value_currency];
    journal_items_put(item.open_indicator, "O");
  } else {
    journal_items_put(item.open_indicator, "C");
    if (UsingProject("DA0167")) journal_items_put(extension.date_closed, row.date, 8);
  }
  for (int code = 0; code < 3; ++code) journal_items_put(item.analysis[code], row.analysis[code]);
  journal_items_put(item.entry_user, row.user);
  journal_items_put(item.entry_date, row.entry_date);
  journal_items_put(item.entry_time, row.entry_time);
  item.entry_flag = row.last;
  journal_items_put(item.item_reference, row.narrative, 11);
  item.base_value = row.amounts[journal_value_base];
  item.amount = row.amounts[journal_value_currency];
  journal_items_put(item.currency, row.currency, 3);
  journal_items_put(item.invoice_date, run.batch_date.c_str(), 8);
  journal_items_put(item.due_date, run.batch_date.c_str(), 8);
  std::snprintf(item.day_number, sizeof item.day_number, "%8ld", datchk(run.batch_date.c_str()));
  std::memcpy(item.customer, row.key + 6, sizeof item.customer);
  if (run.group_number.empty()) run.group_number = NextNLGroupNo("sl");
  journal_items_put(item.group_number, run.group_number.c_str());
  if (run.normal_mode) {
    journal_items_put(item.text_324, first_row.tail.code, 3);
    journal_items_put(item.posting_date, first_row.tail.text_8, 8);
    journal_items_put(item.period, first_row.tail.text_2, 2);
    journal_items_put(item.year, first_row.tail.text_4, 4);
    journal_items_put(item.control_account, control_account.c_str());
  }
  if (UsingProject("DA0659")) {
    const std::string base = SysKeyValue("BASECURR", "10");
    // Fixed or not on the line's posting date.
    const std::string fixed = currency_pair_fixed(base.c_str(), field_text(row.currency, 3).c_str(),
                                                  field_text(first_row.tail.text_8, 8).c_str());
    journal_items_put(item.fixed_rate, fixed == "Y" ? "F" : "");
    item_rate_operator(item, &extension, base.c_str());
  }
  if (UsingProject("DA0370")) journal_items_put(extension.vat_basis, "N");
  select_item_extensions();
  return FileWritex(slitem_file_no, journal_items_item_instance, -1, &item, &extension, 1, 0, 0) ? 0 : -1;
}

namespace {

// The item read for update, waited on within the lock bound while another
// user holds it: the posting's transaction is open, so no operator is
// asked; a row still held then fails the posting.
bool journal_item_locked(char* key, slitem_rec* item, slitem_xstruct* extension) {
  LockWait wait(std::string("sales-ledger item ") + key);
  for (;;) {
    select_item_extensions();
    if (FileReadx(slitem_file_no, journal_items_item_instance, -1, "D", 1, key, 1, item, extension, 0, 0, 0))
      return true;
    if (*Geterrcode() != -8 || !wait.again()) return false;
  }
}

// A letter item paid off: cleared, its letter closed between its control
// account and the letter account, and in the period mode its base value
// moved to the letter account. False when the letter could not be closed.
bool journal_letter_settle(const journal_posting_settings& run, const slcash_rec& line, slitem_rec* item) {
  std::string letter_account;
  std::string control = field_text(item->control_account, 16);
  if (control.empty() && run.nominal) control = field_text(run.nominal->record.control, 16);
  if (!letter_item_account(line, *item, &letter_account) ||
      salesledger_upper_calls().letter_close(item->reference, control.c_str(), letter_account.c_str()) != 1)
    return false;
  journal_items_put(item->open_indicator, "C");
  item->clearing_flag = 'C';
  if (run.nominal && run.normal_mode)
    journal_nominal_letter_transfer(run.nominal, line, control, letter_account,
                                    vemoround(item->base_value, run.local_decimals, 0));
  return true;
}

// A multi-currency item's outstanding amount in its second currency, in
// proportion to what is outstanding in its own: zero when either value is.
void second_currency_outstanding(const slitem_rec& item, slitem_xstruct* extension) {
  const double second_value = load_unaligned(&extension->second_value);
  double outstanding = 0;
  if (item.amount != 0 && second_value != 0) {
    const int decimals = currency_decimals(field_text(extension->second_currency, 3).c_str());
    outstanding = vemoround(item.outstanding_amount / item.amount * second_value, decimals, 0);
  }
  store_unaligned(&extension->second_outstanding, outstanding);
}

}  // namespace

int journal_item_settle(const journal_posting_settings& run, const slcash_rec& line, const char* item_number,
                        double amount, int currency_decimals, bool foreign) {
  const sl_journal_common& row = journal_fields(line);
  std::string key = journal_item_key(row.key + 6, item_number);
  slitem_rec item{};
  slitem_xstruct extension{};
  if (!journal_item_locked(key.data(), &item, &extension)) return 0;
  const double base_left = vemoround(item.original_amount - amount, run.local_decimals, 0);
  item.original_amount = base_left;
  if (!foreign) {
    item.outstanding_amount = base_left;
  } else if (vemoround(item.base_value, run.local_decimals, 0) == 0) {
    item.original_amount = 0;
    item.outstanding_amount = 0;
  } else {
    item.outstanding_amount = vemoround(base_left * item.amount / item.base_value, currency_decimals, 0);
  }
  if (UsingDA0659And0814() && extension.multi_currency[0] == 'Y') second_currency_outstanding(item, &extension);
  const bool cash_managed = run.cash_management && std::strncmp(item.item_type, "COP", 3) == 0;
  const bool nothing_left = item.original_amount == 0;
  if (nothing_left && cash_managed && item.clearing_flag != 'H' && letter_item(run.cash_management, item)) {
    if (!journal_letter_settle(run, line, &item)) return 0;
  } else {
    // Any other cash-management payment closes only once held for clearing.
    const bool closes = nothing_left && (!cash_managed || item.clearing_flag == 'H');
    journal_items_put(item.open_indicator, closes ? "C" : "O");
  }
  const bool closed = item.open_indicator[0] == 'C';
  if (closed && UsingProject("DA0167")) journal_items_put(extension.date_closed, row.date, 8);
  std::memset(item.flag_98, 0, sizeof item.flag_98);
  // The item's letter instalments follow what the journal took off it (a
  // failed instalment row fails the posting's transaction).
  if (run.cash_management && UsingProject("DA0417") &&
      salesledger_upper_calls().document_has_instalments(key.c_str(), 'R'))
    salesledger_upper_calls().allocate_journal_to_instalments(
        key.c_str(), amount, run.local_decimals, "RJ",
        foreign && item.base_value != 0 ? amount * item.amount / item.base_value : amount,
        field_text(item.currency, sizeof item.currency).c_str());
  if (closed && !item_invoice_extension_remove(run.invoice_extension, item)) return 0;
  select_item_extensions();
  return FileRewritex(slitem_file_no, journal_items_item_instance, -1, &item, &extension, nullptr, 0, 0) ? 1 : 0;
}
