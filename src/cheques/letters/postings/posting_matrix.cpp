// The accounts of letter status moves: the posting matrix, its roles and
// defaults, and the presenting bank's accounts.
#include "src/cheques/letters/postings/posting_matrix.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cheques/details/payment_types.h"
#include "src/common/system_log.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/salesledger/posting_files/control_accounts.h"
#include "src/tables/cash_book/cash_book_rows.h"

namespace {

// Finds the nominal accounts for a letter's move to a new status. The public questions start from
// the matrix row of payment type and status: a field in it holds either the text of a role, which
// is resolved to a control or bank account, or an account code used as it stands. Without a row
// the defaults of the status apply, while a row that cannot be read gives no account. Bank
// accounts all come from bank_account_for_letter, which goes from system key to bank row and picks
// one field. Nothing is cached, so each question reads the tables again.
const dictionary::Registration posting_matrix_definition(
    {posting_matrix_file, "cm_posting_matrix", "cmmatrix.m", "CMFILESDD", "Letter Posting Matrix", 'S',
     sizeof(posting_matrix_rec),
     {{"pay_type", 1, 0, 4},
      {"status", 1, 4, 1},
      {"first_account", 1, offsetof(posting_matrix_rec, first_account), 17},
      {"no_posting", 1, offsetof(posting_matrix_rec, no_posting), 2},
      {"second_account", 1, offsetof(posting_matrix_rec, second_account), 17},
      {"document_kind", 1, offsetof(posting_matrix_rec, document_kind), 2}},
     {{"matrix_key", {"pay_type", "status"}, true}},
     {}});

// The accounts of the bank row's extension record.
constexpr std::size_t matrix_bank_extension_size = 199;
// These are byte offsets into the bank's extension record. An account is read 16 characters wide
// from its offset, so the dishonour account covers bytes 31 to 46.
constexpr std::size_t matrix_bank_presented = 0;
constexpr std::size_t matrix_bank_dishonoured = 31;
constexpr std::size_t matrix_bank_loans = 65;
constexpr std::size_t matrix_bank_discounted = 82;
// The matrix fields are 17 bytes long; the last byte is not taken as part of the account.
constexpr std::size_t matrix_account_width = 16;

// The role messages in role order: role n is entry n - 1.
constexpr const char* matrix_role_keys[] = {
    "pt_control",     "pt_ctrl_unaccept", "pt_ctrl_accept",  "pt_ctrl_dishonour",   "pt_bnk_present",
    "pt_bnk_honour",  "pt_bnk_loan",      "pt_bnk_discount", "pt_bnk_dishonour",    "pt_bnk_rec_suspense",
    "pt_bnk_pay_suspense"};

// Missing and failed are kept apart because only a missing row may fall back on the defaults;
// after a failed read the right account is unknown.
enum class matrix_read { found, missing, failed };

matrix_read read_matrix_row(const char* payment_type, char status, posting_matrix_rec& row) {
  char key[121] = {};
  // The payment type is padded to four characters before the status letter: type "BE" with status
  // 'A' reads "BE  A". The letter's case matters, as 'D' and 'd' are different statuses.
  std::snprintf(key, sizeof key, "%-4.4s%c", payment_type, status);
  row = posting_matrix_rec{};
  if (FileRead(posting_matrix_file, 1, "D", 1, key, lockflag::none, &row, 0)) return matrix_read::found;
  // A company without the matrix has no rows in it (-1: no table behind the read).
  if (dbstatus::no_row(*Geterrcode()) || *Geterrcode() == dbstatus::error) return matrix_read::missing;
  // A matrix that cannot be read names no account, and the log says so.
  char status_text[16];
  std::snprintf(status_text, sizeof status_text, "%d", *Geterrcode());
  syslog_entry(fmsg("matrix_unreadable", key, status_text, 0), nullptr);
  return matrix_read::failed;
}

bool matrix_suspense_on_honour() { return std::strcmp(SysKeyValue("CBSUSPENSE", "10"), "YES") == 0; }

// The honoured letters' bank account: the suspense account of the ledger
// while honoured letters pass through suspense.
char matrix_honour_letter(char ledger) {
  if (!matrix_suspense_on_honour()) return 'H';
  return ledger == 'R' ? 'X' : 'Y';
}

// Any ledger letter but 'R' is taken as 'P'. The answer is -1 only when the pick succeeded and the
// account is not blank.
int matrix_control_account(const char* name, char ledger, const letter_party& party, std::string& account) {
  char ledger_text[2] = {ledger == 'R' ? 'R' : 'P', 0};
  char found[32] = {};
  const int result = control_account_pick(ledger_text, party.account_code.c_str(), party.transaction_code.c_str(),
                                          party.currency.c_str(), name, found);
  account = trimmed_right(found);
  return result && !account.empty() ? -1 : 0;
}

int matrix_bank_account(const char* bank_code, char letter, std::string& account) {
  return bank_account_for_letter(bank_code, letter, account) == 1 ? -1 : 0;
}

// The role a matrix field names (1 to 11), or 0 when it is an account code.
int matrix_role_of_field(const std::string& field) {
  // A role is recognised by its message text, not by a code. If a message is reworded, rows
  // holding the old text are no longer matched and that text is taken for an account code. The
  // field is cut to 16 characters, so a longer message can never match.
  for (int n = 0; n < static_cast<int>(std::size(matrix_role_keys)); ++n)
    if (trimmed_right(fmsg(matrix_role_keys[n], 0)) == field) return n + 1;
  return 0;
}

int matrix_account_of_field(const char* field, char ledger, const letter_party& party, const char* bank_code,
                     std::string& account) {
  const std::string text = trimmed_right(field_text(field, matrix_account_width));
  const int role = matrix_role_of_field(text);
  // The role is tried first, so an account code that equals a role's text would be read as the
  // role. A plain code is accepted without looking it up in any table.
  if (role) return account_of_role(role, ledger, party, bank_code, account);
  account = text;
  return -1;
}

}  // namespace

