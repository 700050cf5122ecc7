// Control records by contra method and the accounts taken from them.
#include "src/salesledger/posting_files/control_accounts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/values/strings.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/salesledger/posting_files/period_files.h"
#include "src/nominal/upper_calls.h"

namespace {

// Finds the control record that supplies a ledger transaction's contra accounts, and picks or
// checks single accounts from it. A system key gives the ledger's contra method, which decides the
// codes that go into the record's key; customer_control_accounts reads that key, then the
// ledger-wide one, and the other lookups go through it. DA0331 and DA0417 bring in the extension's
// accounts. Lookups return -1 for success and 0 for failure, so callers test for nonzero.
const dictionary::Registration cecont_definition({
    cecont_file, "cecont", "cecont.m", "CEFILESDD", "Ledger control records", 'S', sizeof(cecont_rec),
    {DICTIONARY_FIELD_CHARS("control_key", 1, cecont_rec, key),
     DICTIONARY_FIELD("control_account", 1, cecont_rec, control),
     DICTIONARY_FIELD("allowed_disc", 1, cecont_rec, allowed_discount),
     DICTIONARY_FIELD("unallowed_disc", 1, cecont_rec, unallowed_discount),
     DICTIONARY_FIELD("interest_account", 1, cecont_rec, interest),
     DICTIONARY_FIELD("exch_diff_account", 1, cecont_rec, exchange_difference),
     DICTIONARY_FIELD("journal_account", 1, cecont_rec, journal)},
    {{"cecont_key", {"control_key"}, true}},
    {}});

bool da0331() { return UsingProject("DA0331") != 0; }

// Only the first letter counts and it must be a capital: anything but P or I, a small p included,
// takes the sales ledger's key.
int contra_method(const char* ledger) {
  const char* key = ledger[0] == 'P' ? "PLCONTMETH" : ledger[0] == 'I' ? "IECONTMETH" : "SLCONTMETH";
  return SysKeyInt(key, "10");
}

// The record and, when wanted, its extension by the exact key; false when
// missing, or when the company has no control records (no cecont.m): the
// ledger's default accounts serve. A table that cannot be read stops the
// run rather than give them.
bool read_control(int handle, const char* key_text, cecont_rec* record, cecont_xstruct* extension,
                  bool with_extension) {
  char key[16];
  std::snprintf(key, sizeof key, "%s", key_text);
  if (with_extension) {
    // The extension file has to be selected before readx, which fills the record and its extension
    // in one read.
    FXSelect(cecont_file, cecontx_file);
    return optional_row_or_stop(
        file_status(readx(cecont_file, handle, "D", 1, key, 0, record, extension, 0, 0, sizeof *extension)), handle,
        "cecont.m");
  }
  return optional_row_or_stop(file_status(HandleFileRead(cecont_file, handle, "D", 1, key, 0, record, 0)), handle,
                              "cecont.m");
}

}  // namespace

// Method 1 keeps all three codes in the key. An unlisted method keeps none, which leaves the
// ledger letter and nine blanks, the same key as the ledger-wide record.
contra_method_parts contra_method_keeps(int method) {
  switch (method) {
    case 1: return {true, true, true};
    case 2: return {true, true, false};
    case 3: return {true, false, false};
    case 4: return {true, false, true};
    case 5: return {false, true, true};
    case 6: return {false, false, true};
    default: return {false, false, false};
  }
}

// The record is cleared first and may be filled even when 0 is returned, whereas the extension is
// written only on success; callers must test the result before using either.
int customer_control_accounts(const char* ledger, const char* account_code, const char* transaction_code,
                              const char* currency, cecont_rec* record, cecont_xstruct* extension, int handle,
                              const char* mode) {
  *record = cecont_rec{};
  cecont_xstruct local{};
  const bool exchange_accounts = extension && da0331();
  const contra_method_parts keep = contra_method_keeps(contra_method(ledger));
  char key[16];
  // A code that is not kept still takes three blanks, so the parts never shift: S, ABC, INV and
  // GBP give "SABCINVGBP" when all are kept, and "SABC      " when only the account code is. Codes
  // shorter than three are padded on the left.
  std::snprintf(key, sizeof key, "%1.1s%3.3s%3.3s%3.3s", ledger, keep.account_code ? account_code : "",
                keep.transaction_code ? transaction_code : "", keep.currency ? currency : "");
  char padded[16];
  std::snprintf(padded, sizeof padded, "%-10.10s", key);
  const bool with_extension = exchange_accounts || UsingDA0417();
  if (!read_control(handle, padded, record, &local, with_extension)) {
    // Without a record for the exact key, the one holding the ledger letter alone serves. This
    // happens only when the row is missing; a found record with blank accounts fails the checks
    // below without coming back here.
    std::snprintf(padded, sizeof padded, "%-10.1s", ledger);
    if (!read_control(handle, padded, record, &local, with_extension)) return 0;
  }
  // All four accounts must be filled in, although exchange_difference_account picks only from 2
  // and 3.
  if (exchange_accounts)
    for (int i = 0; i < 4; ++i)
      if (blank(local.accounts[i], 16)) return 0;
  // Mode "C" insists on an exchange difference account in the record itself, unless the DA0331
  // accounts checked above take its place. A null mode asks for nothing.
  if (mode && std::strcmp(mode, "C") == 0 && !exchange_accounts && blank(record->exchange_difference, 16)) return 0;
  if (extension) *extension = local;
  return -1;
}

