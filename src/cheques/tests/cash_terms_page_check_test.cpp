// The check of a page of instalments with the cash-management tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/globals/keys.h"
#include "src/cheques/terms/cash_terms_page_check.h"
#include "src/cheques/tests/terms_page_expectations.h"

namespace {

// Types "LETR" and "CASH" of the receivables ledger, "SUPP" of payables,
// "OPEN" of no ledger.
bool test_ledger(const char* code, char* ledger) {
  // An unknown code returns false before ledger is written, which is what the "NONE" row relies on
  // to be refused with "pay_type_invalid". The comparison is exact, so a code padded with blanks
  // would count as unknown.
  const std::string type(code);
  if (type == "LETR" || type == "CASH") ledger[0] = 'R';
  else if (type == "SUPP") ledger[0] = 'P';
  else if (type == "OPEN") ledger[0] = ' ';
  else return false;
  // The caller's buffer needs room for two characters, the ledger letter and this end mark.
  ledger[1] = '\0';
  return true;
}

// A row as typed: terms (or "month/day"), percentage, amount, balance,
// payment type, status.
struct Typed {
  const char* terms;
  const char* apport;
  const char* amount;
  const char* balance;
  const char* type;
  const char* status;
};

struct Case {
  const char* name;
  std::vector<Typed> rows;
  // The kind decides how the days are typed: the E rows carry a number of days, the D rows a month
  // and day, and the A rows are refused with "invalid_A" when days are given.
  char kind;
  int key;
  // With 0 the number of instalments is left open. Any other number must be met: one row where 2
  // are required gives "wrong_number_terms" with the value "2".
  int required;
  // True when more instalments follow this page, so that even its last row may not take the
  // balance.
  bool further_page;
  const char* message;  // null: accepted
  // The detail that goes with the message: the total reached ("90.00"), the ledger wanted ("R") or
  // the number required ("2"). It is empty where the message needs none.
  const char* value;
  // Fields are counted from 1 across the whole page, and 0 goes with an accepted page. A row of
  // kind E has six fields, so the third row starts at 2 x 6 + 1 = 13 and the balance of the fifth
  // is 4 x 6 + 4 = 28. Kind D has month and day in place of the days, which moves the status from
  // 6 to 7.
  int field;
};

terms_page_verdict check(const Case& c, std::vector<term_item>* list) {
  // Zeroed, so that rows and fields a case leaves out reach the check as empty text. A case may
  // not list more rows than cash_terms_page_rows, since the loop below does not stop at the page's
  // end.
  cash_terms_row rows[cash_terms_page_rows] = {};
  for (std::size_t r = 0; r < c.rows.size(); ++r) {
    const Typed& t = c.rows[r];
    cash_terms_row& row = rows[r];
    if (c.kind == 'D' && std::strchr(t.terms, '/')) {
      // At most two characters go to each side of the slash. For "1/" the scan stops after the
      // month and the day keeps its zeroed, empty text, which gives the "day missing" case.
      std::sscanf(t.terms, "%2[^/]/%2s", row.month, row.day);
    } else {
      std::snprintf(row.terms, sizeof row.terms, "%s", t.terms);
    }
    std::snprintf(row.apport, sizeof row.apport, "%s", t.apport);
    std::snprintf(row.amount, sizeof row.amount, "%s", t.amount);
    std::snprintf(row.balance_ind, sizeof row.balance_ind, "%s", t.balance);
    std::snprintf(row.payment_type, sizeof row.payment_type, "%s", t.type);
    std::snprintf(row.status, sizeof row.status, "%s", t.status);
  }
  // The list is emptied and sized to one page before each check, so a list used twice shows
  // nothing of the check before.
  list->assign(cash_terms_page_rows, term_item{});
  return check_cash_terms_page(rows, list, 0, c.key, {c.kind, c.required, c.further_page, test_ledger});
}

}  // namespace

