// Page-by-page entry of a document's instalments with the cash-management
// tables: days (or month and day), percentage, amount, balance indicator,
// payment type and status.
#include "src/cheques/terms/cash_terms_entry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/cheques/terms/cash_terms_page_check.h"
#include "src/cheques/terms/order_terms.h"
#include "src/cheques/details/paydet_block.h"
#include "src/cheques/details/payment_lookups.h"
#include "src/cheques/terms/terms_page_layout.h"
#include "src/common/general_text.h"

namespace {

constexpr const char* form = cash_terms_layout.form;
constexpr int rows_per_page = cash_terms_page_rows;

// Lengthens the list until the page from the offset is whole, numbering new items by position: 3
// items at offset 5 get 004 to 010 added. fill_rows indexes the list without a check, so this must
// run first. The remainder keeps the number to three digits.
void cover_page(std::vector<term_item>* list, int page_offset) {
  while (static_cast<int>(list->size()) < page_offset + rows_per_page) {
    term_item item{};
    std::snprintf(item.term_no, sizeof item.term_no, "%03u", static_cast<unsigned>(list->size() + 1) % 1000u);
    list->push_back(item);
  }
}

void fill_rows(const std::vector<term_item>& list, int page_offset, bool month_and_day, cash_terms_row* rows) {
  for (int r = 0; r < rows_per_page; ++r) {
    const term_item& item = list[page_offset + r];
    cash_terms_row& row = rows[r];
    row = cash_terms_row{};
    // Month and day are held as one number, month x 32 + day: 111 shows as month 3, day 15. Blank
    // terms leave both fields blank instead of showing 0 and 0.
    if (month_and_day && !blank(item.terms, 3)) {
      const unsigned value = static_cast<unsigned>(std::atoi(item.terms)) % 1000u;
      std::snprintf(row.month, sizeof row.month, "%u", value / 32u);
      std::snprintf(row.day, sizeof row.day, "%u", value % 32u);
    } else if (!month_and_day) {
      std::snprintf(row.terms, sizeof row.terms, "%s", item.terms);
    }
    // A zero percentage or amount is shown blank, since the page check takes a row as empty only
    // when these fields are blank.
    if (item.percentage > 0.0) std::snprintf(row.apport, sizeof row.apport, "%6.2f", item.percentage);
    if (item.amount > 0.0) std::snprintf(row.amount, sizeof row.amount, "%15.2f", item.amount);
    if (item.balance_ind[0] == 'B') std::snprintf(row.balance_ind, sizeof row.balance_ind, "B");
    std::snprintf(row.payment_type, sizeof row.payment_type, "%s", item.payment_type);
    std::snprintf(row.status, sizeof row.status, "%s", item.status);
    putarray(form, "term_no", r + 1, item.term_no, 0);
  }
}

// Binds all five rows in one list. The order of the fields must match cash_terms_places, because
// start and the field numbers of the check's verdicts count along it: seven to a row with month
// and day, otherwise six.
void input_rows(cash_terms_row* rows, bool month_and_day, int start) {
  std::vector<screen_detail::Arg> args;
  for (int r = 0; r < rows_per_page; ++r) {
    cash_terms_row& row = rows[r];
    const int n = r + 1;
    const auto days = month_and_day ? screen_detail::arg_list("month", n, row.month, "N2", "day", n, row.day, "N2")
                                    : screen_detail::arg_list("terms", n, row.terms, "N3");
    const auto rest = screen_detail::arg_list("apport", n, row.apport, "N6.2", "amount", n, row.amount, "N20.2",
                                              "balance_ind", n, row.balance_ind, "S1", "payment_type", n,
                                              row.payment_type, "S4", "status_ind", n, row.status, "S1");
    args.insert(args.end(), days.begin(), days.end());
    args.insert(args.end(), rest.begin(), rest.end());
  }
  // The closing 0 ends the argument list.
  args.push_back(screen_detail::to_arg(0));
  getarray_list(form, 1, start, args);
}

// F2 on a row's payment type: the type chosen in the look-up goes into the
// row. F2 on any other field does nothing.
void choose_payment_type(cash_terms_row* rows, bool month_and_day, int field) {
  const cash_terms_places places{month_and_day};
  // Turns the field number, counted from 1 over the page, into a row from 0 and a place from 1.
  // With six fields to a row, field 11 is row 1, place 5, the payment type.
  const int row = (field - 1) / places.per_row(), place = (field - 1) % places.per_row() + 1;
  if (place != places.payment_type() || row >= rows_per_page) return;
  char code[21], description[21];
  std::snprintf(code, sizeof code, "%s", rows[row].payment_type);
  if (paytype_browse(code, description))
    std::snprintf(rows[row].payment_type, sizeof rows[row].payment_type, "%.4s", code);
}

// The rows changed from those shown, up to the first row whose days (or
// month) are now blank.
bool rows_changed(const cash_terms_row* now, const cash_terms_row* before, bool month_and_day) {
  for (int r = 0; r < rows_per_page; ++r) {
    const cash_terms_row& a = now[r];
    const cash_terms_row& b = before[r];
    if (blank(month_and_day ? a.month : a.terms, 3)) break;
    // Days, percentages and amounts are compared as numbers, so "030" against "30" is no change.
    const bool days_differ = month_and_day
                                 ? std::atoi(a.month) != std::atoi(b.month) || std::atoi(a.day) != std::atoi(b.day)
                                 : std::atoi(a.terms) != std::atoi(b.terms);
    // Payment type and status are not compared; changing only those raises no consolidation
    // warning.
    if (days_differ || std::atof(a.apport) != std::atof(b.apport) || std::atof(a.amount) != std::atof(b.amount) ||
        a.balance_ind[0] != b.balance_ind[0])
      return true;
  }
  return false;
}

// Shows one page and repeats the input until F1 or until the check accepts the rows. The check
// writes into the list; this function only moves the offset.
int input_page(std::vector<term_item>* list, int* page_offset, bool consolidation_warning,
               const cash_terms_rules& base_rules) {
  cover_page(list, *page_offset);
  const bool month_and_day = base_rules.category_kind == 'D';
  cash_terms_row rows[rows_per_page];
  fill_rows(*list, *page_offset, month_and_day, rows);
  cash_terms_row shown[rows_per_page];
  // Keeps the rows as first shown, for comparison with what was typed when the page is left.
  std::memcpy(shown, rows, sizeof rows);
  int start = 1, key = fkey::abandon;
  for (;;) {
    fkeys(join_msgs("1", "f2_pay_types", "3", "6", "9"), 0);
    setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f3, 1, fkey::f6, 1, fkey::accept, 1, 0);
    input_rows(rows, month_and_day, start);
    key = *Getfnkey();
    // F1 leaves before the check, so what was typed since the last try does not reach the list.
    if (key == fkey::abandon) break;
    if (key == fkey::lookup) {
      // Input resumes on the field where F2 was pressed, or on the first field when no number is
      // given.
      start = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
      choose_payment_type(rows, month_and_day, start);
      continue;
    }
    cash_terms_rules rules = base_rules;
    // Worked out from the list's length: 12 items at offset 5 have a further page, 10 do not. The
    // check needs it to refuse a balance in the fifth row when more items follow.
    rules.further_page = static_cast<int>(list->size()) > *page_offset + rows_per_page;
    const terms_page_verdict verdict = check_cash_terms_page(rows, list, *page_offset, key, rules);
    if (!verdict.message) break;
    fpopmsg(verdict.message, verdict.value.c_str(), 0);
    // The typed rows are kept and the next input starts on the field the check refused.
    start = verdict.field;
  }
  // Runs for every key that leaves the page, F1 included.
  if (consolidation_warning && rows_changed(rows, shown, month_and_day)) fpopmsg("consol_warning", 0);
  if (key == fkey::f6) {
    *page_offset += rows_per_page;
    // The next page is added at once, so the list already covers the new offset when the caller
    // comes back with it.
    cover_page(list, *page_offset);
  } else if (key == fkey::f3) {
    *page_offset = 0;
  }
  return key;
}

}  // namespace

int cash_terms_page_input(std::vector<term_item>* list, int* page_offset, char category_kind,
                          bool consolidation_warning, int required) {
  // The false for a further page is only a start value; input_page sets it anew before each check.
  return input_page(list, page_offset, consolidation_warning,
                    cash_terms_rules{category_kind, required, false, paytype_ledger});
}
