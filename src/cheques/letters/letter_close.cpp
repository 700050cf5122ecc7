// Closing a paid-off payment letter, and the audit rows of letter postings.
#include "src/cheques/letters/letter_close.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/held_table.h"
#include "src/datafile/access/row_access.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/cheques/letters/letter_tables.h"
#include "src/cheques/letters/postings/status_postings.h"
#include "src/salesledger/upper_calls.h"

namespace {

// The size is taken from the array itself, so a longer text is cut to N - 1 characters and always
// ends with a zero byte.
template <std::size_t N>
void letter_close_put(char (&to)[N], const char* from) {
  std::snprintf(to, N, "%.*s", static_cast<int>(N - 1), from);
}

}  // namespace

// Skips the two class characters, so the reference must hold at least those two: "AB12345678"
// gives the key "12345678" followed by two blanks.
void letter_close_key(const char* item_reference, char* key, int key_size) {
  // The reference is the letter class (two characters) and the first
  // eight characters of the letter number; the number's last two are blank.
  std::snprintf(key, key_size, "%-10.8s", item_reference + 2);
}

// Reads without a lock, as nothing is changed. A missing row (0) is kept apart from a failed read
// (-1), so that a storage failure isn't taken for an absent letter.
int letter_on_file(const char* item_reference) {
  letters_session letters;
  char key[121] = {};
  letter_close_key(item_reference, key, sizeof key);
  letter_rec letter{};
  letter_ext extension{};
  if (read_letter(key, 1, lockflag::none, &letter, &extension)) return 1;
  return dbstatus::no_row(*Geterrcode()) ? 0 : -1;
}

// Builds the row from the letter as it stands in memory, so a new status must be set before the
// call. The copies take the size of the audit fields, not of the letter's.
int letter_audit_write(const letter_rec& letter, const char* first_account, const char* second_account,
                       const char* period_code) {
  letter_audit_rec audit{};
  // The number is padded to ten characters so that the status always stands in the eleventh place.
  std::snprintf(audit.letter_status, sizeof audit.letter_status, "%-10.10s%c", letter.letter_no, letter.status[0]);
  std::memcpy(audit.cust_invoice, letter.cust_invoice, sizeof audit.cust_invoice);
  std::memcpy(audit.document, letter.document, sizeof audit.document);
  std::memcpy(audit.invoice_date, letter.invoice_date, sizeof audit.invoice_date);
  std::memcpy(audit.due_date, letter.due_date, sizeof audit.due_date);
  letter_close_put(audit.account[0], first_account);
  // The two amounts cancel out: a letter of 250.00 gives -250.00 on the first account and 250.00
  // on the second.
  audit.amount[0] = -letter.amount;
  letter_close_put(audit.account[1], second_account);
  audit.amount[1] = letter.amount;
  // The seven accounts left over hold a blank; their amounts stay zero from the initialisation.
  for (int n = 2; n < 9; ++n) letter_close_put(audit.account[n], " ");
  std::memcpy(audit.bank_code, letter.bank_code, sizeof audit.bank_code);
  // Only a null pointer falls back to the letter's own text; an empty string given by the caller
  // is written as it is.
  if (period_code)
    std::snprintf(audit.period_code, sizeof audit.period_code, "%.10s", period_code);
  else
    std::memcpy(audit.period_code, letter.unused_350, sizeof audit.period_code);
  held_table<letter_audit_handle, 1> audits;
  return AWrite(letter_audit_handle(0, 0), &audit, sizeof audit, 0) == dbstatus::ok;
}

// The steps run in a fixed order: locked read, new status, rewrite, audit row, posting mark. A
// failure after the rewrite returns -1 with the letter already changed, which is why the caller
// must then not commit.
int letter_close(const char* item_reference, const char* control_account, const char* letter_account) {
  letters_session letters;
  char key[121] = {};
  letter_close_key(item_reference, key, sizeof key);
  letter_rec letter{};
  letter_ext extension{};
  LockWait wait(std::string("letter ") + key);
  // Only a locked row is tried again, and only while the wait allows it; a missing letter gives 0
  // and any other status -1 at once.
  while (!read_letter(key, 1, lockflag::lock, &letter, &extension)) {
    const int status = *Geterrcode();
    if (dbstatus::no_row(status)) return 0;
    if (status != dbstatus::locked || !wait.again()) return -1;
  }
  // Set before the audit row is written, because that row copies the status: letter 12345678 is
  // audited with "C" after its padded number.
  letter.status[0] = 'C';
  letter.status[1] = '\0';
  if (!rewrite_held_letter(&letter, &extension)) return -1;
  // No period code is passed, so the audit row takes the one held in the letter.
  if (!letter_audit_write(letter, control_account, letter_account)) return -1;
  return mark_letters_to_post() ? 1 : -1;
}

namespace {
// Provided to the sales ledger: the closing of a paid letter; whether a letter
// is on file.
[[maybe_unused]] const bool letter_close_provided_to_salesledger =
    salesledger_upper_calls().letter_close.provide(letter_close) &&
    salesledger_upper_calls().letter_on_file.provide(letter_on_file);
}  // namespace