TEST(CashTermsPageCheck, RowsAndTotals) {
  const int F9 = fkey::accept, F6 = fkey::f6;
  // The percentages have to make 100 together: 40 and 60 pass, while 40 and 50 are refused with
  // their total 90.00. Fixed amounts have no total to meet, and a balance row takes the rest, so
  // it has to come last.
  const Case cases[] = {
      {"percentages", {{"30", "40", "", "", "LETR", "A"}, {"60", "60", "", "", "LETR", "u"}}, 'E', F9, 2, false,
       nullptr, "", 0},
      {"amount then balance", {{"30", "", "100", "", "LETR", "A"}, {"60", "", "", "B", "CASH", "A"}}, 'E', F9, 0,
       false, nullptr, "", 0},
      {"two fixed amounts need no total", {{"30", "", "100", "", "LETR", "A"}, {"60", "", "50", "", "LETR", "A"}},
       'E', F9, 0, false, nullptr, "", 0},
      {"percentages short of 100", {{"30", "40", "", "", "LETR", "A"}, {"60", "50", "", "", "LETR", "A"}}, 'E', F9,
       0, false, "total_apport", "90.00", 1},
      {"days only", {{"30", "", "", "", "LETR", "A"}}, 'E', F9, 0, false, "missing_entries", "", 1},
      {"no days", {{"", "100", "", "", "LETR", "A"}}, 'E', F9, 0, false, "missing_entries", "", 1},
      {"percentage and amount", {{"30", "50", "100", "", "LETR", "A"}}, 'E', F9, 0, false, "one_type_only", "", 1},
      {"amount and balance", {{"30", "", "100", "B", "LETR", "A"}}, 'E', F9, 0, false, "one_type_only", "", 1},
      {"days on kind A", {{"30", "100", "", "", "LETR", "A"}}, 'A', F9, 0, false, "invalid_A", "", 1},
      {"kind A without days", {{"", "100", "", "", "LETR", "A"}}, 'A', F9, 1, false, nullptr, "", 0},
      {"gap", {{"30", "100", "", "", "LETR", "A"}, {"", "", "", "", "", ""}, {"60", "10", "", "", "LETR", "A"}},
       'E', F9, 0, false, "blanks_in_input", "", 13},
      {"negative days", {{"-5", "100", "", "", "LETR", "A"}}, 'E', F9, 0, false, "invalid_term", "", 1},
      {"no type", {{"30", "100", "", "", "", "A"}}, 'E', F9, 0, false, "pay_type_empty", "", 5},
      {"type not on file", {{"30", "100", "", "", "NONE", "A"}}, 'E', F9, 0, false, "pay_type_invalid", "", 5},
      {"type of payables", {{"30", "100", "", "", "SUPP", "A"}}, 'E', F9, 0, false, "invalid_term_ledger", "R", 5},
      {"type of no ledger", {{"30", "100", "", "", "OPEN", "A"}}, 'E', F9, 0, false, nullptr, "", 0},
      {"balance indicator X", {{"30", "", "", "X", "LETR", "A"}}, 'E', F9, 0, false, "invalid_bal_ind", "", 4},
      {"balance before the last", {{"30", "", "", "B", "LETR", "A"}, {"60", "", "50", "", "LETR", "A"}}, 'E', F9, 0,
       false, "bal_not_last_term", "", 4},
      {"balance on a full page with more",
       {{"1", "", "9", "", "LETR", "A"}, {"2", "", "9", "", "LETR", "A"}, {"3", "", "9", "", "LETR", "A"},
        {"4", "", "9", "", "LETR", "A"}, {"5", "", "", "B", "LETR", "A"}},
       'E', F6, 0, true, "bal_not_last_term", "", 28},
      {"balance alone", {{"30", "", "", "B", "LETR", "A"}}, 'E', F9, 0, false, nullptr, "", 0},
      {"status X", {{"30", "100", "", "", "LETR", "X"}}, 'E', F9, 0, false, "invalid_status", "", 6},
      {"required number", {{"30", "100", "", "", "LETR", "A"}}, 'E', F9, 2, false, "wrong_number_terms", "2", 1},
      {"F6 on a part page", {{"30", "100", "", "", "LETR", "A"}}, 'E', F6, 0, false, "page_not_full", "", 1},
      {"month and day", {{"2/15", "100", "", "", "LETR", "A"}}, 'D', F9, 0, false, nullptr, "", 0},
      {"month 31", {{"31/1", "100", "", "", "LETR", "A"}}, 'D', F9, 0, false, "bad_month", "", 1},
      {"day 32", {{"1/32", "100", "", "", "LETR", "A"}}, 'D', F9, 0, false, "bad_day", "", 2},
      {"day missing", {{"1/", "100", "", "", "LETR", "A"}}, 'D', F9, 0, false, "missing_entries", "", 1},
      {"status on kind D", {{"1/1", "100", "", "", "LETR", ""}}, 'D', F9, 0, false, "invalid_status", "", 7},
  };
  expect_page_verdicts(cases, check);
}

TEST(CashTermsPageCheck, AcceptedRowsGoIntoTheList) {
  std::vector<term_item> list;
  const Case months = {"", {{"2/15", "", "250.5", "", "LETR", "a"}, {"3/1", "", "", "B", "CASH", "U"}}, 'D',
                       fkey::accept, 0, false, nullptr, "", 0};
  // A null message means accepted, and only then is the list worth reading, so a refusal ends the
  // test here.
  ASSERT_EQ(check(months, &list).message, nullptr);
  EXPECT_STREQ(list[0].terms, "79 ");  // 2 x 32 + 15
  EXPECT_EQ(list[0].amount, 250.5);
  EXPECT_STREQ(list[0].payment_type, "LETR");
  EXPECT_STREQ(list[0].status, "a");
  // Month and day are kept as one number, 32 to the month: 3 x 32 + 1 = 97.
  EXPECT_STREQ(list[1].terms, "97 ");
  EXPECT_STREQ(list[1].balance_ind, "B");
  // Empty terms mark a place in the list without an instalment, here the third, for which nothing
  // was typed.
  EXPECT_STREQ(list[2].terms, "");

  // An instalment of kind A has no days, and with empty terms it would look like an unused place.
  // It is therefore stored with "0".
  const Case no_days = {"", {{"", "", "80", "", "LETR", "A"}}, 'A', fkey::accept, 1, false, nullptr, "", 0};
  ASSERT_EQ(check(no_days, &list).message, nullptr);
  EXPECT_STREQ(list[0].terms, "0");  // kept as an instalment
}
