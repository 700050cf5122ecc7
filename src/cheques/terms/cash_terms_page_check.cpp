// Checks of a page of instalments with the cash-management tables.
#include "src/cheques/terms/cash_terms_page_check.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/keys.h"
#include "src/cheques/details/paydet_block.h"
#include "src/cheques/details/payment_types.h"
#include "src/cheques/terms/terms_ledger.h"

namespace {

constexpr char receivables_ledger = 'R';

// Rounds to two decimals, halves away from zero: 33.333 becomes 33.33.
double round2(double value) { return std::round(value * 100.0) / 100.0; }

std::string total_text(double total) {
  char text[32];
  std::snprintf(text, sizeof text, "%20.2f", total);
  // The number is right-justified in 20 places; the leading blanks are skipped so that the message
  // shows "99.99" alone.
  return text + std::strspn(text, " ");
}

// The checks of single rows. Each returns a verdict whose message is null when the row passes. The
// object keeps a pointer to the rows and a reference to the rules, so both must outlive it.
class page_check {
 public:
  page_check(const cash_terms_row* rows, const cash_terms_rules& rules)
      : rows_(rows), rules_(rules), places_{rules.category_kind == 'D'} {}

  bool has_terms(int r) const {
    const cash_terms_row& row = rows_[r];
    // With month and day, one of the two is enough to make the row count as having terms;
    // filled_row then asks for the other.
    return places_.month_and_day ? !blank(row.month) || !blank(row.day) : !blank(row.terms);
  }
  bool empty(int r) const {
    const cash_terms_row& row = rows_[r];
    // Payment type and status do not count: a row holding only those is still empty.
    return !has_terms(r) && blank(row.apport) && blank(row.amount) && blank(row.balance_ind);
  }
  terms_page_verdict fail(const char* message, int r, int place, std::string value = "") const {
    // Gives the field's number over the whole page, the reverse of the split in
    // choose_payment_type: row 1, place 5 at six fields to a row is 11.
    return {message, std::move(value), r * places_.per_row() + place};
  }

  // The checks of a filled row: its entries and that it takes one kind.
  terms_page_verdict filled_row(int r) const {
    const cash_terms_row& row = rows_[r];
    // Kind "A" may leave its terms blank; month and day must both be filled.
    const bool missing_terms = places_.month_and_day ? blank(row.month) || blank(row.day)
                                                     : blank(row.terms) && rules_.category_kind != 'A';
    if (missing_terms || (blank(row.apport) && blank(row.amount) && blank(row.balance_ind)))
      return fail("missing_entries", r, 1);
    const bool percentage = std::atof(row.apport) > 0.0, amount = std::atof(row.amount) > 0.0;
    const bool balance = !blank(row.balance_ind);
    // Beside an amount even a typed 0 percentage is refused, as that field must be blank; beside a
    // percentage an amount of 0 passes.
    if ((percentage && (amount || balance)) || (amount && (!blank(row.apport) || balance)) ||
        (balance && (percentage || amount)))
      return fail("one_type_only", r, 1);
    if (rules_.category_kind == 'A' && !blank(row.terms) && std::atoi(row.terms) != 0)
      return fail("invalid_A", r, places_.terms());
    return {};
  }

  terms_page_verdict ranges(int r) const {
    const cash_terms_row& row = rows_[r];
    if (places_.month_and_day) {
      const int month = std::atoi(row.month), day = std::atoi(row.day);
      // Months run to 30, not 12. The largest stored value, 30 x 32 + 31 = 991, still fits three
      // digits.
      if (month < 0 || month > 30) return fail("bad_month", r, places_.terms());
      if (day < 0 || day > 31) return fail("bad_day", r, places_.day());
    } else if (std::atoi(row.terms) < 0) {
      return fail("invalid_term", r, places_.terms());
    }
    const double percentage = std::atof(row.apport);
    if (percentage < 0.0 || percentage > 100.0) return fail("invalid_apport", r, places_.apport());
    return {};
  }

  // The payment type, balance indicator and status of a filled row.
  terms_page_verdict letter_fields(int r) const {
    const cash_terms_row& row = rows_[r];
    if (blank(row.payment_type)) return fail("pay_type_empty", r, places_.payment_type());
    char ledger[2] = "";
    // A type that is not on file fails here, before the ledger letter is used.
    if (!rules_.ledger(row.payment_type, ledger)) return fail("pay_type_invalid", r, places_.payment_type());
    if (!ledger_admits(ledger[0], receivables_ledger))
      return fail("invalid_term_ledger", r, places_.payment_type(), std::string(1, receivables_ledger));
    if (!blank(row.balance_ind)) {
      if (row.balance_ind[0] != 'B') return fail("invalid_bal_ind", r, places_.balance());
      // The balance must stand on the last instalment. Rows 0 to 3 look at the next row; the fifth
      // has none on this page and relies on further_page.
      const bool last_row = r == cash_terms_page_rows - 1;
      if ((!last_row && !empty(r + 1)) || (last_row && rules_.further_page))
        return fail("bal_not_last_term", r, places_.balance());
    }
    // Compared in upper case, so "a" passes as "A".
    const char status = static_cast<char>(std::toupper(static_cast<unsigned char>(row.status[0])));
    if (status != 'A' && status != 'U') return fail("invalid_status", r, places_.status());
    return {};
  }

