// Letter instalments of posted documents: their rows (cmilett.m), the rows
// a document's terms give, and journal allocation over them.
#include "src/cheques/letters/ledgers/letter_instalments.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "src/datafile/access/told_after.h"
#include "src/datafile/access/row_access.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cheques/details/payment_types.h"
#include "src/cheques/held_table.h"
#include "src/cheques/letters/letter_terms.h"
#include "src/cheques/letters/suppliers/supplier_letters.h"
#include "src/cheques/row_wait.h"
#include "src/cheques/terms/due_dates.h"
#include "src/cheques/terms/order_terms.h"
#include "src/cheques/terms/payment_terms_sets.h"
#include "src/common/system_log.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/upper_calls.h"

namespace {

// The stored row: the key text, then the instalment from its payment type on.
const dictionary::Registration instalments_definition(
    {instalments_file, "cm_instalments", "cmilett.m", "CMFILESDD", "Letter Instalments", 'S',
     instalments_row_length,
     {{"ledger", 1, 0, 1},
      {"account", 1, 1, 8},
      {"document", 1, 9, 10},
      {"instalment", 1, 19, 3},
      {"payment_type", 1, 23, 5},
      {"due_date", 1, 28, 10},
      {"discount_ind", 1, 38, 2},
      {"letter_status", 1, 40, 2},
      {"short_name", 1, 42, 4},
      {"charge_code", 1, 46, 3},
      {"payment_cat", 1, 49, 5},
      {"create_letter", 1, 54, 2},
      {"spare", 1, 56, 10},
      {"amount", 5, 66, 8, 5},
      {"open_amount", 5, 74, 8, 5}},
     {{"instalment_key", {"ledger", "account", "document", "instalment"}, true}},
     {}});

// Builds the 22-character key: ledger 1, account and document 18, instalment 3. The buffer must
// hold 121 bytes. An empty instalment becomes three spaces, which sort before "01", so such a key
// stands in front of the document's first row.
void instalment_key(char* key, char ledger, const char* account_document, const char* instalment) {
  std::snprintf(key, 121, "%c%-18.18s%-3.3s", ledger, account_document, instalment);
}

// All three switches must be on. The same answer decides whether payment-terms amounts are
// converted to the base currency and whether rows get their currency columns, so both places have
// to keep using this one test.
bool instalments_currency_kept() { return UsingDA0417() && UsingDA0659() && UsingDA0766(); }

// After a walk over terms: true when it ended at the end of the document's
// terms, false when the table failed (its status in the status code).
bool instalment_terms_walk_ended() { return *Geterrcode() >= 0 || dbstatus::no_row(*Geterrcode()); }

// The conversion runs from the base currency (source) to the document's currency (target). A blank
// currency gives rate 1 and "*", whatever rate the document carries.
currency_conversion instalment_conversion(const instalment_document& document) {
  currency_conversion conversion{};
  conversion.exchange_rate1 = document.currency.empty() ? 1.0 : document.rate;
  std::snprintf(conversion.operator1, sizeof conversion.operator1, "%s",
                document.currency.empty() ? "*" : document.rate_operator.c_str());
  std::snprintf(conversion.operator2, sizeof conversion.operator2, " ");
  std::snprintf(conversion.target_currency, sizeof conversion.target_currency, "%s", document.currency.c_str());
  std::snprintf(conversion.source_currency, sizeof conversion.source_currency, "%s", BaseCurr());
  conversion.source_decimals = document.decimals;
  conversion.target_decimals = document.currency.empty()
                                   ? document.decimals
                                   : currency_value_decimals(document.currency.c_str(), -1);
  // A negative count means no decimals were found for the currency; the document's own are used so
  // that rounding still has a valid precision.
  if (conversion.target_decimals < 0) conversion.target_decimals = document.decimals;
  return conversion;
}

// The document's terms, from the order's letter terms or the payment terms;
// false when they could not be read.
bool instalment_terms(const instalment_document& document, std::vector<term_item>& terms) {
  // The order's letter terms win outright: once an order is named the payment terms are not tried,
  // even if the order has no terms. In that case the list stays empty and the call still succeeds.
  if (!document.order_terms.empty()) {
    letter_terms_session session;
    letter_term_rec row{};
    letter_term_ext extension{};
    char key[16];
    std::snprintf(key, sizeof key, "%-10.10s", document.order_terms.c_str());
    std::memcpy(row.key, key, sizeof row.key - 1);
    while (next_letter_term(key, lockflag::none, &row, &extension)) {
      term_item item{};
      letter_term_to_item(&item, row, extension);
      terms.push_back(item);
    }
    return instalment_terms_walk_ended();
  }
  char set_key[24];
  std::snprintf(set_key, sizeof set_key, "%-4.4s%-8.8s%-2.2s", document.method.c_str(), document.terms_class.c_str(),
                document.sales_type.c_str());
  held_table<payterms_handle, 0> terms_sets;
  cm_payterms_rec row{};
  std::memcpy(row.set_key, set_key, cm_payterms_set_key_length);
  while (next_payterms_cm(set_key, lockflag::none, &row)) {
    term_item item{};
    std::memcpy(item.term_no, row.term_no, sizeof item.term_no);
    std::memcpy(item.terms, row.terms, sizeof item.terms);
    item.percentage = row.percentage;
    item.amount = row.amount;
    // A payment-terms amount is stated in the document's currency: the
    // instalments hold it in the base currency.
    if (instalments_currency_kept() && !document.currency.empty() && row.amount != 0) {
      // Converted back to base here, before any term is compared with the document total, because
      // that total and the sums made from it are base amounts.
      const currency_conversion conversion = instalment_conversion(document);
      item.amount = currency_unconvert(row.amount, &conversion, document.decimals);
    }
    std::memcpy(item.balance_ind, row.balance_ind, sizeof item.balance_ind);
    std::memcpy(item.payment_type, row.payment_type, sizeof item.payment_type);
    std::memcpy(item.status, row.status, sizeof item.status);
    terms.push_back(item);
  }
  return instalment_terms_walk_ended();
}

bool instalment_is_balance(const term_item& term) { return term.balance_ind[0] == 'B'; }

// The fixed amount of a term with the sign of the document total.
double instalment_fixed(const term_item& term, double total) { return total < 0 ? -term.amount : term.amount; }

// What the terms other than the balance take: only amounts that fit in what
// is left are counted.
double instalment_balance(const std::vector<term_item>& terms, double total, int decimals) {
  // The terms are taken in order, as the rows will be. With a total of 100, a term of 30%, a fixed
  // 50 and a balance, the sum reaches 80 and the balance is 20. Were the fixed amount 80, it would
  // not fit in the 70 left, would be passed over, and the balance would be 70.
  double sum = 0;
  for (const term_item& term : terms) {
    double amount = 0;
    if (term.percentage > 0)
      amount = vemoround(total * term.percentage / 100, decimals, 0);
    else if (term.amount > 0)
      amount = instalment_fixed(term, total);
    else
      continue;
    // Sizes are compared without their sign, so the negative amounts of a credit note are fitted
    // the same way as an invoice's.
    if (std::fabs(amount) <= std::fabs(total - sum)) sum += amount;
  }
  return total - sum;
}

void instalment_text(char* field, std::size_t size, const std::string& text) {
  std::snprintf(field, size, "%s", text.c_str());
}

}  // namespace