int status_default_account(char status, char ledger, const letter_party& party, const char* bank_code,
                           std::string& account) {
  account.clear();
  switch (status) {
    case 'A': return matrix_control_account("AC", ledger, party, account);
    case 'U': return matrix_control_account("UC", ledger, party, account);
    case 'H': return matrix_bank_account(bank_code, matrix_honour_letter(ledger), account);
    // For these four the status letter is also the account letter of bank_account_for_letter and
    // is passed straight on.
    case 'D':
    case 'L':
    case 'P':
    case 'd': return matrix_bank_account(bank_code, status, account);
    default: return 0;
  }
}

int account_of_role(int role, char ledger, const letter_party& party, const char* bank_code, std::string& account) {
  account.clear();
  switch (role) {
    case 1: return matrix_control_account("CA", ledger, party, account);
    case 2: return matrix_control_account("UC", ledger, party, account);
    case 3: return matrix_control_account("AC", ledger, party, account);
    case 4: return matrix_control_account("DC", ledger, party, account);
    case 5: return matrix_bank_account(bank_code, 'P', account);
    // This role follows the suspense switch and the ledger, whereas roles 10 and 11 name a
    // suspense account whatever the switch says.
    case 6: return matrix_bank_account(bank_code, matrix_honour_letter(ledger), account);
    case 7: return matrix_bank_account(bank_code, 'L', account);
    case 8: return matrix_bank_account(bank_code, 'd', account);
    case 9: return matrix_bank_account(bank_code, 'D', account);
    case 10: return matrix_bank_account(bank_code, 'X', account);
    case 11: return matrix_bank_account(bank_code, 'Y', account);
    default: return 0;
  }
}

int posting_account_for_status(const char* payment_type, char status, char ledger, const letter_party& party,
                               const char* bank_code, std::string& account) {
  account.clear();
  posting_matrix_rec row{};
  switch (read_matrix_row(payment_type, status, row)) {
    case matrix_read::missing:
      // The result is not passed on: a missing row answers -1 even when no default was found, so
      // the caller has to check the account for blank.
      status_default_account(status, ledger, party, bank_code, account);
      return -1;
    // This value is 1 and the normal answer is -1. Both are nonzero, so a caller must compare with
    // the constant and not just test for truth.
    case matrix_read::failed: return posting_matrix_unreadable;
    case matrix_read::found: break;
  }
  // A row with a blank first account is a decision to have no account, so the status default is
  // not tried.
  if (blank(row.first_account, matrix_account_width)) return 0;
  matrix_account_of_field(row.first_account, ledger, party, bank_code, account);
  return -1;
}

int second_account_for_status(const char* payment_type, char status, char ledger, const letter_party& party,
                              const char* bank_code, std::string& account) {
  account.clear();
  posting_matrix_rec row{};
  switch (read_matrix_row(payment_type, status, row)) {
    case matrix_read::missing:
      // Without a row only acceptance and honouring have a second account. As with the first
      // account, -1 is answered even if the bank lookup leaves the account blank.
      if (status != 'A' && status != 'H') return 0;
      matrix_bank_account(bank_code, 'D', account);
      return -1;
    // A failed read looks like no second account here; it is posting_account_for_status that
    // reports the failure for the same pair.
    case matrix_read::failed: return 0;
    case matrix_read::found: break;
  }
  if (blank(row.second_account, matrix_account_width)) return 0;
  matrix_account_of_field(row.second_account, ledger, party, bank_code, account);
  return -1;
}

