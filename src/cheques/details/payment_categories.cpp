// Payment methods and categories: holder, reads, the letters question of
// an account and the tables' definitions.
#include "src/cheques/details/payment_categories.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "src/cheques/held_table.h"
#include "src/cheques/key_rows.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/system_log.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/purchasing/supplier_table.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/tables/table_keeper.h"
#include "src/salesledger/upper_calls.h"

namespace {

constexpr int plsupp_paycat_offset = 234;

const dictionary::Registration slpaym_definition({
    paymeth_file, "sl_payment_method", "slpaym.m", "SLFILESDD", "Payment Methods", 'S', sizeof(paymeth_rec),
    {DICTIONARY_FIELD_CHARS("method", 1, paymeth_rec, code),
     DICTIONARY_FIELD("description", 1, paymeth_rec, description),
     DICTIONARY_FIELD("letter_kind", 1, paymeth_rec, letter_kind),
     DICTIONARY_FIELD("letters_flag", 1, paymeth_rec, letters_flag),
     DICTIONARY_FIELD("instalments", 3, paymeth_rec, instalments),
     DICTIONARY_FIELD("acceptance", 1, paymeth_rec, acceptance),
     DICTIONARY_FIELD("remittance_code", 1, paymeth_rec, remittance_code),
     DICTIONARY_FIELD("no_remittance", 1, paymeth_rec, no_remittance)},
    {{"slpaym_key", {"method"}, true}},
    {}});

const dictionary::Registration cmpaycat_definition({
    paycat_file, "cm_payment_category", "cmpaycat.m", "CMFILESDD", "Payment Categories", 'S', sizeof(paycat_rec),
    {DICTIONARY_FIELD_CHARS("category", 1, paycat_rec, code),
     DICTIONARY_FIELD("description", 1, paycat_rec, description),
     DICTIONARY_FIELD("letters_flag", 1, paycat_rec, letters_flag),
     DICTIONARY_FIELD("due_date_kind", 1, paycat_rec, due_date_kind),
     DICTIONARY_FIELD("instalments", 3, paycat_rec, instalments)},
    {{"cmpaycat_key", {"category"}, true}},
    {}});

int read_by_code(const char* code, int width, int lock, void* row, int length) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-*.*s", width, width, code);
  return ARead(paycat_handle(0, 0), readmode::exact, key, 1, lock, row, length) == dbstatus::ok;
}

// The row length of the table in use: a category row is a byte shorter
// than a method row, and the storage refuses a read longer than the row.
int paycat_row_length() { return UsingDA0417() ? static_cast<int>(sizeof(paycat_rec)) : static_cast<int>(sizeof(paymeth_rec)); }

// A read that failed for another reason than a missing row goes to the
// system log: the question is asked in unattended runs, and its answer
// ("no letters") must not hide a table that cannot be read.
void paycat_read_failure(const char* table) {
  if (dbstatus::no_row(*Geterrcode())) return;
  syslog_entry(fmsg("rows_not_read", table, 0), nullptr);
}

// The account's payment category: the customer's (its extension) or the supplier's.
void category_of_account(char* code, const char* account, const char* ledger) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-8.8s", account);
  if (std::strcmp(ledger, "AR") == 0) {
    slcust_rec customer{};
    slcust_xstruct extension{};
    FXSelect(slcust_file_no, -1);
    if (FileReadx(slcust_file_no, 1, -1, "D", 1, key, lockflag::none, &customer, &extension, 0, sizeof customer,
                  sizeof extension))
      std::snprintf(code, 5, "%.3s", extension.payment_category);
    else
      paycat_read_failure("slcust.m");
    return;
  }
  static char supplier[4096];
  if (FileRead(plsupp_file, 1, "D", 1, key, lockflag::none, supplier, 0))
    std::snprintf(code, 5, "%.3s", supplier + plsupp_paycat_offset);
  else
    paycat_read_failure("plsupp.m");
}

}  // namespace

const char* cm_files_dir() { return SysKeyValue("CMFILESDD", "10"); }

int paycat_handle(int action, int mode) {
  static TableKeeper keeper{SLFilesDir, "slpaym.m"};
  if (keeper.handle < 0) {
    keeper.directory = UsingDA0417() ? cm_files_dir : SLFilesDir;
    keeper.table = UsingDA0417() ? "cmpaycat.m" : "slpaym.m";
  }
  return table_keeper(keeper, action, mode);
}

int read_paycat(const char* code, int lock, paymeth_rec* row) {
  *row = paymeth_rec{};
  return read_by_code(code, UsingDA0417() ? 4 : 2, lock, row, paycat_row_length());
}

int read_paycat_short(const char* code, int lock, paycat_rec* row) {
  *row = paycat_rec{};
  return read_by_code(code, UsingDA0417() ? 4 : 2, lock, row, sizeof *row);
}

int read_paycat_key(const char* key, int key_no, int lock, paymeth_rec* row) {
  *row = paymeth_rec{};
  return key_row_read(paycat_handle(0, 0), key, key_no, lock, row, paycat_row_length());
}

int next_paycat(int lock, paymeth_rec* row) {
  // A category code has four characters, a method code two: both start the row.
  char code[5];
  std::snprintf(code, sizeof code, "%.*s", UsingDA0417() ? 4 : 2, reinterpret_cast<const char*>(row));
  *row = paymeth_rec{};
  return key_row_next(paycat_handle(0, 0), code, 1, lock, row, paycat_row_length());
}

int position_paycat(const char* key, int key_no) { return key_row_position(paycat_handle(0, 0), key, key_no); }

void clear_paymeth(paymeth_rec* row) {
  std::memset(reinterpret_cast<char*>(row) + offsetof(paymeth_rec, description), 0,
              sizeof *row - offsetof(paymeth_rec, description));
}

int account_pay_type_letters(char* code, const char* account, const char* ledger) {
  char blank[5];
  std::snprintf(blank, sizeof blank, "%-4.4s", code);
  if (std::strspn(blank, " ") == 4) category_of_account(code, account, ledger);
  held_table<paycat_handle, 0> categories;
  paycat_rec row{};
  const bool found = read_paycat_short(code, lockflag::none, &row) != 0;
  if (!found) paycat_read_failure(UsingDA0417() ? "cmpaycat.m" : "slpaym.m");
  return found && row.letters_flag == 'Y' ? -1 : 0;
}

namespace {
// Provided to the sales ledger: the payment category table; the read of a
// payment category; the read of a payment category's short row.
[[maybe_unused]] const bool paycat_handle_provided_to_salesledger =
    salesledger_upper_calls().paycat_handle.provide(paycat_handle) &&
    salesledger_upper_calls().read_paycat.provide(read_paycat) &&
    salesledger_upper_calls().read_paycat_short.provide(read_paycat_short);
}  // namespace
