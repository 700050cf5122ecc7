// Payment letters: the tables' definitions, the holder, reads and writes of
// a letter with its extension, and the payment-type summary.
#include "src/cheques/letters/letter_rows.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cheques/details/payment_types.h"
#include "src/cheques/key_rows.h"
#include "src/cheques/row_wait.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/using_da.h"
#include "src/tables/table_keeper.h"
#include "src/salesledger/upper_calls.h"

namespace {

// Keeps payment letters in one of two tables, chosen by a switch: the plain ledger table, or the
// cash-management table whose rows carry an extension. Reads by key and by position go through
// read_row, which hides the difference and clears the extension when there is none. The functions
// share one table holder, its current position and the status code, so a read made between two
// steps of a walk can move it. A rewrite needs the stored row read with lock first, and
// rewrite_held_letter then releases that lock.
std::vector<dictionary::ColumnDef> letter_columns() {
  // The customer and invoice_no columns both lie inside cust_invoice, 8 characters from its start
  // and 10 from offset 8, so together they match the 18-character text used for key 2.
  return {DICTIONARY_FIELD_CHARS("letter_no", 1, letter_rec, letter_no),
          {"customer", 1, offsetof(letter_rec, cust_invoice), 8},
          {"invoice_no", 1, offsetof(letter_rec, cust_invoice) + 8, 10},
          DICTIONARY_FIELD("document", 1, letter_rec, document),
          DICTIONARY_FIELD("sequence", 1, letter_rec, sequence),
          DICTIONARY_FIELD("invoice_date", 1, letter_rec, invoice_date),
          DICTIONARY_FIELD("due_date", 1, letter_rec, due_date),
          DICTIONARY_FIELD("raised_date", 1, letter_rec, raised_date),
          DICTIONARY_FIELD("bank_code", 1, letter_rec, bank_code),
          DICTIONARY_FIELD("days_ind", 1, letter_rec, days_ind),
          DICTIONARY_FIELD("amount", 5, letter_rec, amount, 2),
          DICTIONARY_FIELD("letter_class", 1, letter_rec, letter_class),
          DICTIONARY_FIELD("status", 1, letter_rec, status),
          DICTIONARY_FIELD("account_no", 1, letter_rec, account_no),
          DICTIONARY_FIELD("bank_name", 1, letter_rec, bank_name),
          DICTIONARY_FIELD("branch_code", 1, letter_rec, branch_code),
          DICTIONARY_FIELD("curr_amount", 5, letter_rec, curr_amount, 2),
          DICTIONARY_FIELD("pay_method", 1, letter_rec, pay_method),
          DICTIONARY_FIELD("rate", 5, letter_rec, rate, 6),
          DICTIONARY_FIELD("currency", 1, letter_rec, currency)};
}
// Callers pass the place in this list as key_no: 1 is the letter number, 2 the customer and
// invoice, which several letters may share.
std::vector<dictionary::KeyDef> letter_keys() {
  return {{"letter_key", {"letter_no"}, true}, {"letter_invoice", {"customer", "invoice_no"}, false}};
}

// Both letter tables use the same row, columns and keys, so a change to letter_rec affects both.
const dictionary::Registration sllett_definition({sl_letters_file, "sl_letters", "sllett.m", "SLFILESDD",
                                                  "Payment Letters", 'S', sizeof(letter_rec), letter_columns(),
                                                  letter_keys(), {}});
const dictionary::Registration cmletts_definition({cm_letters_file, "cm_letters", "cmletts.m", "CMFILESDD",
                                                   "Payment Letters", 'S', sizeof(letter_rec), letter_columns(),
                                                   letter_keys(), {}});

// Only the code and description are declared as columns, while the record size covers the charge
// lines as well.
const dictionary::Registration cmcharge_definition(
    {charge_file, "cm_charges", "cmcharge.m", "CMFILESDD", "Letter Charges", 'S', sizeof(charge_rec),
     {DICTIONARY_FIELD_CHARS("charge_code", 1, charge_rec, code), DICTIONARY_FIELD("description", 1, charge_rec, description)},
     {{"cmcharge_key", {"charge_code"}, true}},
     {}});

bool with_extension() { return UsingDA0417() != 0; }

// The two access paths report success differently, nonzero from readx and an ok status from ARead;
// both become 1 or 0 here.
int read_row(const char* mode, int key_no, char* key, int lock, letter_rec* row, letter_ext* extension) {
  // This fetches the handle without opening the table, so the caller must already hold it open.
  const int handle = letters_handle(0, 0);
  if (with_extension()) {
    FXSelect(cm_letters_file, -1);
    return readx(cm_letters_file, handle, mode, key_no, key, lock, row, extension, 0, sizeof *row,
                 sizeof *extension) != 0;
  }
  *extension = letter_ext{};
  return ARead(handle, ModeToDbi(mode), key, key_no, lock, row, sizeof *row) == dbstatus::ok;
}

}  // namespace

