// Due dates of payment letters: the kind of the payment category, payment
// days, forbidden dates and the result forms; the month-and-day step; the
// terms-text due date; the texts of letter statuses.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/run/paths.h"
#include "platform/core/storage/dbi.h"
#include "src/cheques/letters/letter_rows.h"
#include "src/cheques/terms/due_dates.h"
#include "src/cheques/letters/letter_dates.h"
#include "src/datafile/settings/syskeys.h"
#include "tools/run_company.h"

namespace {

// Payment categories of each kind of due date and two forbidden-date codes
// of 2021: FA the whole of August, FB the first two days of September.
constexpr const char* cash_company = R"(
system CMFILESDD "cm/"
table cmpaycat.m
row
category "KI"
due_date_kind "I"
row
category "KE"
due_date_kind "E"
row
category "KC"
due_date_kind "C"
row
category "KD"
due_date_kind "D"
table cmforbid.m
row
code "FA"
year "21"
35 "01/08/21"
125 "31/08/21"
row
code "FB"
year "21"
35 "01/09/21"
125 "02/09/21"
)";

struct payment_days {
  char slots[3][4] = {};
  payment_days(const char* a = "", const char* b = "", const char* c = "") {
    std::strcpy(slots[0], a);
    std::strcpy(slots[1], b);
    std::strcpy(slots[2], c);
  }
};

std::string due(const payment_days& days, const char* date, int term_days, const char* category,
                const char* forbid_1 = "", const char* forbid_2 = "", int compact = 0) {
  return letter_due_date(days.slots, date, term_days, category, compact, forbid_1, forbid_2);
}

}  // namespace

