// The ledger items, statuses, audit rows and cross references of an
// invoice's letters.
#include "src/cheques/letters/ledgers/letter_items.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/user.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cheques/held_table.h"
#include "src/cheques/letters/letter_close.h"
#include "src/cheques/letters/letter_dates.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/cheques/letters/letter_tables.h"
#include "src/cheques/letters/postings/posting_matrix.h"
#include "src/common/system_log.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/tables/slinv_table.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/salesledger/tables/slxref_table.h"
#include "src/tax/intphase.h"
#include "src/salesledger/upper_calls.h"

namespace {

// Posts every letter of an invoice as a sales-ledger item of its own and updates the letter beside
// it. The exported calls choose a form and run letter_items_post, which first counts the letters
// and then walks them again under lock, one transaction scope per letter, so a failure stops the
// walk with earlier letters done. For each letter it finds the acceptance, fills an item from the
// invoice's item, adjusts tax, period, currency, sign and account in that order, and writes item
// and letter. The posting form with cash-management tables adds the audit row and cross
// references. The shared current_conversion is borrowed for the base amounts meanwhile.
constexpr int letter_items_instance = 2;
constexpr std::size_t letter_items_period_block = 260;  // kept from the invoice's item ...
constexpr std::size_t letter_items_period_end = 345;    // ... to its posting year


// True only when all three switches are on and the invoice names a currency. A blank currency
// stands for the base currency, and letter_items_post then gives the item a rate of one instead of
// a conversion.
bool letter_items_currency_kept(const invoice_letters_call& call) {
  return UsingDA0417() && UsingDA0659() && UsingDA0766() && !blank(call.currency.c_str());
}

// Under the currency switches the invoice's conversion, from its currency
// to the base at the rates and operators of its item, dated by the item's
// posting date, becomes the shared conversion for the letters: their base
// amounts and rates come from it.
void letter_items_conversion(const invoice_letters_call& call, const slitem_rec& kept) {
  const slitem_xstruct rates = call.item_ext ? *call.item_ext : slitem_xstruct{};
  // The operators are single characters in the row, so they are taken out by length before being
  // passed on as C strings.
  const std::string operator1 = field_text(rates.rate_operators[0], 1);
  const std::string operator2 = field_text(rates.rate_operators[1], 1);
  currency_convert_rates(field_text(BaseCurr(), 3).c_str(), call.currency.c_str(), rates.exchange_rates[0],
                         operator1.c_str(), rates.exchange_rates[1], operator2.c_str(),
                         field_text(kept.posting_date, sizeof kept.posting_date).c_str(), "", 0, 0);
}

// The item's rates as the shared conversion has them.
void letter_items_rates_of_conversion(slitem_xstruct* item_ext) {
  item_ext->exchange_rates[0] = current_conversion.exchange_rate1;
  item_ext->exchange_rates[1] = current_conversion.exchange_rate2;
  set_row_text(item_ext->rate_operators[0], field_text(current_conversion.operator1, 1));
  set_row_text(item_ext->rate_operators[1], field_text(current_conversion.operator2, 1));
}

// "A" when the letter's payment type (cash-management tables) or payment
// method accepts its letters, else "U"; a missing type is not accepted.
// 0 when the table cannot be read (the system log says which).
char letter_items_acceptance(const letter_rec& letter, const letter_ext& extension, bool cash_tables,
                             paytype_summary_rec* summary) {
  // Stays false both for a missing row and for a failed read; the status code tells the two apart
  // further down.
  bool found = false;
  char acceptance = 0;
  if (cash_tables) {
    found = paytype_summary(extension.pay_type, summary) != 0;
    // Taken before the result is tested, but used only when the type was found.
    acceptance = summary->acceptance[0];
  } else {
    held_table<paycat_handle, 0> methods;
    paymeth_rec method{};
    found = read_paycat(field_text(letter.letter_class, sizeof letter.letter_class).c_str(), lockflag::none, &method);
    acceptance = method.acceptance[0];
  }
  // Any code other than 'A' counts as unaccepted, a blank one too, so callers see just 'A', 'U' or
  // 0.
  if (found) return acceptance == 'A' ? 'A' : 'U';
  // A missing type is an ordinary answer, whereas any other status is a failed read. Returning 'U'
  // for that as well would post a letter as unaccepted merely because its table could not be read.
  if (dbstatus::no_row(*Geterrcode())) return 'U';
  syslog_entry(fmsg("rows_not_read", cash_tables ? "cmpaytyp.m" : "slpaym.m", 0), nullptr);
  return 0;
}

// The cross-reference table open for the whole posting (each letter's rows
// are written under its lock, in the letter's transaction).
struct letter_items_xrefs {
  // Negative means not open; the destructor then has nothing to close.
  int handle = -1;
  // Closes the table on every way out of the posting, including the early returns in the middle of
  // the walk.
  ~letter_items_xrefs() {
    if (handle >= 0) dbi_close(handle, 0);
  }
  // True when opened; false after the message.
  bool open() {
    char path[512];
    // The switch picks between the sequenced and the plain table. letter_items_xref_write tests
    // the same switch to choose the row layout, so the two choices must stay in step.
    evalpath(path, SLFilesDir(), UsingDA0167() ? slxrefr_table : slxref_table);
    handle = dbi_open(path, 1, 1, 1);
    if (handle >= 0) return true;
    // Met inside the posting's transaction, told once it has ended.
    tell_after_transaction(handle == dbstatus::table_held ? "file_locked" : "unable_to_open",
                           UsingDA0167() ? slxrefr_table : slxref_table, 0);
    handle = -1;
    return false;
  }
};

// Writes one cross reference through the open handle or, with a negative handle, through the
// table's file number. Both ways are brought to a status where 0 means written. Under DA0167 the
// row also carries a sequence number within its customer and owner, so the same pair can have
// several rows.
bool letter_items_xref_write(int handle, const slxref_rec& plain) {
  if (UsingDA0167()) {
    slxrefr_rec sequenced{};
    char customer[9];
    char owner[11];
    // The 18-character owner is split into the customer, its first 8 characters, and the item, the
    // next 10, because the sequence is counted for that pair.
    std::snprintf(customer, sizeof customer, "%.8s", plain.owner);
    std::snprintf(owner, sizeof owner, "%.10s", plain.owner + 8);
    const int last = xref_last_sequence(customer, owner);
    // A negative result means the last sequence could not be found out, so nothing is written.
    // Otherwise the new row follows the last one: after sequence 3 it gets 4.
    if (last < 0) return false;
    xref_to_xrefr(plain, &sequenced, last + 1);
    return (handle >= 0 ? AWrite(handle, &sequenced, sizeof sequenced, 0)
                        : StatusAfter(FileWrite(slxrefr_file_no, letter_items_instance, &sequenced, 0) != 0)) == 0;
  }
  return (handle >= 0 ? AWrite(handle, &plain, sizeof plain, 0)
                      : StatusAfter(FileWrite(slxref_file_no, letter_items_instance, &plain, 0) != 0)) == 0;
}

// Builds the pair of rows that lets the invoice be found from the letter and the letter from the
// invoice. invoice_key must hold at least the 8 customer characters, blank padded, since the
// invoice number is read from position 8. Returns -1 when both rows are written and 0 otherwise.
int letter_items_xrefs_with(int handle, const letter_rec& letter, const char* invoice_key, const char* document_type,
                            double amount) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-18.18s", invoice_key);
  slitem_rec invoice{};
  // The system date is only the fallback. A missing invoice item keeps it, while a read that fails
  // for another reason ends the call before anything is written.
  std::string invoice_date = Getsysdate();
  if (FileRead(slitem_file_no, letter_items_instance, "D", 1, key, lockflag::none, &invoice, 0))
    invoice_date = field_text(invoice.invoice_date, 9);
  else if (!dbstatus::no_row(*Geterrcode()))
    return 0;
  const std::string letter_no = field_text(letter.letter_no, 8);
  slxref_rec to_letter{};
  // The size takes in unused_18 as well, so that the terminator has a place and the 18th character
  // of the owner is not cut off.
  std::snprintf(to_letter.owner, sizeof to_letter.owner + sizeof to_letter.unused_18, "%-18.18s", invoice_key);
  std::snprintf(to_letter.settled_item, sizeof to_letter.settled_item, "CP%-8.8s", letter_no.c_str());
  set_row_text(to_letter.date, invoice_date);
  to_letter.amount = amount;
  set_row_text(to_letter.reference, field_text(letter.document, 10));
  set_row_text(to_letter.item_type, document_type);
  set_row_text(to_letter.posting_date, Getsysdate());
  slxref_rec to_invoice{};
  // The letter's own item key: customer "ACME" and letter "00001234" give "ACME    CP00001234".
  // Its last 10 characters are what the first row names as its settled item, so the two rows point
  // at each other.
  std::snprintf(to_invoice.owner, sizeof to_invoice.owner + sizeof to_invoice.unused_18, "%-8.8sCP%-8.8s", invoice_key,
                letter_no.c_str());
  std::snprintf(to_invoice.settled_item, sizeof to_invoice.settled_item, "%-10.10s", invoice_key + 8);
  set_row_text(to_invoice.date, field_text(letter.due_date, 8));
  to_invoice.amount = amount;
  set_row_text(to_invoice.reference, field_text(letter.document, 10));
  set_row_text(to_invoice.item_type, "INV");
  set_row_text(to_invoice.posting_date, Getsysdate());
  // The second row is not tried when the first fails. A first row already written is not taken
  // back here; letter_items_post fails its transaction scope for that.
  return letter_items_xref_write(handle, to_letter) && letter_items_xref_write(handle, to_invoice) ? -1 : 0;
}