int read_instalment(const char* mode, char* key, int lock, instalment_rec* row) {
  FXSelect(instalments_file, -1);
  return FileReadx(instalments_file, 2, -1, mode, 1, key, lock, nullptr, row, 0, 0, sizeof *row);
}

// Tries the key itself, then the next row after it. The row found may therefore belong to another
// document, and callers must compare its ledger, account and document before using it.
int read_instalment_from(char* key, instalment_rec* row) {
  return read_instalment("D", key, lockflag::none, row) || read_instalment("N", key, lockflag::none, row);
}

int write_instalment(instalment_rec* row) {
  FXSelect(instalments_file, -1);
  return FileWritex(instalments_file, 2, -1, nullptr, row, 0, 0, sizeof *row);
}

namespace {

// The supplier document's terms: its purchase order's, else the payment
// terms of method, class and sales type.
bool instalment_supplier_terms(const instalment_document& document, std::vector<term_item>& terms) {
  // A purchase order's terms are keyed by supplier (8) and order (10), unlike the customer side,
  // where the order number alone is the key.
  char key[32];
  const bool order = !document.order_terms.empty();
  if (order)
    std::snprintf(key, sizeof key, "%-8.8s%-10.10s", document.account.c_str(), document.order_terms.c_str());
  else
    std::snprintf(key, sizeof key, "%-4.4s%-8.8s%-2.2s", document.method.c_str(), document.terms_class.c_str(),
                  document.sales_type.c_str());
  term_item term{};
  // The first flag is true for the opening call only, which starts the walk at the key; later
  // calls carry on from there. The one term record is refilled each time and copied into the list.
  for (bool first = true; next_supplier_term(order ? "PO" : "", key, first, &term); first = false)
    terms.push_back(term);
  return instalment_terms_walk_ended();
}

// Terms that cannot be read give no instalments, and the log says so.
int instalments_terms_unreadable(const instalment_document& document) {
  // The -1 returned keeps unreadable terms apart from terms that simply give no rows, for which
  // the writing returns 0.
  char status[16];
  std::snprintf(status, sizeof status, "%d", *Geterrcode());
  syslog_entry(fmsg("instalment_terms_unreadable", document.document.c_str(), status, 0), nullptr);
  return -1;
}

// The document's instalment rows by its terms.
int instalments_write(const instalment_document& document, const std::vector<term_item>& terms) {
  const double total = document.total;
  // Worked out before any row is written, so a balance term may stand anywhere in the list:
  // balance first and then 30% of 100 gives 70 and 30.
  const double balance = instalment_balance(terms, total, document.decimals);
  currency_conversion conversion = instalment_conversion(document);
  char payment_days[3][4] = {};
  for (int i = 0; i < 3; ++i) std::snprintf(payment_days[i], sizeof payment_days[i], "%s", document.payment_days[i].c_str());
  // The rows are committed together after the last term. Each failure below marks the scope failed
  // and returns without reaching the commit.
  TransactionScope rows;
  double allocated = 0;
  double currency_allocated = 0;
  int written = 0;
  for (std::size_t n = 0; n < terms.size(); ++n) {
    const term_item& term = terms[n];
    // Last by position in the terms, not by what has been written; it decides who takes the
    // rounding remainder.
    const bool last = n + 1 == terms.size();
    const double left = total - allocated;
    double amount = 0;
    // A percentage comes before a fixed amount when a term has both, the same order as in
    // instalment_balance; the two must stay alike or the balance goes wrong. The last percentage
    // term takes all that is left: three terms of 33.33% on 100 give 33.33, 33.33 and 33.34, while
    // 30% and 50% alone give 30 and 70.
    if (term.percentage > 0) {
      amount = last ? vemoround(left, document.decimals, 0)
                    : vemoround(total * term.percentage / 100, document.decimals, 0);
    } else if (term.amount > 0) {
      amount = instalment_fixed(term, total);
      // A fixed amount that does not fit is left out whole rather than cut down, matching what
      // instalment_balance counted.
      if (std::fabs(amount) > std::fabs(left)) continue;
    } else if (instalment_is_balance(term)) {
      // A balance of zero still makes a row; journal allocation later steps over it because
      // nothing is outstanding.
      amount = balance;
    } else {
      continue;
    }
    // Keeps the rows from exceeding the total: terms of 60%, 60% and 10% on 100 give 60, 40 and 0.
    if (std::fabs(amount) > std::fabs(left)) amount = left;
    paytype_rec type{};
    paytype_xstruct type_ext{};
    // Read only to prove that the payment type exists; nothing from the record goes into the row.
    if (!read_paytype(term.payment_type, &type, &type_ext)) {
      rows.fail("an instalment's payment type is not on file");
      // Inside the posting's transaction the operator is told once it is over.
      tell_after_transaction("payment_type_missing", term.payment_type, 0);
      return -1;
    }
    // Cleared for each term, so columns not set below, such as the charge code and the cross rate,
    // stay empty or zero.
    instalment_rec row{};
    row.ledger[0] = document.ledger;
    std::snprintf(row.account, sizeof row.account, "%-8.8s", document.account.c_str());
    std::snprintf(row.document, sizeof row.document, "%-10.10s", document.document.c_str());
    // Numbers count the rows written, not the terms, so a term left out makes no gap. The leading
    // zero keeps "02" ahead of "10" in key order, the order in which journals are allocated.
    std::snprintf(row.instalment, sizeof row.instalment, written + 1 < 10 ? "0%1d" : "%2d", written + 1);
    std::snprintf(row.payment_type, sizeof row.payment_type, "%-4.4s", term.payment_type);
    // Terms text that does not start with a number reads as 0 days, which marks the row 'X'.
    const int days = std::atoi(term.terms);
    instalment_text(row.due_date, sizeof row.due_date,
                    letter_due_date(payment_days, document.document_date.c_str(), days, document.method.c_str(), 0,
                                    document.forbid_code.c_str(), ""));
    row.days_ind[0] = days ? 'N' : 'X';
    std::snprintf(row.term_status, sizeof row.term_status, "%.1s", term.status);
    instalment_text(row.document_code, sizeof row.document_code, document.document_code);
    instalment_text(row.payment_category, sizeof row.payment_category, document.method);
    std::snprintf(row.create_letter, sizeof row.create_letter, "Y");
    std::snprintf(row.spare, sizeof row.spare, " ");
    row.amount = amount;
    // Starts equal to the amount; allocate_journal_to_instalments brings it down towards zero.
    row.outstanding = amount;
    // With the switches off the currency columns stay zero. With them on and no document currency,
    // they repeat the base amount at rate 1.
    if (instalments_currency_kept()) {
      double currency_amount = amount;
      if (!document.currency.empty()) {
        // The last term takes what remains of the currency total instead of converting its own
        // amount, so that separate roundings do not leave the rows a little off that total: after
        // 33.33 and 33.33 of 100.00 it gets 33.34.
        currency_amount = last ? vemoround(document.currency_total - currency_allocated, conversion.target_decimals, 0)
                               : currency_convert(amount, &conversion, conversion.target_decimals);
      }
      currency_allocated += currency_amount;
      row.currency_amount = currency_amount;
      row.currency_outstanding = currency_amount;
      row.rate = conversion.exchange_rate1;
      std::snprintf(row.rate_operator, sizeof row.rate_operator, "%s", conversion.operator1);
      std::snprintf(row.cross_operator, sizeof row.cross_operator, " ");
      instalment_text(row.currency, sizeof row.currency, document.currency);
    }
    if (!write_instalment(&row)) {
      rows.fail("an instalment could not be written");
      char status[16];
      std::snprintf(status, sizeof status, "%d", *Geterrcode());
      syslog_entry(fmsg("instalment_unwritten", document.document.c_str(), status, 0), nullptr);
      return -1;
    }
    // Moved on only after the row is written, so the amount left and the next number reflect real
    // rows and not the terms passed over.
    allocated += amount;
    ++written;
  }
  // The result is 1 when rows were written, 0 when the terms gave none, and -1 when a step or the
  // commit failed.
  if (!rows.commit()) return -1;
  return written ? 1 : 0;
}

}  // namespace

