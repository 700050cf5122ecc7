// Receipt entry, numbers and the receipts' table.
#include "src/salesledger/receipts/cash_receipts.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/user.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/nominal/narratives.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/receipts/receipt_rows.h"
#include "src/salesledger/receipts/receipts_internal.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Takes the payment details of a receipt on a form and keeps them in a table row keyed by payer
// and receipt number. The row exists before the form opens: receipt_entry finds it or creates and
// commits it, then reads it under a lock that lasts while the user types. The typed fields stay in
// a separate structure and reach the row only once they pass validation and the user accepts.
// Abandoning deletes a row made in this call and leaves an earlier one as it was. The table must
// be opened first, because each read, write, delete and unlock of it works on the same open
// instance.
const dictionary::Registration cerect_definition({
    cerect_file, "cerect", "cerect.m", "CEFILESDD", "Cash receipts", 'S', sizeof(cerect_rec),
    {DICTIONARY_FIELD("payer", 1, cerect_rec, payer),
     DICTIONARY_FIELD_CHARS("receipt_number", 1, cerect_rec, receipt_number),
     DICTIONARY_FIELD("source_ledger", 1, cerect_rec, source_ledger),
     DICTIONARY_FIELD_CHARS("source_reference", 1, cerect_rec, source_reference),
     DICTIONARY_FIELD_CHARS("printed", 1, cerect_rec, printed),
     DICTIONARY_FIELD_CHARS("receipt_type", 1, cerect_rec, receipt_type),
     DICTIONARY_FIELD("amount", 5, cerect_rec, amount),
     DICTIONARY_FIELD_CHARS("cash_reference", 1, cerect_rec, cash_reference)},
    {{"cerect_key", {"payer", "receipt_number"}, true}, {"cerect_source", {"source_ledger", "source_reference"}, false}},
    {}});

constexpr const char* receipt_form = "receipt_details";
constexpr const char* receipt_narratives = "023";

std::string receipt_text(const char* field, std::size_t width) { return trimmed_right(field_text(field, width)); }

// What kind of payment a receipt type is.
enum class receipt_kind { cheque, cash, card };

// Only the first word of the type counts, and it is searched for as a piece of text within each
// setting. With "CHQ BACS" in CHEQRTYPE, the type "CHQ 2" gives the word "CHQ" and is a cheque.
// Cheque is tried before cash, so a word in both settings is a cheque, and a word in neither is a
// card.
receipt_kind receipt_kind_of(const std::string& type) {
  const std::string word = type.substr(0, type.find(' '));
  // An empty word is kept out because a search for empty text succeeds at position 0, which would
  // make each type without a first word a cheque.
  if (!word.empty() && std::string(SysKeyValue("CHEQRTYPE", "10")).find(word) != std::string::npos)
    return receipt_kind::cheque;
  if (!word.empty() && std::string(SysKeyValue("CASHRTYPE", "10")).find(word) != std::string::npos)
    return receipt_kind::cash;
  return receipt_kind::card;
}

// Each buffer is one character longer than the width the form gives its field, for the terminator.
// They all start empty, so validation can look at single positions before anything is typed.
struct receipt_fields {
  char type[11] = "", card[21] = "", expiry[6] = "", auth[9] = "", cheque[11] = "", cheque_date[9] = "";
};

// The field that failed ("" when the details are valid); its message shown.
std::string receipt_entry_validate(const receipt_fields& f) {
  // Shows the message and hands back the field's name, so that a check can report and return in
  // one statement. The caller uses the name to put the cursor back.
  const auto failed = [](const char* message, const char* field) {
    fpopmsg(message, 0);
    return std::string(field);
  };
  const std::string type = receipt_text(f.type, 10);
  if (type.empty()) return failed("may_not_be_blank", "receipt_type");
  if (!narrative_check(receipt_narratives, f.type, 1, 0)) return "receipt_type";
  const receipt_kind kind = receipt_kind_of(type);
  const bool card = !blank(f.card, 20), expiry = !blank(f.expiry, 5), auth = !blank(f.auth, 8);
  const bool cheque = !blank(f.cheque, 10), cheque_date = !blank(f.cheque_date, 8);
  // Details that do not belong to the kind of payment are refused rather than dropped, so a user
  // who changes the type from card to cheque must clear the card fields first.
  if (kind != receipt_kind::card) {
    if (card) return failed("card_num_not_blank", "card_number");
    if (expiry) return failed("expiry_dat_not_blank", "expiry_date");
    if (auth) return failed("auth_not_blank", "auth_code");
  }
  if (kind == receipt_kind::cheque) {
    if (!cheque) return failed("cheque_num_blank", "cheque_number");
    if (!cheque_date) return failed("cheque_dat_blank", "cheque_date");
  } else {
    if (cheque) return failed("cheque_num_not_blank", "cheque_number");
    if (cheque_date) return failed("cheque_dat_not_blank", "cheque_date");
  }
  if (kind == receipt_kind::card) {
    char date[16];
    // The expiry is tested as a full date by putting a first day before it: "09/27" becomes
    // "01/09/27". The separate test of the third character insists on the slash, and also catches
    // a blank expiry, which therefore needs no check of its own.
    std::snprintf(date, sizeof date, "01/%.5s", f.expiry);
    if (datchk(date) < 0 || f.expiry[2] != '/') return failed("card_num_bad_format", "expiry_date");
    if (!card) return failed("card_num_blank", "card_number");
    if (!auth) return failed("auth_blank", "auth_code");
  }
  return "";
}

