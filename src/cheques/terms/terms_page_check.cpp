// Checks of a page of instalments.
#include "src/cheques/terms/terms_page_check.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/strings.h"
#include "platform/globals/keys.h"
#include "src/cheques/details/paydet_block.h"

namespace {

// Fields count from 1 along each row, place 1 being the terms and place 2 the percentage: the
// percentage of row index 3 is field 3 * 2 + 2 = 8.
int field_of(int row, int place) { return row * terms_fields_per_row + place; }

double terms_page_check_round2(double value) { return std::round(value * 100.0) / 100.0; }

std::string terms_page_check_total_text(double total) {
  char text[32];
  std::snprintf(text, sizeof text, "%20.2f", total);
  return text + std::strspn(text, " ");
}

}  // namespace

terms_page_verdict check_terms_page(const terms_page_row* rows, std::vector<term_item>* list, int page_offset,
                                    int key, int required) {
  terms_page_verdict verdict;
  bool after_empty = false, page_has_empty = false;
  for (int r = 0; r < terms_page_rows; ++r) {
    const terms_page_row& row = rows[r];
    const bool empty = blank(row.terms) && blank(row.apport);
    // Once a row is empty, the rows after it on the page must be empty too.
    if (empty) {
      after_empty = page_has_empty = true;
    } else if (after_empty) {
      return {"blanks_in_input", "", field_of(r, 1)};
    } else if (blank(row.terms) || blank(row.apport)) {
      return {"uneven_entries", "", field_of(r, 1)};
    }
    if (!blank(row.terms) && std::atoi(row.terms) < 0) return {"invalid_term", "", field_of(r, 1)};
    const double percentage = std::atof(row.apport);
    if (percentage < 0.0 || percentage > 100.0) return {"invalid_apport", "", field_of(r, 2)};
    // Rows are stored by index and not appended, so the list must already reach index page_offset
    // + 9. An empty row stores empty terms and 0 percent, which clears an instalment that stood
    // there.
    term_item& item = (*list)[page_offset + r];
    std::snprintf(item.terms, sizeof item.terms, "%s", empty ? "" : row.terms);
    item.percentage = percentage;
  }
  if (key == fkey::f6 && page_has_empty) return {"page_not_full", "", 1};
  if (key != fkey::accept) return verdict;
  int with_terms = 0;
  double total = 0.0;
  // The count and total cover the whole list, not only this page. Rounding each share and then the
  // sum keeps binary fractions from spoiling the comparison: 33.33 + 33.33 + 33.34 passes as
  // 100.00.
  for (const term_item& item : *list) {
    if (blank(item.terms)) continue;
    ++with_terms;
    total += terms_page_check_round2(item.percentage);
  }
  if (required > 0 && with_terms != required) return {"wrong_number_terms", std::to_string(required), 1};
  if (terms_page_check_round2(total) != 100.0) return {"total_apport", terms_page_check_total_text(terms_page_check_round2(total)), 1};
  return verdict;
}