  void store(int r, term_item* item) const {
    const cash_terms_row& row = rows_[r];
    // A filled row is an instalment: blank terms (kind "A") count as 0.
    if (empty(r))
      item->terms[0] = '\0';
    else if (places_.month_and_day)
      std::snprintf(item->terms, sizeof item->terms, "%-3d", std::atoi(row.month) * 32 + std::atoi(row.day));
    else
      std::snprintf(item->terms, sizeof item->terms, "%s", blank(row.terms) ? "0" : row.terms);
    // A blank field reads as 0, so emptying a row also clears the percentage and amount its item
    // held.
    item->percentage = std::atof(row.apport);
    item->amount = std::atof(row.amount);
    std::snprintf(item->balance_ind, sizeof item->balance_ind, "%s", row.balance_ind);
    std::snprintf(item->payment_type, sizeof item->payment_type, "%s", row.payment_type);
    std::snprintf(item->status, sizeof item->status, "%s", row.status);
  }

 private:
  const cash_terms_row* rows_;
  const cash_terms_rules& rules_;
  cash_terms_places places_;
};

// Judges the whole list, not just the page shown, so its verdicts point to field 1.
terms_page_verdict list_totals(const std::vector<term_item>& list, int required) {
  int with_terms = 0, balances = 0, amounts = 0, percentages = 0;
  double total = 0.0;
  for (const term_item& item : list) {
    // Blank terms mean no instalment, which is why store writes "0" for a filled row without days.
    if (blank(item.terms)) continue;
    ++with_terms;
    if (item.balance_ind[0] == 'B') ++balances;
    if (item.amount > 0.0) ++amounts;
    if (item.percentage > 0.0) ++percentages;
    // Each percentage is rounded before it is added: three times 33.333 makes 99.99 and is
    // refused, while 33.33, 33.33 and 33.34 make 100.
    total += round2(item.percentage);
  }
  if (required > 0 && with_terms != required) return {"wrong_number_terms", std::to_string(required), 1};
  if (balances > 1) return {"use_one_bal_ind", "", 1};
  // The total is not asked for with a balance, with two or more amounts, or without percentages. A
  // single amount beside percentages still needs them to reach 100.
  if (balances == 1 || amounts > 1 || percentages == 0) return {};
  if (round2(total) != 100.0) return {"total_apport", total_text(round2(total)), 1};
  return {};
}

}  // namespace

bool paytype_ledger(const char* code, char* ledger) {
  paytype_rec row{};
  paytype_xstruct extension{};
  if (!read_paytype(code, &row, &extension)) return false;
  // The caller's buffer must hold two characters; it is left as it was when the type is not found.
  ledger[0] = extension.ledger[0];
  ledger[1] = '\0';
  return true;
}

terms_page_verdict check_cash_terms_page(const cash_terms_row* rows, std::vector<term_item>* list, int page_offset,
                                         int key, const cash_terms_rules& rules) {
  const page_check check(rows, rules);
  // Once a row is empty, after_empty stays set, so a filled row below it is refused: instalments
  // must follow each other without a gap.
  bool after_empty = false, page_has_empty = false;
  for (int r = 0; r < cash_terms_page_rows; ++r) {
    const bool empty = check.empty(r);
    if (empty) {
      after_empty = page_has_empty = true;
    } else if (after_empty) {
      return check.fail("blanks_in_input", r, 1);
    } else if (terms_page_verdict verdict = check.filled_row(r); verdict.message) {
      return verdict;
    }
    // Empty rows are checked for ranges too, but not for payment type and status.
    if (terms_page_verdict verdict = check.ranges(r); verdict.message) return verdict;
    if (!empty)
      if (terms_page_verdict verdict = check.letter_fields(r); verdict.message) return verdict;
    // Stores each row as soon as it passes: when row 2 is refused, rows 0 and 1 are already in the
    // list. The list must reach five items past the offset.
    check.store(r, &(*list)[page_offset + r]);
  }
  if (key == fkey::f6 && page_has_empty) return {"page_not_full", "", 1};
  // F3 and F6 leave the list unfinished, so only F9 checks the totals.
  if (key != fkey::accept) return {};
  return list_totals(*list, rules.required);
}