int receipt_entry_fields(receipt_fields& f, int start) {
  // The order of the fields here sets their numbers, 1 for the type to 6 for the cheque date. The
  // start number and receipt_field_number both rely on it, so a field added or moved here must be
  // changed there as well.
  return getfield(receipt_form, start, 1, "receipt_type", f.type, "S10", "card_number", f.card, "S20", "expiry_date",
                  f.expiry, "S5", "auth_code", f.auth, "S8", "cheque_number", f.cheque, "S10", "cheque_date",
                  f.cheque_date, "S8", 0);
}

// Turns the name that validation returned into the form's field number, for example "auth_code"
// into 4. An unknown name gives 1, the first field.
int receipt_field_number(const std::string& field) {
  const char* names[] = {"receipt_type", "card_number", "expiry_date", "auth_code", "cheque_number", "cheque_date"};
  for (int i = 0; i < 6; ++i)
    if (field == names[i]) return i + 1;
  return 1;
}

// A new receipt of the key, written and committed on its own.
bool receipt_create(const char* payer, const char* number, const char* default_type) {
  cerect_rec row{};
  // The eight added spaces make sure that there are eight characters to copy even for an empty
  // payer, and they pad a short one as the key used for reading does.
  std::memcpy(row.payer, field_text(payer, 8).append(8, ' ').data(), sizeof row.payer);
  std::snprintf(row.receipt_number, sizeof row.receipt_number, "%-10.10s", number);
  std::snprintf(row.receipt_type, sizeof row.receipt_type, "%.10s", default_type ? default_type : "");
  const int began = dbi_beginx();
  const bool written = FileWrite(cerect_file, receipt_instance, &row, 1) != 0;
  if (began >= 0) {
    // A failed write is rolled back and a failed commit counts as a failure too. When no
    // transaction could be begun, neither is called and the result of the write alone decides.
    if (written ? dbi_commitx() < 0 : (dbi_abortx(), true)) return false;
  }
  return written;
}

}  // namespace

int receipt_open() {
  // Only a table that is not there is made; one that is there but cannot be
  // opened stops the run.
  if (opened_or_stop(FileOpen(cerect_file, receipt_instance, 0), "cerect.m")) return 1;
  // Creating the table does not open it, hence the second open below.
  if (dictionary::create_table(cerect_table) < 0) return 0;
  return FileOpen(cerect_file, receipt_instance, 0) >= 0 ? 1 : 0;
}

// Reads the receipt under a lock, which the caller must release with FileUnlock. The result is 1
// with the row held, and 0 when there is no such row or an unattended run has waited long enough.
// Null arguments count as blank parts of the key.
int receipt_take(const char* payer, const char* number, cerect_rec* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", payer ? payer : "", number ? number : "");
  LockWait wait(std::string("receipt ") + key);
  for (;;) {
    // The read is given a writable buffer, so each try starts from a fresh copy of the key.
    char read_key[121];
    std::snprintf(read_key, sizeof read_key, "%s", key);
    if (FileRead(cerect_file, receipt_instance, "D", 1, read_key, 1, row, 0)) return 1;
    // Only a locked row is worth another try; any other status ends the loop here.
    if (*Geterrcode() != dbstatus::locked) return row_or_stop(*Geterrcode(), "cerect.m") ? 1 : 0;
    // With a user present the message is shown and the read tried again for as long as the row is
    // locked. Without one, LockWait sets the limit.
    if (run_attended())
      fpopmsg("record_locked", 0);
    else if (!wait.again())
      return 0;
  }
}

int receipt_currency_decimals(const char* currency) {
  static int decimals = 0;
  constexpr int cencur_file = 66;
  // With CurrencyCodeTables() on, -1 is passed in place of a table handle. A null currency is
  // looked up as an empty code.
  decimals = currency_decimals_b(CurrencyCodeTables() ? -1 : FileHandle(cencur_file, 1), currency ? currency : "");
  return decimals;
}

