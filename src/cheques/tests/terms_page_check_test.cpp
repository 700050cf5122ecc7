// The check of a page of instalments typed in the payment-terms window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/globals/keys.h"
#include "src/cheques/terms/terms_page_check.h"
#include "src/cheques/tests/terms_page_expectations.h"

namespace {

// Runs check_terms_page on typed instalments and compares its verdict with the expected one. A
// case holds days and percentages as text, the key pressed and the number of instalments required,
// then the message, value and field to expect. The function check turns a case into a page and a
// fresh list, and expect_page_verdicts receives it along with the table. A separate test looks at
// what an accepted page leaves in the list.
struct Case {
  const char* name;
  std::vector<std::pair<const char*, const char*>> rows;  // terms, percentage as typed
  int key;
  int required;
  const char* message;  // null: accepted
  const char* value;
  // Counted from 1 across the page, two to a row: 2 is the first row's percentage, 5 the third
  // row's days. Accepted cases expect 0.
  int field;
};

// Rows a case does not give stay blank. A case must not hold more than terms_page_rows rows, as
// the loop copies them all.
terms_page_verdict check(const Case& c, std::vector<term_item>* list) {
  terms_page_row rows[terms_page_rows] = {};
  for (std::size_t r = 0; r < c.rows.size(); ++r) {
    std::snprintf(rows[r].terms, sizeof rows[r].terms, "%s", c.rows[r].first);
    std::snprintf(rows[r].apport, sizeof rows[r].apport, "%s", c.rows[r].second);
  }
  list->assign(terms_page_rows, term_item{});
  return check_terms_page(rows, list, 0, c.key, c.required);
}

}  // namespace

TEST(TermsPageCheck, RowsAndTotals) {
  const Case cases[] = {
      {"two halves", {{"30", "50"}, {"60", "50"}}, fkey::accept, 2, nullptr, "", 0},
      {"over 100", {{"30", "60"}, {"60", "50"}}, fkey::accept, 0, "total_apport", "110.00", 1},
      {"thirds round to 100", {{"30", "33.33"}, {"60", "33.33"}, {"90", "33.34"}}, fkey::accept, 3, nullptr, "", 0},
      {"required three", {{"30", "50"}, {"60", "50"}}, fkey::accept, 3, "wrong_number_terms", "3", 1},
      {"row after a gap", {{"30", "50"}, {"", ""}, {"60", "50"}}, fkey::accept, 0, "blanks_in_input", "", 5},
      {"days without percentage", {{"30", "100"}, {"60", ""}}, fkey::accept, 0, "uneven_entries", "", 3},
      {"negative days", {{"-1", "100"}}, fkey::accept, 0, "invalid_term", "", 1},
      {"percentage above 100", {{"30", "101"}}, fkey::accept, 0, "invalid_apport", "", 2},
      {"F6 on a part page", {{"30", "100"}}, fkey::f6, 0, "page_not_full", "", 1},
      {"F3 needs no total", {{"30", "10"}}, fkey::f3, 0, nullptr, "", 0},
  };
  expect_page_verdicts(cases, check);
}

TEST(TermsPageCheck, AcceptedRowsGoIntoTheListAndClearedRowsEmptyIt) {
  std::vector<term_item> list(terms_page_rows);
  // An instalment from before, left blank on the typed page. If it survived, its 20 would stand
  // beside the new 100.
  std::snprintf(list[1].terms, sizeof list[1].terms, "90");
  list[1].percentage = 20;
  terms_page_row rows[terms_page_rows] = {};
  std::snprintf(rows[0].terms, sizeof rows[0].terms, "45");
  std::snprintf(rows[0].apport, sizeof rows[0].apport, "100");
  EXPECT_EQ(check_terms_page(rows, &list, 0, fkey::accept, 0).message, nullptr);
  EXPECT_STREQ(list[0].terms, "45");
  EXPECT_EQ(list[0].percentage, 100);
  EXPECT_STREQ(list[1].terms, "");
}