TEST(LetterDueDate, KindOfCategoryPaymentDaysAndForbiddenDates) {
  fixture::RunCompany run(cash_company, "letter_due", {"DA0417"});
  struct Case {
    payment_days days;
    const char* date;
    int term_days;
    const char* category;
    const char* forbid_1;
    const char* forbid_2;
    const char* expected;
  };
  const Case cases[] = {
      {{}, "15/03/21", 30, "KI", "", "", "14/04/21"},
      {{}, "15/03/21", 30, "KE", "", "", "30/04/21"},        // days, then the month's end
      {{}, "15/03/21", 30, "KC", "", "", "30/04/21"},        // 31/03 then 30 days
      {{}, "31/01/21", 30, "KC", "", "", "02/03/21"},
      {{}, "15/03/21", 1 * 32 + 10, "KD", "", "", "10/04/21"},  // a month on, the 10th
      {{}, "15/03/21", 5, "KD", "", "", "05/04/21"},            // the 5th is past: next month
      {{}, "31/01/21", 1 * 32, "KD", "", "", "28/02/21"},       // stepped back to a valid day
      {{}, "15/03/21", 30, "ZZ", "", "", "14/04/21"},           // unknown category: days only
      {{"10", "25", ""}, "26/01/21", 0, "KI", "", "", "10/02/21"},
      {{"10", "25", ""}, "12/01/21", 0, "KI", "", "", "25/01/21"},
      {{"10", "", ""}, "12/12/21", 0, "KI", "", "", "10/01/22"},
      {{"10", "F ", ""}, "15/03/21", 0, "KI", "", "", "31/03/21"},
      {{"", "25", ""}, "12/01/21", 0, "KI", "", "", "12/01/21"},  // a blank first slot: no payment days
      {{"31", "", ""}, "10/04/21", 0, "KI", "", "", "30/04/21"},  // beyond the month: its last day
      {{}, "15/08/21", 0, "KI", "FA", "", "01/09/21"},
      {{}, "15/08/21", 0, "KI", "FA", "FB", "03/09/21"},          // one range after the other
      {{}, "15/08/21", 0, "KI", "", "FB", "15/08/21"},
      {{}, "15/07/21", 0, "KI", "FA", "FB", "15/07/21"},
      {{}, "", 30, "KI", "", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(due(c.days, c.date, c.term_days, c.category, c.forbid_1, c.forbid_2), c.expected)
        << c.date << " + " << c.term_days << " " << c.category;
  EXPECT_EQ(due({}, "03/09/21", 0, "KI", "", "", 1), "210903");
}

TEST(LetterDueDate, WithoutCashTablesTheCreditCategoryRecordChoosesTheMonthEnd) {
  fixture::RunCompany run("system SLCREDCATLC \"E30\"\n", "letter_due");
  EXPECT_EQ(due({}, "15/03/21", 30, "LC"), "30/04/21");
  EXPECT_EQ(due({}, "15/03/21", 30, "CA"), "14/04/21");
  // Forbidden dates belong to the cash-management tables only.
  EXPECT_EQ(due({}, "15/08/21", 0, "CA", "FA"), "15/08/21");
}

TEST(LetterDueDate, MissingForbiddenDatesTableLeavesTheDate) {
  fixture::RunCompany run("system CMFILESDD \"cm/\"\n", "letter_due", {"DA0417"}, "\r\r");
  char date[9] = "15/08/21";
  EXPECT_EQ(forbidden_date_skip(date, "FA", ""), 0);
  EXPECT_STREQ(date, "15/08/21");
  EXPECT_NE(run.capture().find("The forbidden dates table cannot be opened"), std::string::npos);
}

// Inside a document's transaction the operator is told once it is over: a
// pop-up waiting there would keep the document's rows locked.
TEST(LetterDueDate, AMissingForbiddenDatesTableIsToldAfterTheDocument) {
  fixture::RunCompany run("system CMFILESDD \"cm/\"\ntable cmpaycat.m\n", "letter_due", {"DA0417"}, "\r\r");
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(due({}, "15/08/21", 0, "KI", "FA"), "15/08/21");
  EXPECT_EQ(run.capture().find("The forbidden dates table cannot be opened"), std::string::npos) << run.capture();
  EXPECT_GE(dbi_commitx(), 0);
  EXPECT_NE(run.capture().find("The forbidden dates table cannot be opened"), std::string::npos) << run.capture();
}

// A category table that cannot be read fails the letter's transaction,
// naming the table: a due date of the wrong kind must not be kept.
TEST(LetterDueDate, UnreadableCategoryTableFailsTheLetter) {
  fixture::RunCompany run("system CMFILESDD \"cm/\"\n", "letter_due", {"DA0417"});
  char path[512];
  evalpath(path, SysKeyValue("CMFILESDD", "10"), "cmpaycat.m");
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_GE(dbi_create(path, 0, 20, -1, 1, 0, 4, 0, 0), 0);
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(due({}, "15/03/21", 30, "KE"), "14/04/21");
  ASSERT_NE(dbi_failedx(), nullptr);
  EXPECT_NE(std::string(dbi_failedx()).find("cmpaycat.m"), std::string::npos);
  EXPECT_LT(dbi_commitx(), 0);
}

TEST(LetterDates, MonthAndDayStep) {
  struct Case {
    const char* date;
    int value;
    const char* expected;
  };
  for (const Case& c : {Case{"15/03/21", 2 * 32, "15/05/21"}, Case{"15/11/21", 3 * 32 + 1, "01/02/22"},
                        Case{"31/03/21", 32, "30/04/21"}, Case{"20/03/21", 10, "10/04/21"},
                        Case{"05/03/21", 10, "10/03/21"}, Case{"nodate", 32, "nodate"}})
    EXPECT_EQ(add_month_day(c.date, c.value), c.expected) << c.date << " " << c.value;
}

TEST(LetterDates, TermsDueDateTakesEndOfMonthDaysAndPaymentDays) {
  fixture::RunCompany run("system CM_INSTAL \"YES\"\n", "letter_dates");
  EXPECT_STREQ(terms_due_date("E", "", "15/03/21", 30, 0), "30/04/21");
  EXPECT_STREQ(terms_due_date("N", "", "15/03/21", 30, 0), "14/04/21");
  EXPECT_STREQ(terms_due_date("N", "10  25  ", "02/04/21", 10, 0), "25/04/21");
  EXPECT_STREQ(terms_due_date("N", "10  25  ", "16/04/21", 10, 0), "10/05/21");
  EXPECT_STREQ(terms_due_date("N", "", "15/03/21", 30, 1), "210414");
  EXPECT_STREQ(customer_due_date("E30", "", "15/03/21", 0, 0), "30/04/21");
}

// Without the cash-management tables the customer's credit category names
// its terms record; a customer whose category has none, or a missing
// customer, keeps the method's terms, and a blank method the default terms.
TEST(LetterDates, TheCustomersCreditCategoryChoosesItsTerms) {
  fixture::RunCompany run(R"(
system SLCREDCAT "N10"
system SLCREDCAT30 "E30"
table slcust.m
row
  0 "CUST1"
  224 "30"
row
  0 "CUST2"
  224 "60"
)",
                          "letter_credit_terms");
  struct Case {
    const char* method;
    const char* customer;
    const char* expected;
  };
  for (const Case& c : {Case{"", "CUST1", "30/04/21"}, Case{"N5", "CUST2", "20/03/21"}, Case{"", "CUST2", "25/03/21"},
                        Case{"N5", "GONE", "20/03/21"}})
    EXPECT_STREQ(customer_due_date(c.method, c.customer, "15/03/21", 0, 0), c.expected) << c.method << " " << c.customer;
}

TEST(LetterStatus, TextsOfTheStatuses) {
  fixture::RunCompany run("", "letter_status");
  EXPECT_STREQ(letter_status_text('d'), "Discounted");
  EXPECT_STREQ(letter_status_text('D'), "Dishonoured");
  EXPECT_STREQ(letter_status_text('X'), "Not yet posted");
}

TEST(LetterStatus, ClassOfAStatusWhenTheReferencesLetterIsOnFile) {
  fixture::RunCompany run("table sllett.m\n", "letter_status");
  {
    letters_session letters;
    letter_rec row{};
    letter_ext extension{};
    std::snprintf(row.letter_no, sizeof row.letter_no, "%-10.10s", "000123");
    ASSERT_EQ(write_letter(&row, &extension, '1'), 1);
  }
  // An item key: customer (8), class (2), letter number.
  const char* reference = "C1      CP000123  ";
  EXPECT_EQ(letter_status_class('A', reference), 4);
  EXPECT_EQ(letter_status_class('d', reference), 4);
  EXPECT_EQ(letter_status_class('D', reference), 2);
  EXPECT_EQ(letter_status_class('H', reference), 3);
  EXPECT_EQ(letter_status_class('A', "C1      CP000999  "), 1);
}