// The number needs room for eleven characters. Only a ledger that starts with lower-case "sl"
// draws on the sales series; any other, or null, uses the CB keys. Success gives 1 with the number
// padded to ten, failure 0 with ten blanks.
int next_receipt_number(char* number, const char* ledger) {
  const bool sales = ledger && std::strncmp(ledger, "sl", 2) == 0;
  char text[11] = "";
  if (NextFormatSeqKey(sales ? "SLLASTRECP" : "CBLASTRECP", sales ? "SLFORMRECP" : "CBFORMRECP", text, 10) != -1) {
    std::memset(number, ' ', 10);
    number[10] = '\0';
    return 0;
  }
  std::snprintf(number, 11, "%-10.10s", text);
  if (sales)
    putfield(UsingDA0659And0814() ? "detail_mc" : "detail", "cash_ref", number, 0);
  else
    putfield("main", "reference", number, 0);
  return 1;
}

// Gives -1 when the receipt was accepted and written, else 0. A blank receipt_number is filled
// with the number taken, so its buffer must hold eleven characters.
int receipt_entry(const char* ledger, const char* payer, char* receipt_number, const char* default_type,
                  const char* source_reference, const char* bank_code, const char* receipt_date,
                  const char* currency, const char* cash_reference, double amount, int decimals,
                  const char* payer_name) {
  if (!receipt_open()) return 0;
  // Kept before receipt_number may be overwritten, since the cash reference set further down
  // depends on what the caller gave.
  const std::string given_number = field_text(receipt_number, 10);
  cerect_rec row{};
  bool created = false;
  if (blank(receipt_number, 10)) {
    for (;;) {
      char number[11];
      if (!next_receipt_number(number, ledger)) {
        fpopmsg("next_rec_no_failed", 0);
        return 0;
      }
      char key[121];
      std::snprintf(key, sizeof key, "%-8.8s%-10.10s", payer, number);
      // A number from the series may already be in use for this payer, so numbers are drawn until
      // one has no row.
      if (!file_row_or_stop(FileRead(cerect_file, receipt_instance, "D", 1, key, 0, &row, 0), "cerect.m")) {
        std::snprintf(receipt_number, 11, "%s", number);
        break;
      }
    }
    if (!receipt_create(payer, receipt_number, default_type)) return 0;
    // Remembered so that leaving without accepting erases only a row made here.
    created = true;
  } else if (receipt_take(payer, receipt_number, &row)) {
    // A given number that already exists may be reopened only from the source it was entered for.
    // Otherwise the lock is released before the message, so that it is not held while the user
    // reads.
    if (!receipt_same_source(row, ledger, source_reference)) {
      FileUnlock(cerect_file, receipt_instance);
      fpopmsg("receipt_exists", receipt_text(receipt_number, 10).c_str(), 0);
      return 0;
    }
  } else {
    if (!receipt_create(payer, receipt_number, default_type)) return 0;
    created = true;
  }
  // Creation commits the row without leaving it locked, so it is read back here with the lock that
  // the rest of the entry relies on.
  if (!receipt_take(payer, receipt_number, &row)) return 0;
  if (openform(receipt_form) < 0) {
    FileUnlock(cerect_file, receipt_instance);
    return 0;
  }
  slcust_rec customer{};
  // A company without a sales ledger has no customer table: its payers
  // have no row.
  const int customers = FileHandle(slcust_file_no, receipt_instance);
  const bool no_customers = customers < 0 && dbstatus::no_row(*Geterrcode());
  const CustomerRead payer_read = no_customers ? CustomerRead::missing : read_customer(customers, payer, &customer);
  if (payer_read == CustomerRead::failed) {
    // A payer that cannot be read is not a payer without a row: the
    // receipt would keep the given name and no address.
    const int status = *Geterrcode();
    // The status was saved first because the delete may replace the error code. The row must be
    // deleted while it is still held, before the unlock.
    const bool erased = !created || FileDelete(cerect_file, receipt_instance) != 0;
    FileUnlock(cerect_file, receipt_instance);
    closform(receipt_form);
    if (!erased) fpopmsg("receipt_not_erased", receipt_text(receipt_number, 10).c_str(), 0);
    fpopmsg("receipt_payer_unreadable", receipt_text(payer, 8).c_str(), std::to_string(status).c_str(), 0);
    return 0;
  }
  const bool known = payer_read == CustomerRead::found;
  // The customer's own name takes precedence over the name passed in, which serves only for a
  // payer without a row.
  const std::string name = known ? receipt_text(customer.name, 32) : receipt_text(payer_name ? payer_name : "", 32);
  putfield(receipt_form, "payer", payer, "payer_name", name.c_str(), "receipt_number", receipt_number, 0);

  receipt_fields f;
  // The form starts from the stored details, so a reopened receipt shows what was entered before
  // and a new one only its default type.
  std::snprintf(f.type, sizeof f.type, "%s", row.receipt_type);
  std::snprintf(f.card, sizeof f.card, "%s", row.card_number);
  std::snprintf(f.expiry, sizeof f.expiry, "%s", row.expiry_date);
  std::snprintf(f.auth, sizeof f.auth, "%s", row.auth_code);
  std::snprintf(f.cheque, sizeof f.cheque, "%s", row.cheque_number);
  std::snprintf(f.cheque_date, sizeof f.cheque_date, "%s", row.cheque_date);
  int accepted = 0;
  int start = 1;
  for (;;) {
    setallow(fmsg("receipt_keys", 0));
    receipt_entry_fields(f, start);
    const int key = *Getgotkey();
    // The field the user was in becomes the next starting point, so the form comes back at the
    // same place after a lookup or an unused key. A number outside 1 to 6 falls back to the first
    // field.
    start = *Getfieldnum() >= 1 && *Getfieldnum() <= 6 ? *Getfieldnum() : 1;
    if (key == fkey::abandon) break;
    if (key == fkey::lookup) {
      if (start == 1)
        narrative_pick(receipt_narratives, f.type, nullptr);
      else
        fpopmsg("no_browse", 0);
      continue;
    }
    if (key != fkey::accept) continue;
    const std::string failed = receipt_entry_validate(f);
    if (!failed.empty()) {
      start = receipt_field_number(failed);
      continue;
    }
    std::snprintf(row.receipt_type, sizeof row.receipt_type, "%s", f.type);
    std::snprintf(row.card_number, sizeof row.card_number, "%s", f.card);
    std::snprintf(row.expiry_date, sizeof row.expiry_date, "%s", f.expiry);
    std::snprintf(row.auth_code, sizeof row.auth_code, "%s", f.auth);
    std::snprintf(row.cheque_number, sizeof row.cheque_number, "%s", f.cheque);
    std::snprintf(row.cheque_date, sizeof row.cheque_date, "%s", f.cheque_date);
    std::memcpy(row.source_ledger, field_text(ledger, 2).append(2, ' ').data(), 2);
    std::snprintf(row.source_reference, sizeof row.source_reference, "%-8.8s", source_reference ? source_reference : "");
    // Set at each acceptance, so a reopened receipt is marked "n" again even if it held another
    // value.
    std::snprintf(row.printed, sizeof row.printed, "n");
    std::snprintf(row.payer_name, sizeof row.payer_name, "%.32s", name.c_str());
    // Only a payer with a customer row has an address to copy: four address lines, with the
    // postcode as the fifth.
    if (known) {
      for (int i = 0; i < 4; ++i)
        std::snprintf(row.payer_address[i], sizeof row.payer_address[i], "%.32s", customer.address[i]);
      std::snprintf(row.payer_address[4], sizeof row.payer_address[4], "%.32s", customer.postcode);
    }
    std::snprintf(row.user, sizeof row.user, "%.8s", ch_getuser());
    std::snprintf(row.bank_code, sizeof row.bank_code, "%.16s", bank_code ? bank_code : "");
    std::snprintf(row.receipt_date, sizeof row.receipt_date, "%.8s", receipt_date ? receipt_date : "");
    std::snprintf(row.currency, sizeof row.currency, "%.3s", trimmed_left(currency ? currency : "").c_str());
    // Without a cash reference of its own the receipt is known by its
    // number: the number given, or the one taken for it (its distributions
    // are found by this reference).
    const std::string reference = field_text(cash_reference ? cash_reference : "", 10);
    const std::string own_number = given_number.empty() ? field_text(receipt_number, 10) : given_number;
    std::snprintf(row.cash_reference, sizeof row.cash_reference, "%-10.10s",
                  trimmed_right(reference).empty() ? own_number.c_str() : reference.c_str());
    row.amount = amount;
    row.decimals = decimals;
    // After a failed rewrite the row is still locked and the form still open, so the user can
    // accept again or abandon. Nothing typed is lost.
    if (!FileRewrite(cerect_file, receipt_instance, &row)) {
      fpopmsg("receipt_not_written", receipt_text(receipt_number, 10).c_str(), 0);
      continue;
    }
    accepted = -1;
    break;
  }
  // Reached with nothing accepted only when the user abandoned. A receipt that existed before
  // needs no undoing, since changes reach the table only through the rewrite.
  if (!accepted && created && FileDelete(cerect_file, receipt_instance) == 0)
    fpopmsg("receipt_not_erased", receipt_text(receipt_number, 10).c_str(), 0);
  FileUnlock(cerect_file, receipt_instance);
  closform(receipt_form);
  return accepted;
}