// The item of one letter, from the invoice's item kept period block.
void letter_items_fill(const invoice_letters_call& call, const letter_rec& letter, const letter_ext& extension,
                       char acceptance, const slitem_rec& kept, slitem_rec* item, slitem_xstruct* item_ext) {
  const bool cash_tables = UsingDA0417() != 0;
  *item = slitem_rec{};
  *item_ext = slitem_xstruct{};
  // Copies bytes 260 to 344 of the row in one piece, so the posting fields in that stretch come
  // from the invoice's item. It has to follow the clearing of the row and precede the assignments
  // below, which may replace parts of it.
  std::memcpy(reinterpret_cast<char*>(item) + letter_items_period_block,
              reinterpret_cast<const char*>(&kept) + letter_items_period_block,
              letter_items_period_end - letter_items_period_block);
  // Fills account and reference in one go as the 18-character item key: customer, a two-character
  // code and the letter number. The code is "CP" with the cash-management tables, else the first
  // two characters of the letter's class.
  std::snprintf(item->account, sizeof item->account + sizeof item->reference + 1, "%-8.8s%2.2s%-8.8s",
                call.customer.c_str(), cash_tables ? "CP" : field_text(letter.letter_class, 2).c_str(),
                field_text(letter.letter_no, 8).c_str());
  set_row_text(item->item_reference, call.invoice_no);
  set_row_text(item->invoice_date, field_text(letter.invoice_date, 8));
  set_row_text(item->due_date, field_text(letter.due_date, 8));
  // The system key alone decides the type here, in both forms of the posting.
  set_row_text(item->item_type, std::strcmp(SysKeyValue("LEGALPAPER", "10"), "INVOICE") == 0 ? "INV" : "COP");
  const double amount = vemoround(letter.amount, call.decimals, 0);
  // All four amounts start as the letter's amount in the invoice's currency. letter_items_post
  // replaces the base and original amounts when a conversion applies, and changes signs for some
  // payment types.
  item->base_value = item->amount = item->original_amount = item->outstanding_amount = amount;
  set_row_text(item->open_indicator, "O");
  set_row_text(item->flag_98, " ");
  set_row_text(item->currency, call.currency);
  set_row_text(item->text_112, " ");
  // Without an invoice header the analysis codes stay zeroed, as do the payment method and terms
  // code below.
  if (call.header) std::memcpy(item->analysis, call.header->analysis_codes, sizeof item->analysis);
  set_row_text(item->entry_user, ch_getuser());
  set_row_text(item->entry_date, Getsysdate());
  set_row_text(item->entry_time, Getsystime());
  if (call.header) {
    item->entry_flag = call.header->direct_debit[0];
    set_row_text(item->pay_method, field_text(call.header->pay_method, 2));
    set_row_text(item->terms_code, field_text(call.header->sales_type, 2));
  }
  // Copies no more than the field holds and adds no terminator; the bytes after a shorter customer
  // remain zero from the clearing above.
  std::memcpy(item->customer, call.customer.c_str(), std::min(call.customer.size(), sizeof item->customer));
  std::snprintf(item->day_number, sizeof item->day_number, "%8ld", datchk(field_text(letter.invoice_date, 8).c_str()));
  // Without the cash-management tables the flag is the acceptance just worked out. With them it is
  // the status the letter already has, and the acceptance is not stored.
  if (!cash_tables) item->clearing_flag = acceptance;
  if (cash_tables) {
    set_row_text(item_ext->payment_category, field_text(extension.pay_category, 4));
    if (call.header) pack_codes(item->unused_122, call.header->terms_codes);
    item->clearing_flag = letter.status[0];
  }
}

