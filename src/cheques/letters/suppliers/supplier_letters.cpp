// Supplier letter audit rows, purchase letter terms and the small routines
// of the supplier letters.
#include "src/cheques/letters/suppliers/supplier_letters.h"

#include <cstdio>
#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/letters/postings/status_postings.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cheques/letters/payment_letter_rows.h"
#include "src/cheques/terms/order_terms.h"
#include "src/cheques/terms/payment_terms_sets.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/purchasing/supplier_table.h"
#include "src/tables/table_keeper.h"

namespace {

// Keeps the supporting routines for supplier letters: table definitions, table holders, supplier
// and exchange-rate reads, status texts, and the reading and deletion of letter terms. The two
// definitions are registered when the program starts and describe the packed records byte by byte,
// so record and definition have to change together. Terms come from two sources, an order's own
// rows or a payment terms set, and both are handed out in the same form. The term walk keeps its
// place in static storage between calls, and the rate routine leaves its result in a shared block.
const dictionary::Registration supplier_audit_definition(
    {-1, "cm_pl_letter_audit", "cmpltaud.m", "CMFILESDD", "Supplier Letter Postings", 'S',
     sizeof(supplier_letter_audit_rec),
     {{"letter_no", 1, 0, 10}, {"status", 1, 10, 1}, {"item_key", 1, 12, 20}},
     {{"pltaud_key", {"letter_no", "status"}, true}},
     {}});

// Each column gives its offset and then its length. The key columns fill 8 + 10 + 3 = 21 bytes of
// the record's 22-byte key, so the terms begin at 22.
const dictionary::Registration supplier_terms_definition(
    {supplier_terms_file, "po_letter_terms", "polttrm.m", "CMFILESDD", "Purchase Letter Terms", 'S',
     sizeof(supplier_term_rec),
     {{"supplier", 1, 0, 8},
      {"order_no", 1, 8, 10},
      {"term_no", 1, 18, 3},
      {"terms", 1, 22, 4},
      {"balance_ind", 1, 26, 2},
      {"payment_type", 1, 28, 5},
      {"percentage", 5, 33, 8, 7},
      {"amount", 5, 41, 8, 2}},
     {{"polttrm_key", {"supplier", "order_no", "term_no"}, true}},
     {}});

// Both the order walk and the deletion read through this instance, so do not delete terms in the
// middle of a walk.
constexpr int supplier_terms_instance = 2;

// Clears the target first, so a field with no counterpart in the row, such as the status, does not
// keep the previous term's value. The precisions limit how far each fixed-width field is read, as
// it need not end in a null. The term number sits at 18, after supplier (8) and order (10).
void supplier_term_to_item(const supplier_term_rec& row, term_item* term) {
  *term = term_item{};
  std::snprintf(term->term_no, sizeof term->term_no, "%.3s", row.key + 18);
  std::snprintf(term->terms, sizeof term->terms, "%.3s", row.terms);
  term->percentage = row.percentage;
  term->amount = row.amount;
  std::snprintf(term->balance_ind, sizeof term->balance_ind, "%.1s", row.balance_ind);
  std::snprintf(term->payment_type, sizeof term->payment_type, "%.4s", row.payment_type);
}

}  // namespace

// The keeper is static, so all callers share one holder and its handle.
int supplier_letters_file(int action, int mode) {
  static TableKeeper keeper{cm_files_dir, "cmpllet.m"};
  return table_keeper(keeper, action, mode);
}

int supplier_letter_audit_file(int action, int mode) {
  static TableKeeper keeper{cm_files_dir, "cmpltaud.m"};
  return table_keeper(keeper, action, mode);
}

// Pads the code with blanks to the 8-character key: "AB1" is looked up as "AB1" and five blanks.
// The result is that of the read, unchanged.
int read_supplier(const char* key, plsupp_rec* row, plsupp_xstruct* extension, int handle) {
  char padded[121] = {};
  std::snprintf(padded, sizeof padded, "%-8.8s", key);
  FXSelect(plsupp_file, -1);
  return FileReadx(plsupp_file, 1, handle, "D", 1, padded, lockflag::none, row, extension, 0, 0, sizeof *extension);
}