// Passing no extension also skips the DA0331 account check, so a record is accepted here that
// control_record_default could refuse.
int sl_control_record(const char* ledger, const char* account_code, const char* transaction_code,
                      const char* currency, cecont_rec* record, int handle) {
  return customer_control_accounts(ledger, account_code, transaction_code, currency, record, nullptr, handle, "");
}

int control_record_default(const char* ledger, const char* account_code, const char* transaction_code,
                           const char* currency, cecont_rec* record, cecont_xstruct* extension) {
  return customer_control_accounts(ledger, account_code, transaction_code, currency, record, extension,
                                   FileHandle(cecont_file, 1), "");
}

// The account buffer needs 17 bytes. The result tells only whether a control record was found: an
// unknown name also gives -1 and leaves the buffer as it was, so the caller should set it
// beforehand.
int control_account_pick(const char* ledger, const char* account_code, const char* transaction_code,
                         const char* currency, const char* account_name, char* account) {
  cecont_rec record{};
  cecont_xstruct extension{};
  if (!control_record_default(ledger, account_code, transaction_code, currency, &record, &extension)) return 0;
  const std::string name = account_name;
  const char* picked = name == "CA"    ? record.control
                       : name == "ASD" ? record.allowed_discount
                       : name == "USD" ? record.unallowed_discount
                       : name == "ED"  ? record.exchange_difference
                       : name == "IC"  ? record.interest
                       : name == "JA"  ? record.journal
                                       : nullptr;
  // These names live in the extension and are looked up only under DA0417, which also makes the
  // lookup read it.
  if (!picked && UsingDA0417())
    picked = name == "UC" ? extension.accounts[4] : name == "AC" ? extension.accounts[5]
             : name == "DC" ? extension.accounts[8] : nullptr;
  if (picked) std::snprintf(account, 17, "%s", picked);
  return -1;
}

// The answer sits in one static buffer that the next call overwrites, so copy it before asking for
// another.
const char* exchange_difference_account(const char* ledger, const cecont_rec& record,
                                        const cecont_xstruct& extension, double amount) {
  static char account[17];
  const char* chosen = record.exchange_difference;
  if (da0331()) {
    const bool purchase = std::strcmp(ledger, "pl") == 0;
    // The sign is read the opposite way round for the purchase ledger, given here as "pl" in small
    // letters: -5 takes account 3 there but account 2 on other ledgers, and zero takes 2 and 3
    // respectively.
    const bool gain_side = purchase ? amount >= 0 : amount < 0;
    chosen = gain_side ? extension.accounts[2] : extension.accounts[3];
  }
  std::snprintf(account, sizeof account, "%s", chosen);
  return account;
}

// Anything but "YES" passes at once. The extension is used only under DA0331 and must not be null
// then; the interest and journal accounts are not checked.
int control_accounts_in_company(cecont_rec* record, cecont_xstruct* extension, const char* multi_company_flag,
                                int master_handle, char company_letter) {
  if (std::strcmp(multi_company_flag, "YES") != 0) return -1;
  char* accounts[] = {record->control, record->unallowed_discount, record->allowed_discount,
                      da0331() ? extension->accounts[2] : record->exchange_difference,
                      da0331() ? extension->accounts[3] : nullptr};
  int result = -1;
  // A refused account does not end the loop, so the remaining ones are still checked; one refusal
  // is enough for 0.
  for (char* account : accounts)
    if (account && !multi_company_code_check(master_handle, "YES", account, company_letter, multi_company_flag))
      result = 0;
  return result;
}

namespace {
// Provided to the nominal ledger: the control record of a ledger transaction.
[[maybe_unused]] const bool control_record_default_provided_to_nominal =
    nominal_upper_calls().control_record_default.provide(control_record_default);
}  // namespace