int document_instalments(const instalment_document& document) {
  std::vector<term_item> terms;
  if (!instalment_terms(document, terms)) return instalments_terms_unreadable(document);
  return instalments_write(document, terms);
}

int document_instalments_pl(const instalment_document& document) {
  // Works on a copy, so the caller's document is unchanged, and the ledger is 'P' whatever the
  // caller had set.
  instalment_document purchase = document;
  purchase.ledger = 'P';
  std::vector<term_item> terms;
  if (!instalment_supplier_terms(purchase, terms)) return instalments_terms_unreadable(purchase);
  return instalments_write(purchase, terms);
}

// Returns -1 when the document has at least one row, else 0. A failed read also gives 0, but is
// told apart by its entry on the system log; simply finding no row is not logged.
int document_has_instalments(const char* account_document, char ledger) {
  char key[121];
  instalment_key(key, ledger, account_document, "");
  instalment_rec row{};
  if (!read_instalment_from(key, &row)) {
    if (!dbstatus::no_row(*Geterrcode())) {
      char status[16];
      std::snprintf(status, sizeof status, "%d", *Geterrcode());
      syslog_entry(fmsg("instalments_unreadable", account_document, status, 0), nullptr);
    }
    return 0;
  }
  char wanted[24];
  std::snprintf(wanted, sizeof wanted, "%c%-18.18s", ledger, account_document);
  // The read may have run on to the next document, so the row is checked against the padded text:
  // account from position 1, document from position 9.
  return row.ledger[0] == ledger && std::strncmp(row.account, wanted + 1, 8) == 0 &&
                 std::strncmp(row.document, wanted + 9, 10) == 0
             ? -1
             : 0;
}

