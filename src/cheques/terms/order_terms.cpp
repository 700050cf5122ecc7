// Term items and the instalments of a document in the letter-terms table.
#include "src/cheques/terms/order_terms.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/held_table.h"
#include "src/cheques/terms/terms_owner.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/cheques/terms/payment_terms_sets.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_conversion.h"

void letter_term_to_item(term_item* item, const letter_term_rec& row, const letter_term_ext& extension) {
  *item = term_item{};
  std::snprintf(item->term_no, sizeof item->term_no, "%.3s", row.key + letter_term_doc_length);
  std::snprintf(item->terms, sizeof item->terms, "%.3s", row.terms);
  item->percentage = row.percentage;
  item->amount = extension.amount;
  std::snprintf(item->balance_ind, sizeof item->balance_ind, "%.1s", extension.balance_ind);
  std::snprintf(item->payment_type, sizeof item->payment_type, "%.4s", extension.payment_type);
  std::snprintf(item->status, sizeof item->status, "%.1s", extension.status);
}

void item_to_letter_term(letter_term_rec* row, letter_term_ext* extension, const char* document,
                         const term_item& item) {
  *row = letter_term_rec{};
  *extension = letter_term_ext{};
  letter_term_key(row->key, document, item.term_no);
  std::snprintf(row->terms, sizeof row->terms, "%s", item.terms);
  row->percentage = item.percentage;
  extension->amount = item.amount;
  std::snprintf(extension->balance_ind, sizeof extension->balance_ind, "%s", item.balance_ind);
  std::snprintf(extension->payment_type, sizeof extension->payment_type, "%s", item.payment_type);
  std::snprintf(extension->status, sizeof extension->status, "%s", item.status);
}

bool order_term_read(char mode, const char* document, const char* term_no, int lock, term_item* item) {
  letter_term_rec row{};
  letter_term_ext extension{};
  letter_term_key(row.key, document, term_no);
  const bool found = mode == 'D' ? read_letter_term(row.key, lock, &row, &extension) != 0
                                 : next_letter_term(document, lock, &row, &extension) != 0;
  if (found) letter_term_to_item(item, row, extension);
  return found;
}

bool order_term_write(const char* document, const term_item& item) {
  letter_term_rec row{};
  letter_term_ext extension{};
  item_to_letter_term(&row, &extension, document, item);
  return write_letter_term(&row, &extension, '1') != 0;
}

namespace {

// How the set's fixed amounts reach the document: as they are, or from the
// document's currency back to the base currency through current_conversion
// (made from the document's currency into the base currency).
enum class set_amounts { as_stored, converted, no_rate };

set_amounts prepare_set_amounts(const char* currency, const char* document_date) {
  if (!UsingDA0417() || !UsingDA0659() || !UsingDA0766() || blank(currency, 3)) return set_amounts::as_stored;
  if (currency_convert_dated(BaseCurr(), currency, SLCurrType(), SLYear(), SLPeriod(), document_date, "", 0, 0) == 0)
    return set_amounts::converted;
  tell_after_transaction("rate_missing", SLYear(), currency, SLCurrType(), 0);
  return set_amounts::no_rate;
}

double set_amount(double amount, set_amounts amounts) {
  if (amount <= 0.0) return 0.0;
  return amounts == set_amounts::converted ? currency_convert(amount, &current_conversion, -1) : amount;
}

// Whether the walk over a set's rows ended at its end (a row of another
// set, or none), not on a read that failed: a set read in part would
// replace the document's instalments by some of the set's.
bool set_read_to_its_end() {
  const int status = *Geterrcode();
  return status >= 0 || dbstatus::no_row(status);
}

// The instalments of a set of the cash-management tables: fixed amounts
// (0 when not positive), a balance indicator "B", payment type and status.
bool category_terms(paydet_block* block, bool take_description, set_amounts amounts, std::vector<term_item>& terms) {
  char set_key[32];
  std::snprintf(set_key, sizeof set_key, "%-4.4s%-8.8s%-2.2s", block->method, block->terms_class, block->sales_type);
  cm_payterms_rec row{};
  std::memcpy(row.set_key, set_key, cm_payterms_set_key_length);
  while (next_payterms_cm(set_key, lockflag::none, &row)) {
    if (take_description && std::strncmp(row.term_no, "001", 3) == 0)
      std::snprintf(block->description, sizeof block->description, "%.20s", row.description);
    term_item item{};
    std::snprintf(item.term_no, sizeof item.term_no, "%.3s", row.term_no);
    std::snprintf(item.terms, sizeof item.terms, "%.3s", row.terms);
    item.percentage = row.percentage > 0.0 ? row.percentage : 0.0;
    item.amount = set_amount(row.amount, amounts);
    std::snprintf(item.balance_ind, sizeof item.balance_ind, "%s", row.balance_ind[0] == 'B' ? "B" : "");
    std::snprintf(item.payment_type, sizeof item.payment_type, "%.4s", row.payment_type);
    std::snprintf(item.status, sizeof item.status, "%.1s", row.status);
    terms.push_back(item);
  }
  return set_read_to_its_end();
}

// The instalments of the block's set; false when the set could not be read
// to its end.
bool set_terms(paydet_block* block, bool take_description, set_amounts amounts, std::vector<term_item>& terms) {
  held_table<payterms_handle, 0> terms_sets;
  if (UsingDA0417()) return category_terms(block, take_description, amounts, terms);
  char set_key[16];
  paydet_set_key(set_key, *block);
  payterms_rec row{};
  std::memcpy(row.set_key, set_key, payterms_set_key_length);
  while (next_payterms_sl(set_key, lockflag::none, &row)) {
    // The set's description is the one of its first term.
    if (take_description && std::strncmp(row.term_no, "001", 3) == 0)
      std::snprintf(block->description, sizeof block->description, "%.20s", row.description);
    term_item item{};
    std::snprintf(item.term_no, sizeof item.term_no, "%.3s", row.term_no);
    std::snprintf(item.terms, sizeof item.terms, "%.3s", row.terms);
    item.percentage = row.percentage;
    terms.push_back(item);
  }
  return set_read_to_its_end();
}

}  // namespace

bool write_default_terms(const terms_document& document, paydet_block* block, const char* currency,
                         const char* document_date, bool take_description) {
  const set_amounts amounts = prepare_set_amounts(currency, document_date);
  if (amounts == set_amounts::no_rate) return false;
  constexpr const char* failure = "the default instalments of a document could not be written";
  // The set's instalments replace the document's all or not at all: a set
  // read in part replaces nothing.
  std::vector<term_item> terms;
  if (!set_terms(block, take_description, amounts, terms)) {
    TransactionScope().fail(failure);
    return false;
  }
  return replace_owner_terms(document, terms, *block, failure);
}