int letters_handle(int action, int mode) {
  static TableKeeper keeper{SLFilesDir, "sllett.m"};
  // The table is chosen only while closed, but reads and writes ask the switch on each call. The
  // switch must therefore not change while the table is open, or the handle and the access path
  // would disagree.
  if (keeper.handle < 0) {
    keeper.directory = with_extension() ? cm_files_dir : SLFilesDir;
    keeper.table = with_extension() ? "cmletts.m" : "sllett.m";
  }
  return table_keeper(keeper, action, mode);
}

int read_letter(const char* key, int key_no, int lock, letter_rec* row, letter_ext* extension) {
  // The key is copied because read_row takes a writable buffer; the caller's text stays as it was.
  char wanted[121] = {};
  std::snprintf(wanted, sizeof wanted, "%s", key);
  return read_row("D", key_no, wanted, lock, row, extension);
}

int next_letter_here(int key_no, int lock, letter_rec* row, letter_ext* extension) {
  // The key is left empty because a "N" read goes on from the table's position.
  char key[121] = {};
  return read_row("N", key_no, key, lock, row, extension);
}

// With key 1 the walk finds its place again from the given number on each call, so other reads in
// between do no harm. With key 2 it depends on the position left by the previous read.
int next_letter(const char* key, int key_no, int lock, letter_rec* row, letter_ext* extension) {
  char position[121] = {};
  if (key_no == 1) {
    std::snprintf(position, sizeof position, "%s", key);
    // Placed on the given key (or where it would be), the walk goes on after it.
    letter_rec here{};
    const int placed = ARead(letters_handle(0, 0), readmode::exact, position, 1, lockflag::none, &here, sizeof here);
    // A missing row is no obstacle, for instance when the letter has been erased since; any other
    // status is a failed read and ends the walk.
    if (placed != dbstatus::ok && !dbstatus::no_row(placed)) return 0;
  }
  if (!read_row("N", key_no, position, lock, row, extension)) {
    if (*Geterrcode() == dbstatus::end_of_file) {
      // An exact read of an empty key places the table before its first row.
      char start[121] = {};
      letter_rec first{};
      const int rewound = ARead(letters_handle(0, 0), readmode::exact, start, 1, lockflag::none, &first, sizeof first);
      // The rewinding read sets a status of its own, so the end of file is put back for the
      // caller. If the rewind itself failed, its status is left standing instead.
      if (rewound >= 0 || dbstatus::no_row(rewound)) *Geterrcode() = dbstatus::end_of_file;
    }
    return 0;
  }
  // In letter-number order any row read will do; only key 2 has to check that the row still
  // belongs to the invoice.
  if (key_no != 2) return 1;
  char wanted[20];
  std::snprintf(wanted, sizeof wanted, "%-18.18s", key);
  // On a mismatch the result is 0, but row already holds the letter of another invoice.
  return std::strncmp(row->cust_invoice, wanted, 18) == 0;
}

// After the first call the count is 1, so the second call steps one row past the key to letter
// two; the count becomes 2 and the third call steps to letter three. This holds only while the
// invoice's rows stay in place: if letter one were erased in between, the next call would pass
// over letter two.
int next_letter_of_invoice(const char* cust_invoice, int lock, letter_rec* row, letter_ext* extension,
                           int first) {
  static int letters_read = 0;
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-18.18s", cust_invoice);
  const auto of_invoice = [&] { return std::strncmp(row->cust_invoice, key, 18) == 0; };
  if (first) {
    letters_read = 1;
    return read_row("D", 2, key, lock, row, extension) && of_invoice();
  }
  // Only places the table on the invoice's first letter, hence no row buffer and no lock.
  if (ARead(letters_handle(0, 0), readmode::exact, key, 2, lockflag::none, nullptr, 0) != dbstatus::ok) return 0;
  for (int i = 0; i < letters_read; ++i) {
    char next_key[121] = {};
    // The caller's lock applies to the last step alone, so the rows passed over are not locked.
    if (!read_row("N", 2, next_key, i + 1 == letters_read ? lock : lockflag::none, row, extension)) return 0;
  }
  ++letters_read;
  return of_invoice();
}

int position_letter(const char* key, int key_no) { return key_row_position(letters_handle(0, 0), key, key_no); }