int allocate_journal_to_instalments(const char* account_document, double amount, int decimals,
                                    const char* journal_type, double currency_amount, const char* currency) {
  // The ledger is the journal type's first character in each case: "RJ" gives 'R' and "PJ" gives
  // 'P'.
  const char ledger = std::strcmp(journal_type, "RJ") == 0   ? 'R'
                      : std::strcmp(journal_type, "PJ") == 0 ? 'P'
                                                             : journal_type[0];
  int currency_decimals = blank(currency) ? decimals : currency_value_decimals(currency, -1);
  if (currency_decimals < 0) currency_decimals = decimals;
  char wanted[24];
  std::snprintf(wanted, sizeof wanted, "%c%-18.18s", ledger, account_document);
  char key[121];
  instalment_key(key, ledger, account_document, "");
  TransactionScope rows;
  double left = amount;
  double currency_left = currency_amount;
  instalment_rec row{};
  // Walks the document's rows in instalment order until the journal is used up. An amount of 0
  // touches no row and counts as fully allocated.
  for (bool first = true; left != 0; first = false) {
    if (!(first ? read_instalment_from(key, &row) : read_instalment("N", key, lockflag::none, &row))) {
      // Running out of rows ends the walk normally, with part of the journal still left; only a
      // real read error fails the whole allocation.
      if (*Geterrcode() >= 0 || dbstatus::no_row(*Geterrcode())) break;
      // Instalments that cannot be read have not taken the journal.
      rows.fail("the instalments could not be read");
      char status[16];
      std::snprintf(status, sizeof status, "%d", *Geterrcode());
      syslog_entry(fmsg("instalments_unreadable", account_document, status, 0), nullptr);
      return 0;
    }
    char found[24];
    std::snprintf(found, sizeof found, "%c%-8.8s%-10.10s", row.ledger[0], row.account, row.document);
    // The 19 characters are ledger, account and document; a difference means the walk has passed
    // the document's last instalment.
    if (std::strncmp(found, wanted, 19) != 0) break;
    // The key is rebuilt from the row found, since it serves twice: for the exact read under lock,
    // and as the place from which the next turn reads on.
    std::snprintf(key, 121, "%.22s", found);
    std::snprintf(key + 19, 121 - 19, "%-3.3s", row.instalment);
    // The row again under its lock, waiting while another user holds it.
    LockWait wait("letter instalment " + trimmed_right(key));
    int read = 0;
    // The first read only located the row. Its figures are taken again under the lock, because
    // another user may have changed them in between. The loop repeats only while the row is locked
    // and the wait goes on; another error, or giving up, ends it with nothing read.
    while (!(read = read_instalment("D", key, lockflag::lock, &row)) && *Geterrcode() == dbstatus::locked &&
           letters_wait_or_keep(wait, "letter_locked", key)) {
    }
    if (!read) {
      rows.fail("an instalment could not be read under its lock");
      return 0;
    }
    // Already settled, or written with a zero amount: the lock is given back at once and the walk
    // moves to the next row.
    if (row.outstanding == 0) {
      FileUnlock(instalments_file, 2);
      continue;
    }
    // A journal of 50 over instalments of 30 and 40 settles the first, leaving 20, then brings the
    // second down to 20. Sizes are compared without sign, so on a credit note -30 against -100
    // leaves -70.
    if (std::fabs(left) < std::fabs(row.outstanding)) {
      row.outstanding = vemoround(row.outstanding - left, decimals, 0);
      // The base amounts alone decide the case; all the currency still left goes onto this row
      // along with the base amount.
      row.currency_outstanding = vemoround(row.currency_outstanding - currency_left, currency_decimals, 0);
      left = 0;
      currency_left = 0;
    } else {
      // An exact match comes here too: the row is settled, nothing is left and the loop ends.
      left = vemoround(left - row.outstanding, decimals, 0);
      currency_left = vemoround(currency_left - row.currency_outstanding, currency_decimals, 0);
      row.outstanding = 0;
      row.currency_outstanding = 0;
    }
    FXSelect(instalments_file, -1);
    if (!FileRewritex(instalments_file, 2, -1, nullptr, &row, nullptr, 0, sizeof row)) {
      rows.fail("an instalment could not be rewritten");
      return 0;
    }
  }
  if (!rows.commit()) return 0;
  // Reductions already made are committed even when the journal is larger than the instalments:
  // 150 over a total of 100 settles every row and returns 0, because 50 found no place. So 0 does
  // not by itself mean that nothing was changed.
  return left == 0 ? -1 : 0;
}

namespace {
// Provided to the sales ledger: the allocation of a journal to letter
// instalments; whether a document has letter instalments; the letter
// instalments of a document.
[[maybe_unused]] const bool allocate_journal_to_instalments_provided_to_salesledger =
    salesledger_upper_calls().allocate_journal_to_instalments.provide(allocate_journal_to_instalments) &&
    salesledger_upper_calls().document_has_instalments.provide(document_has_instalments) &&
    salesledger_upper_calls().document_instalments.provide(document_instalments);
}  // namespace