int bank_account_for_letter(const char* bank_code, char account_letter, std::string& account) {
  account.clear();
  char name[40];
  // Bank code "01" gives the record name "CBBANK01", whose value is the account number that keys
  // the bank row. A null bank code leaves the bare prefix.
  std::snprintf(name, sizeof name, "CBBANK%s", bank_code ? bank_code : "");
  const std::string record = trimmed_right(name);
  if (!SysKeyExists(record.c_str())) {
    tell_after_transaction("syskey_not_found", record.c_str(), 0);
    return 0;
  }
  // Bank accounts are keyed blank-padded to the account's 17 characters.
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-17.17s", trimmed_right(SysKeyValue(record.c_str(), "00")).c_str());
  cbbank_rec bank{};
  char extension[matrix_bank_extension_size] = {};
  FXSelect(cbbank_file, -1);
  if (!FileReadx(cbbank_file, 1, -1, "D", 1, key, lockflag::none, &bank, extension, 0, 0, sizeof extension)) {
    // A bank that cannot be read is no bank without the account: the
    // document in hand fails rather than post to the default account.
    const int status = *Geterrcode();
    if (read_failed(status))
      row_read(status, "cbbank.m");
    else
      tell_after_transaction("cannot_find_bank", trimmed_right(key).c_str(), 0);
    return 0;
  }
  const char* field = nullptr;
  switch (account_letter) {
    case 'P': field = extension + matrix_bank_presented; break;
    case 'D': field = extension + matrix_bank_dishonoured; break;
    case 'L': field = extension + matrix_bank_loans; break;
    case 'd': field = extension + matrix_bank_discounted; break;
    case 'X': field = bank.receipt_suspense; break;
    case 'Y': field = bank.payment_suspense; break;
    // The status and role routines ask for 'H' only while suspense is off and so get the nominal
    // code. A caller that asks for 'H' directly gets the receipts suspense account when the switch
    // is on and that account is filled, whichever ledger is meant.
    case 'H':
      field = matrix_suspense_on_honour() && !blank(bank.receipt_suspense, matrix_account_width) ? bank.receipt_suspense
                                                                                                 : bank.nominal_code;
      break;
    default: return 0;
  }
  account = trimmed_right(field_text(field, matrix_account_width));
  // A blank field counts as not found, but without a message, unlike the missing system key and
  // bank above.
  return account.empty() ? 0 : 1;
}

const char* status_document_type(const char* payment_type, char status) {
  posting_matrix_rec row{};
  // A missing or unreadable row, or any other document kind, falls through to "INV".
  if (read_matrix_row(payment_type, status, row) == matrix_read::found && row.document_kind[0] == 'C') return "COP";
  return "INV";
}

int closes_at_presentation(const char* payment_type) {
  paytype_rec type{};
  paytype_xstruct extension{};
  // A type not on file has no flag of its own: the system key decides.
  if (!read_paytype(payment_type, &type, &extension)) extension = paytype_xstruct{};
  if (extension.cmclose[0] == 'y') return -1;
  // The system key is asked only when the flag is blank. Any other character, such as 'n', keeps
  // letters of the type open even if the key says "PRESENTED".
  if (blank(extension.cmclose, 1) && std::strcmp(SysKeyValue("CMCLOSE", "10"), "PRESENTED") == 0) return -1;
  return 0;
}

int matrix_posts_status(const char* payment_type, char status) {
  posting_matrix_rec row{};
  // Posting is the rule and 'n' the exception, so a missing or unreadable row also answers that
  // the move is posted.
  if (read_matrix_row(payment_type, status, row) == matrix_read::found && row.no_posting[0] == 'n') return 0;
  return -1;
}

int matrix_has_second_account(const char* payment_type, char status) {
  posting_matrix_rec row{};
  // The cases mirror second_account_for_status and must change together with it. Only the presence
  // of a second account is answered: a filled field may still lead to a blank account once it is
  // resolved.
  switch (read_matrix_row(payment_type, status, row)) {
    case matrix_read::found: return blank(row.second_account, matrix_account_width) ? 0 : -1;
    case matrix_read::missing: return status == 'A' || status == 'H' ? -1 : 0;
    case matrix_read::failed: return 0;
  }
  return 0;
}