void clear_letter(letter_rec* row, letter_ext* extension) {
  std::memset(reinterpret_cast<char*>(row) + offsetof(letter_rec, cust_invoice), 0,
              sizeof *row - offsetof(letter_rec, cust_invoice));
  *extension = letter_ext{};
}

int write_letter(letter_rec* row, letter_ext* extension, char action) {
  const int handle = letters_handle(0, 0);
  // A new letter is written without a read, so a duplicate number is left to the write itself to
  // report.
  if (action == '1') {
    if (with_extension()) {
      FXSelect(cm_letters_file, -1);
      return writex(cm_letters_file, handle, row, extension, 0, sizeof *row, sizeof *extension) != 0;
    }
    return AWrite(handle, row, sizeof *row, 0) == dbstatus::ok;
  }
  char key[121] = {};
  // The stored row is found by the number in the new row, so action '2' cannot renumber a letter.
  std::snprintf(key, sizeof key, "%.10s", row->letter_no);
  letter_rec stored{};
  letter_ext stored_ext{};
  const int lock = action == '2' ? lockflag::lock : lockflag::none;
  LockWait wait(std::string("letter ") + key);
  // Repeats only while the row is locked elsewhere and the wait is to go on; a missing row or any
  // other failure returns 0 at once.
  while (!read_row("D", 1, key, lock, &stored, &stored_ext)) {
    if (*Geterrcode() != dbstatus::locked || !letters_wait_or_keep(wait, "letter_locked", key)) return 0;
  }
  if (action == '3') {
    if (with_extension()) return deletex(cm_letters_file, handle, key, 1) != 0;
    // AErase is given no key: it acts on the row the read above has just placed.
    return AErase(handle) == dbstatus::ok;
  }
  // Whole records are compared byte by byte, so a difference in an unused byte also counts as a
  // change. The extension matters only when it is stored.
  const bool same = std::memcmp(&stored, row, sizeof stored) == 0 &&
                    (!with_extension() || std::memcmp(&stored_ext, extension, sizeof stored_ext) == 0);
  if (same) {
    // Nothing is written, but the lock taken by the read must still be released, and the result
    // counts as done.
    dbi_unlock(handle, 0);
    return 1;
  }
  return rewrite_held_letter(row, extension);
}

int rewrite_held_letter(letter_rec* row, letter_ext* extension) {
  const int handle = letters_handle(0, 0);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%.10s", row->letter_no);
  int done;
  if (with_extension()) {
    FXSelect(cm_letters_file, -1);
    done = rewritex(cm_letters_file, handle, row, extension, key, sizeof *row, sizeof *extension) != 0;
  } else {
    done = ARewrite(handle, row, sizeof *row, 0) == dbstatus::ok;
  }
  // Saved because unlocking may set the status too; the caller needs the outcome of the rewrite.
  // The unlock happens whether or not the rewrite succeeded.
  const int status = *Geterrcode();
  dbi_unlock(handle, 0);
  *Geterrcode() = status;
  return done;
}

int paytype_summary(const char* code, paytype_summary_rec* summary) {
  *summary = paytype_summary_rec{};
  // Fills all but the last byte, which the clearing above left zero to end the text.
  std::memset(summary->letter_kind, ' ', sizeof summary->letter_kind - 1);
  std::strcpy(summary->acceptance, " ");
  std::strcpy(summary->remittance_code, " ");
  std::strcpy(summary->no_remittance, " ");
  std::strcpy(summary->sign, "D");
  paytype_rec type{};
  paytype_xstruct extension{};
  // When the type is missing, the defaults set above remain as the answer, so the summary can be
  // used even on 0.
  if (!read_paytype(code, &type, &extension)) return 0;
  std::snprintf(summary->letter_kind, sizeof summary->letter_kind, "%.11s", type.letter_kind);
  std::snprintf(summary->acceptance, sizeof summary->acceptance, "%.1s", type.acceptance);
  std::snprintf(summary->remittance_code, sizeof summary->remittance_code, "%.1s", type.remittance_code);
  std::snprintf(summary->no_remittance, sizeof summary->no_remittance, "%.1s", type.no_remittance);
  summary->maximum = type.maximum_amount;
  // Anything other than 'C', including an empty sign, becomes "D".
  std::snprintf(summary->sign, sizeof summary->sign, "%s", type.sign[0] == 'C' ? "C" : "D");
  return 1;
}

namespace {
// Provided to the sales ledger: the letters table.
[[maybe_unused]] const bool letters_handle_provided_to_salesledger =
    salesledger_upper_calls().letters_handle.provide(letters_handle);
}  // namespace