int supplier_letter_currency(const char* currency) {
  // No rate is looked up here: operator "*" with rate 1.0 leaves amounts as they are. If the base
  // currency's decimals come back negative, the local setting is used.
  if (blank(currency)) {
    current_rate = exchange_rate_block{};
    std::snprintf(current_rate.currency_code, sizeof current_rate.currency_code, "%.3s", BaseCurr());
    std::snprintf(current_rate.currency_operator, sizeof current_rate.currency_operator, "*");
    current_rate.rate = 1.0;
    const int decimals = currency_value_decimals(BaseCurr(), -1);
    current_rate.decimals = decimals < 0 ? LocalDecimals() : decimals;
    return -1;
  }
  const int found = exchange_rate_read(BaseCurr(), PLYear(), currency, PLCurrType(), PLPeriod(), "", "");
  // Two results of the rate read, 0 and -2, count as a rate being there; any other gives 0.
  return found == 0 || found == -2 ? -1 : 0;
}

std::string supplier_letter_status_text(const cmpllet_rec& letter) {
  const char* key = nullptr;
  switch (letter.status[0]) {
    case 'A': key = "accept_stat"; break;
    case 'C': key = "closed_stat"; break;
    case 'D': key = "dishon_stat"; break;
    case 'H': key = "honoured_stat"; break;
    case 'I': key = "dishonhon_stat"; break;
    case 'U': key = "unaccept_stat"; break;
    // A blank or unknown status letter also ends up here.
    default: key = "not_yet_posted"; break;
  }
  return std::string(fmsg(key, 0)).substr(0, 20);
}

int set_supplier_letter_post_flag(const char* value) {
  return letters_flag_put("CMPLLTPOST", value, "CMPLLTPOST_locked");
}

int delete_supplier_terms(const char* supplier_order) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%-18.18s", supplier_order);
  const std::string wanted(key, 18);
  supplier_term_rec row{};
  for (;;) {
    char found[121];
    // Each pass starts again from the same 18-character key, because the row found last time has
    // been deleted and the next one is now the first from there. The key is copied so that the
    // reads work on a buffer of their own.
    std::snprintf(found, sizeof found, "%s", key);
    if (!FileReadFrom(supplier_terms_file, supplier_terms_instance, 1, found, &row)) break;
    if (std::strncmp(row.key, wanted.c_str(), 18) != 0) break;
    // The row is read again under a lock before it is deleted. If either step fails the routine
    // stops with 0, and rows deleted on earlier passes stay deleted.
    if (!FileRead(supplier_terms_file, supplier_terms_instance, "D", 1, found, lockflag::lock, &row, 0) ||
        !FileDelete(supplier_terms_file, supplier_terms_instance))
      return 0;
  }
  return dbstatus::no_row(*Geterrcode()) || std::strncmp(row.key, wanted.c_str(), 18) != 0 ? -1 : 0;
}

// The place is held in static variables, so one walk of a kind has to finish before another of
// that kind starts. When it returns false, the caller's term is left untouched.
bool next_supplier_term(const char* kind, const char* key, bool first, term_item* term) {
  static char position[121];
  if (std::strcmp(kind, "PO") == 0) {
    if (first) std::snprintf(position, sizeof position, "%-18.18s", key);
    supplier_term_rec row{};
    const bool read = first ? FileReadFrom(supplier_terms_file, supplier_terms_instance, 1, position, &row)
                            : FileRead(supplier_terms_file, supplier_terms_instance, "N", 1, position, 0, &row, 0);
    // The walk ends at the first row of another order. The comparison uses the caller's key as
    // given, while the start position was padded, so the key must already be blank-filled to 18
    // characters.
    if (!read || std::strncmp(row.key, key, 18) != 0) return false;
    std::snprintf(position, sizeof position, "%.21s", row.key);
    supplier_term_to_item(row, term);
    return true;
  }
  static cm_payterms_rec set_row;
  char set_key[32];
  std::snprintf(set_key, sizeof set_key, "%-14.14s", key);
  // set_row carries the place from call to call. Starting with just the set key filled in and the
  // term number zeroed puts the walk ahead of the set's first term.
  if (first) {
    set_row = cm_payterms_rec{};
    std::memcpy(set_row.set_key, set_key, cm_payterms_set_key_length);
  }
  held_table<payterms_handle, 0> terms_sets;
  if (!next_payterms_cm(set_key, lockflag::none, &set_row)) return false;
  *term = term_item{};
  std::memcpy(term->term_no, set_row.term_no, sizeof term->term_no);
  std::memcpy(term->terms, set_row.terms, sizeof term->terms);
  term->percentage = set_row.percentage;
  term->amount = set_row.amount;
  std::memcpy(term->balance_ind, set_row.balance_ind, sizeof term->balance_ind);
  std::memcpy(term->payment_type, set_row.payment_type, sizeof term->payment_type);
  std::memcpy(term->status, set_row.status, sizeof term->status);
  return true;
}