// Takes the control account and group number from the finished item, so it must be called after
// letter_items_post has set both. The invoice's own control account goes along as the other side.
// Zero means the audit row was not written.
int letter_items_audit(const invoice_letters_call& call, const letter_rec& letter, const slitem_rec& item) {
  return letter_audit_write(letter, call.control_account.c_str(), field_text(item.control_account, 16).c_str(),
                            field_text(item.group_number, sizeof item.group_number).c_str());
}

// The posting form copies the tax register data and, with the cash-management tables, writes audit
// rows and cross references. The invoice run writes none of these, but may give each item its own
// group number and the letter's period.
enum class letter_items_form { invoice_run, posting };

// Returns 0 to 4 as the header lists them. Every failure after a letter's scope is opened calls
// rows.fail with a reason before returning, so that letter's item, status, audit row and
// references stand or fall together.
int letter_items_post(const invoice_letters_call& call, letter_items_form form) {
  const bool cash_tables = UsingDA0417() != 0;
  letter_items_xrefs xrefs;
  // Opened before any letter is read, so a held table is found out while nothing has been written.
  if (form == letter_items_form::posting && cash_tables && !xrefs.open()) return 4;
  letters_session letters;
  char cust_invoice[24];
  std::snprintf(cust_invoice, sizeof cust_invoice, "%-8.8s%-10.10s", call.customer.c_str(), call.invoice_no.c_str());
  // A copy of the invoice's item, zeroed when the caller gives none. The letters' items are built
  // from it, not from the caller's row.
  const slitem_rec kept = call.item ? *call.item : slitem_rec{};
  // The invoice's total in base currency; the last letter's base amount is worked out from it.
  const double invoice_amount = kept.base_value;
  const bool currency_kept = letter_items_currency_kept(call);
  // The caller's own conversion stands again once the letters are posted.
  const current_conversion_kept callers_conversion;
  // Must come after callers_conversion is made, because this call overwrites the shared conversion
  // which that object keeps for the caller.
  if (currency_kept) letter_items_conversion(call, kept);
  // The base amounts are in the local currency's decimals.
  const int local_decimals = LocalDecimals();
  // How many letters the invoice has: the last one takes what is left.
  int count = 0;
  {
    letter_rec row{};
    letter_ext extension{};
    // Reads without locks, since this pass only counts. The number found here governs the locked
    // walk below.
    for (int first = 1; next_letter_of_invoice(cust_invoice, lockflag::none, &row, &extension, first); first = 0)
      ++count;
  }
  // The walk ends at the end of the table or at the next invoice's letter;
  // letters that cannot be read are not an invoice without letters.
  if (*Geterrcode() < 0 && !dbstatus::no_row(*Geterrcode())) {
    char status[16];
    std::snprintf(status, sizeof status, "%d", *Geterrcode());
    syslog_entry(fmsg("invoice_letters_unreadable", trimmed_right(cust_invoice).c_str(), status, 0), nullptr);
    return 2;
  }
  // Tested after the read error above, so 3 is returned only for a walk that ended normally
  // without finding a letter.
  if (count == 0) return 3;
  double converted_so_far = 0;
  letter_rec letter{};
  letter_ext extension{};
  for (int n = 0; n < count; ++n) {
    // A letter another user holds is waited for (the posting has nobody to
    // ask); still held past the bound, the posting fails.
    LockWait wait(std::string("letter of ") + cust_invoice);
    bool read = false;
    // Repeats only while the status is "locked" and the wait allows another try; any other failure
    // leaves the loop at once. The first-letter flag depends on n, so a retry for the first letter
    // starts the walk afresh.
    while (!(read = next_letter_of_invoice(cust_invoice, lockflag::lock, &letter, &extension, n == 0)) &&
           *Geterrcode() == dbstatus::locked && wait.again()) {
    }
    // Also reached when fewer letters are found than were counted. No scope is open for this
    // letter yet, so there is nothing to fail.
    if (!read) return 2;
    TransactionScope rows;
    // Filled only with the cash-management tables. Its sign is read further down under that same
    // condition.
    paytype_summary_rec summary{};
    const char acceptance = letter_items_acceptance(letter, extension, cash_tables, &summary);
    if (!acceptance) {
      rows.fail("a letter's payment type could not be read");
      return 2;
    }
    slitem_rec item{};
    slitem_xstruct item_ext{};
    letter_items_fill(call, letter, extension, acceptance, kept, &item, &item_ext);
    // At posting the letters share the invoice's tax register and number.
    if (form == letter_items_form::posting && UsingDA0370() && call.item_ext) {
      std::memcpy(item_ext.vat_register, call.item_ext->vat_register, sizeof item_ext.vat_register);
      std::memcpy(item_ext.vat_basis, call.item_ext->vat_basis, sizeof item_ext.vat_basis);
      std::memcpy(item_ext.vat_protocol, call.item_ext->vat_protocol, sizeof item_ext.vat_protocol);
    }
    // The invoice run's items are posted under the period system with a
    // posting group of their own and the letter's posting period.
    if (form == letter_items_form::invoice_run && intphase_check()) {
      // Called inside the loop, so each letter takes a new number. These assignments come after
      // letter_items_fill because they replace what was carried over from the invoice's item.
      set_row_text(item.group_number, NextNLGroupNo("sl"));
      std::memcpy(item.text_324, letter.header_code, sizeof item.text_324);
      std::memcpy(item.posting_date, letter.posting_date, sizeof item.posting_date);
      std::memcpy(item.period, letter.period, sizeof item.period);
      std::memcpy(item.year, letter.year, sizeof item.year);
    }
    // With the three switches on, no kept currency can only mean that the currency is blank, so
    // the amounts are already in base currency.
    if (UsingDA0417() && UsingDA0659() && UsingDA0766() && !currency_kept) {
      // A letter in the base currency converts at one.
      item_ext.exchange_rates[0] = 1.0;
      set_row_text(item_ext.rate_operators[0], "*");
    }
    if (currency_kept) {
      // The last letter takes the remainder instead of its own conversion, so that rounding does
      // not leave the letters' sum off the invoice. For a base total of 100.00 and three letters
      // that each convert to 33.33, the first two get 33.33 and the last 33.34.
      const double base = n + 1 == count ? vemoround(invoice_amount - converted_so_far, local_decimals, 0)
                                         : currency_convert(letter.amount, &current_conversion, local_decimals);
      converted_so_far += base;
      // The item's amount and outstanding amount are left in the letter's currency.
      item.base_value = item.original_amount = base;
      letter_items_rates_of_conversion(&item_ext);
    }
    if (cash_tables) {
      // A payment type with sign 'C' is posted negative with nothing outstanding. This has to
      // follow the conversion above, which would otherwise overwrite the negated base amount and
      // the zeroed original amount.
      if (summary.sign[0] == 'C') {
        item.base_value = -item.base_value;
        item.amount = -item.amount;
        item.original_amount = 0;
        item.outstanding_amount = 0;
      }
      std::string account;
      // Looks up the account for the payment type, the letter's current status, ledger 'R' and its
      // bank code. A matrix without an account is no error and leaves the text blank; only an
      // unreadable matrix stops the posting.
      if (posting_account_for_status(extension.pay_type, letter.status[0], 'R', letter_party{}, extension.bank_code,
                                     account) == posting_matrix_unreadable) {
        rows.fail("a letter's posting matrix could not be read");
        return 2;
      }
      // The invoice's control account serves when the matrix names none. The audit row below reads
      // the account from the item.
      set_row_text(item.control_account, account.empty() ? call.control_account : account);
    }
    FXSelect(slitem_file_no, -1);
    if (!FileWritex(slitem_file_no, letter_items_instance, -1, &item, &item_ext, 0, 0, sizeof item_ext)) {
      // The status code is read at once, before rows.fail runs, to tell an existing key (1) from
      // any other failed write (2).
      const int result = *Geterrcode() == dbstatus::duplicate ? 1 : 2;
      rows.fail("a letter's ledger item could not be written");
      return result;
    }
    // Only without the cash-management tables does the acceptance become the letter's status. With
    // them the letter keeps the status used for the posting account.
    if (!cash_tables) letter.status[0] = acceptance;
    if (!write_letter(&letter, &extension, '2')) {
      rows.fail("a letter's status could not be written");
      return 2;
    }
    if (form == letter_items_form::posting && cash_tables) {
      const std::string letter_no = field_text(letter.letter_no, 10);
      // Characters 11 to 20 sit at offsets 10 to 19, so the length is checked before the pointer
      // is moved. A match leaves out the cross references but not the audit row.
      const bool own_letter = call.invoice_reference.size() >= 20 &&
                              field_text(call.invoice_reference.c_str() + 10, 10) == letter_no;
      if (!letter_items_audit(call, letter, item) ||
          (!own_letter && !letter_items_xrefs_with(xrefs.handle, letter, cust_invoice, "COP", letter.amount))) {
        rows.fail("a letter's audit row or cross references could not be written");
        return 2;
      }
    }
    // Ends this letter's scope before the next letter is read. A commit that fails counts as a
    // failed write.
    if (!rows.commit()) return 2;
  }
  return 0;
}

}  // namespace

// The form for an invoice being posted. It is the only one that opens the cross-reference table,
// and so the only one that can return 4.
int post_invoice_letters(const invoice_letters_call& call) {
  return letter_items_post(call, letter_items_form::posting);
}

// Leaves the cross-reference table alone, so it needs no handle and goes straight to the letters.
int create_letter_items(const invoice_letters_call& call) {
  return letter_items_post(call, letter_items_form::invoice_run);
}

// Passes no handle, so the rows go through the table's file number. No transaction is opened here:
// a caller that needs both rows or neither must hold one.
int write_letter_xrefs(const letter_rec& letter, const char* invoice_key, const char* document_type, double amount) {
  return letter_items_xrefs_with(-1, letter, invoice_key, document_type, amount);
}

// Walks the letters without locks and asks for the same ledger 'R' account as the posting does. A
// blank account is handed on as it is, without the control account put in its place. On false the
// list may already hold some letters and must not be used as complete.
bool invoice_letter_postings(const std::string& customer, const std::string& invoice_no,
                             std::vector<invoice_letter_posting>* letters) {
  letters->clear();
  letters_session table;
  char cust_invoice[24];
  std::snprintf(cust_invoice, sizeof cust_invoice, "%-8.8s%-10.10s", customer.c_str(), invoice_no.c_str());
  letter_rec letter{};
  letter_ext extension{};
  for (int first = 1; next_letter_of_invoice(cust_invoice, lockflag::none, &letter, &extension, first); first = 0) {
    invoice_letter_posting posting;
    posting.letter_no = field_text(letter.letter_no, 10);
    posting.amount = letter.amount;
    if (posting_account_for_status(extension.pay_type, letter.status[0], 'R', letter_party{}, extension.bank_code,
                                   posting.account) == posting_matrix_unreadable)
      return false;
    // Every status other than 'U' counts as accepted here, not just 'A'.
    posting.accepted = letter.status[0] != 'U';
    letters->push_back(posting);
  }
  // The walk ends at the end of the table or at the next invoice's letter.
  return *Geterrcode() >= 0 || dbstatus::no_row(*Geterrcode());
}

namespace {
// Provided to the sales ledger: the posted letters of an invoice; the letters
// of an invoice posted as items.
[[maybe_unused]] const bool invoice_letter_postings_provided_to_salesledger =
    salesledger_upper_calls().invoice_letter_postings.provide(invoice_letter_postings) &&
    salesledger_upper_calls().post_invoice_letters.provide(post_invoice_letters);
}  // namespace
