// The next number of a document number range: sub-ranges by date, used-up
// sub-ranges by their status, and ranges that give no number.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/globals/status.h"
#include "src/salesledger/tables/number_range_tables.h"
#include "src/salesledger/number_ranges.h"
#include "tools/child_at_terminal.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

using fixture::ChildAtTerminal;

// Range "SLLASTINV": details from day 1 (used up, passing on), from 15/01/25
// (prefix "SI") and from 01/06/25; "STOPPED" is used up for good; "ALPHA"
// counts in letters.
std::string ranges() {
  const std::string mid = std::to_string(datchk("15/01/25")), late = std::to_string(datchk("01/06/25"));
  return R"(
system STSNCHAR "@#"
table cerefa.m
table ceirang.m
row
  range_key "SLLASTINV"
  prefix_length 2
  number_length 4
  mask "####"
row
  range_key "STOPPED"
  prefix_length 0
  number_length 2
  mask "##"
row
  range_key "ALPHA"
  number_length 2
  mask "@#"
table ceirand.m
row
  range_key "SLLASTINV"
  effective_from "1"
  status 3
  prefix "XX"
  end_number "0001"
  last_number "XX0001"
  next_number "XX0002"
row
  range_key "SLLASTINV"
  effective_from ")" + mid + R"("
  detail_text "Series SI"
  prefix "SI"
  end_number "9999"
  next_number "SI0009"
row
  range_key "SLLASTINV"
  effective_from ")" + late + R"("
  next_number "LA0001"
row
  range_key "STOPPED"
  effective_from "1"
  status 4
  end_number "05"
  last_number "05"
  next_number "06"
row
  range_key "ALPHA"
  effective_from "1"
  next_number "A1"
)";
}

TEST(NumberRanges, NextNumbersByDateAndStatus) {
  fixture::RunCompany company(ranges(), "number-ranges", {}, "<ENTER>\n");
  char number[32] = {}, detail[32] = {};
  ASSERT_EQ(next_range_number("SLLASTINV", "", detail, "sl", number, "20/01/25", "", ""), 1);
  EXPECT_STREQ(number, "SI0009");
  EXPECT_STREQ(detail, "Series SI");
  ASSERT_EQ(next_range_number("SLLASTINV", "", detail, "sl", number, "20/01/25", "", ""), 1);
  EXPECT_STREQ(number, "SI0010");
  ceirand_rec taken{};
  ASSERT_TRUE(fixture::read_row(company.file("ce/ceirand.m"),
                                "SLLASTINV           " + std::to_string(datchk("15/01/25")) + "     ", &taken,
                                sizeof taken));
  EXPECT_STREQ(taken.last_number, "SI0010");
  EXPECT_STREQ(taken.next_number, "SI0011");
  EXPECT_STREQ(taken.last_date, "20/01/25");
  EXPECT_STREQ(taken.application, "sl");

  struct Case {
    const char* series;
    const char* date;
    int result;
  } none[] = {{"STOPPED", "20/01/25", 0}, {"MISSING", "20/01/25", 0}};
  for (const Case& c : none)
    EXPECT_EQ(next_range_number(c.series, "", detail, "sl", number, c.date, "", ""), c.result) << c.series;
}

// Range INV: numeric, prefix "INV" and five digits; range ALNUM: letter
// and digit; range WARN asks before an earlier date; range SHORT has two
// numbers left and stops.
std::string numbered_ranges() {
  return R"(
system STSNCHAR "@#"
table cerefa.m
table ceirang.m
row
  range_key "INV"
  description "Invoices"
  prefix_length 3
  number_length 5
  mask "#####"
row
  range_key "ALNUM"
  prefix_length 1
  number_length 2
  mask "@#"
row
  range_key "WARN"
  date_warning "Y"
  number_length 2
  mask "##"
row
  range_key "SHORT"
  number_length 1
  mask "#"
table ceirand.m
row
  range_key "INV"
  effective_from "1"
  prefix "INV"
  end_number "99999"
  next_number "INV00099"
row
  range_key "ALNUM"
  effective_from "1"
  prefix "X"
  end_number "Z9"
  next_number "XA9"
row
  range_key "WARN"
  effective_from "1"
  end_number "99"
  last_number "05"
  next_number "06"
  last_date ")" + std::string("20/01/25") + R"("
row
  range_key "SHORT"
  effective_from "1"
  status 4
  end_number "7"
  next_number "6"
)";
}

int audit_rows(const fixture::RunCompany& company) {
  return static_cast<int>(fixture::rows_of<cerefa_rec>(company.file("ce/cerefa.m")).size());
}

ceirand_rec detail_of(const fixture::RunCompany& company, const std::string& range) {
  ceirand_rec row{};
  char key[64];
  std::snprintf(key, sizeof key, "%-20.20s%-10.10s", range.c_str(), "1");
  EXPECT_TRUE(fixture::read_row(company.file("ce/ceirand.m"), key, &row, sizeof row)) << range;
  return row;
}

TEST(next_range_number, NumericAndAlphanumericStepsWithTheirAuditRow) {
  fixture::RunCompany company(numbered_ranges(), "range_number_steps");
  char number[32] = "", detail[32] = "";
  ASSERT_EQ(next_range_number("INV", "", detail, "op", number, "20/01/25", "REF1", "REF2"), 1);
  EXPECT_STREQ(number, "INV00099");
  const ceirand_rec inv = detail_of(company, "INV");
  EXPECT_STREQ(inv.next_number, "INV00100");
  EXPECT_STREQ(inv.last_number, "INV00099");
  ASSERT_EQ(audit_rows(company), 1);
  const cerefa_rec audit = fixture::rows_of<cerefa_rec>(company.file("ce/cerefa.m")).front();
  EXPECT_EQ(std::string(audit.key).substr(33), "INV00099");
  EXPECT_STREQ(audit.application, "op");
  EXPECT_STREQ(audit.first_reference, "REF1");

  ASSERT_EQ(next_range_number("ALNUM", "", detail, "op", number, "20/01/25", "", ""), 1);
  EXPECT_STREQ(number, "XA9");
  EXPECT_STREQ(detail_of(company, "ALNUM").next_number, "XB0");
  EXPECT_EQ(audit_rows(company), 2);

  EXPECT_EQ(check_range_numbers("INV", "", "20/01/25", 5), 1);
}

TEST(next_range_number, ADetailTableThatCannotBeOpenedIsLoggedNotSilent) {
  std::string text = numbered_ranges();
  text.erase(text.find("table ceirand.m"));  // the headers only
  fixture::RunCompany company(text, "range_number_no_details");
  char number[32] = "", detail[32] = "";
  EXPECT_EQ(next_range_number("INV", "", detail, "op", number, "20/01/25", "", ""), 0);
  EXPECT_NE(fixture::system_log_text().find("Error reading ceirand.m"), std::string::npos)
      << fixture::system_log_text();
}

TEST(next_range_number, WithoutAuditAnEarlierDateIsRefused) {
  fixture::RunCompany company(numbered_ranges(), "range_number_da0838", {"DA0838"}, "<ENTER>\n");
  char number[32] = "", detail[32] = "";
  ASSERT_EQ(next_range_number("INV", "", detail, "op", number, "20/01/25", "", ""), 1);
  EXPECT_EQ(audit_rows(company), 0);
  EXPECT_EQ(next_range_number("WARN", "", detail, "op", number, "10/01/25", "", ""), -1);
  EXPECT_STREQ(detail_of(company, "WARN").next_number, "06");
}

TEST(next_range_number, TheOperatorConfirmsAnEarlierDate) {
  fixture::RunCompany company(numbered_ranges(), "range_number_warning", {}, "<F1>\n<F9>\n");
  char number[32] = "", detail[32] = "";
  EXPECT_EQ(next_range_number("WARN", "", detail, "op", number, "10/01/25", "", ""), 0);
  EXPECT_STREQ(detail_of(company, "WARN").next_number, "06");
  EXPECT_NE(fixture::system_log_text().find("before the last date"), std::string::npos);
  ASSERT_EQ(next_range_number("WARN", "", detail, "op", number, "10/01/25", "", ""), 1);
  EXPECT_STREQ(number, "06");
}

// Inside a caller's transaction the earlier-date question stays the
// operator's (left here, so the number is refused), and a refusal met there
// is told once the transaction has ended.
TEST(next_range_number, InsideATransactionARefusalIsToldOnceItEnds) {
  const struct {
    const char* feature;
    int result;
    const char* asked;  // inside the transaction
    const char* told;   // after it
    const char* keys;
  } cases[] = {{"", 0, "before the last date used", nullptr, "<F1>\n"},
               {"DA0838", -1, nullptr, "is before the last one used", "<ENTER>\n<ENTER>\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.feature);
    std::vector<std::string> features;
    if (c.feature[0]) features.push_back(c.feature);
    fixture::RunCompany company(numbered_ranges(), "range_number_inside", features, c.keys);
    char number[32] = "", detail[32] = "";
    ASSERT_EQ(dbi_beginx(), 0);
    EXPECT_EQ(next_range_number("WARN", "", detail, "op", number, "10/01/25", "", ""), c.result);
    const std::string inside = company.capture();
    dbi_abortx();
    if (c.asked)
      EXPECT_NE(inside.find(c.asked), std::string::npos) << inside;
    else
      EXPECT_EQ(inside.find("before the last"), std::string::npos) << inside;
    EXPECT_STREQ(detail_of(company, "WARN").next_number, "06");
    if (c.told) {
      EXPECT_NE(company.capture().find(c.told), std::string::npos) << company.capture();
    }
  }
}

// While the operator answers the date question nothing is held: another user
// may take the sub-range's numbers or end it meanwhile. The row read again
// after the answer is checked again, as it now stands.
TEST(next_range_number, TheRowReadAgainAfterTheDateQuestionIsCheckedAgain) {
  struct {
    const char* name;
    std::function<void(ceirand_rec&)> meanwhile;
    bool asked_again;  // and then refused with F1
    const char* logged;
  } cases[] = {
      {"the sub-range ends before the document's date",
       [](ceirand_rec& row) { std::snprintf(row.effective_to, sizeof row.effective_to, "%ld", datchk("09/01/25")); },
       false, "The number range has reached its end"},
      {"a later document moves its last date on",
       [](ceirand_rec& row) { std::snprintf(row.last_date, sizeof row.last_date, "%s", "25/01/25"); }, true,
       "before the last date"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(numbered_ranges(), "range_number_changed");
    ChildAtTerminal child([] {
      char number[32] = "", detail[32] = "";
      return next_range_number("WARN", "", detail, "op", number, "10/01/25", "", "") + 10;
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.shows("before the last date used"));
    {
      const int handle = dbi_open("ce/ceirand.m", 2, 0, 0);
      ASSERT_GE(handle, 0);
      ceirand_rec row{};
      char key[64];
      std::snprintf(key, sizeof key, "%-20.20s%-10.10s", "WARN", "1");
      ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row), 0);
      c.meanwhile(row);
      ASSERT_GE(dbi_rewrt(handle, &row, sizeof row, 1), 0);
      dbi_unlock(handle, 0);
      dbi_close(handle, 0);
    }
    child.type("\033[20~");  // F9: go on with the earlier date
    // Asked again (the screen shows only what changed), the operator goes back.
    if (c.asked_again) child.type("\033OP");  // F1
    EXPECT_EQ(child.exit_code(), 10);  // no number
    EXPECT_STREQ(detail_of(company, "WARN").next_number, "06");
    EXPECT_EQ(audit_rows(company), 0);
    EXPECT_NE(fixture::system_log_text().find(c.logged), std::string::npos) << fixture::system_log_text();
  }
}

// Another user's document moves the sub-range's last date on.
void last_date_moved(const fixture::RunCompany& company, const char* range, const char* date) {
  const int handle = dbi_open(company.file("ce/ceirand.m").c_str(), 2, 0, 0);
  ASSERT_GE(handle, 0);
  ceirand_rec row{};
  char key[64];
  std::snprintf(key, sizeof key, "%-20.20s%-10.10s", range, "1");
  ASSERT_GE(dbi_read(handle, readmode::exact, key, 1, lockflag::lock, &row, sizeof row), 0);
  std::snprintf(row.last_date, sizeof row.last_date, "%s", date);
  ASSERT_GE(dbi_rewrt(handle, &row, sizeof row, 1), 0);
  dbi_unlock(handle, 0);
  dbi_close(handle, 0);
}

std::size_t times_shown(const std::string& screens, const std::string& text) {
  std::size_t count = 0;
  for (std::size_t at = screens.find(text); at != std::string::npos; at = screens.find(text, at + 1)) ++count;
  return count;
}

// A document that can be run again: inside its transaction the earlier-date
// question is not asked; the number is refused with nothing logged, the
// document rolled back, the question asked with no transaction open, and
// the run again takes the answer given, asking again only where another
// user moved the last date meanwhile.
TEST(range_date_rerun_scope, TheQuestionWaitsForTheDocumentsRollback) {
  const struct {
    const char* name;
    const char* keys;
    const char* moved;  // the last date another user leaves after the first answer
    int result;         // of the run again that follows the last answer
    int asked;
    const char* next_number;
  } cases[] = {{"F9 goes on", "<F9>\n", nullptr, 1, 1, "07"},
               {"F1 refuses", "<F1>\n", nullptr, 0, 1, "06"},
               {"moved meanwhile, asked again", "<F9>\n<F9>\n", "25/01/25", 1, 2, "07"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(numbered_ranges(), "range_date_rerun", {}, c.keys);
    std::optional<range_date_rerun_scope> rerun(std::in_place);
    char number[32] = "", detail[32] = "";
    int result = -9;
    for (int run = 0; run < 4; ++run) {
      ASSERT_EQ(dbi_beginx(), 0);
      result = next_range_number("WARN", "", detail, "op", number, "10/01/25", "", "");
      EXPECT_EQ(times_shown(company.capture(), "before the last date used"), static_cast<std::size_t>(run))
          << "nothing is asked inside the transaction";
      if (!range_date_question_waiting()) {
        if (result == 0) {
          // Another line of the document meets the question: the refusal
          // stands for the whole run again, which is not put off once more.
          EXPECT_EQ(next_range_number("WARN", "", detail, "op", number, "10/01/25", "", ""), 0);
          EXPECT_FALSE(range_date_question_waiting()) << "rolled back to ask again, without end";
        }
        ASSERT_EQ(dbi_commitx(), 0);
        break;
      }
      EXPECT_EQ(result, 0);
      EXPECT_EQ(fixture::system_log_text().find("before the last date"), std::string::npos)
          << "a question put off is no refusal";
      dbi_abortx();
      ASSERT_TRUE(range_date_ask_waiting());
      EXPECT_FALSE(range_date_question_waiting());
      if (c.moved && run == 0) last_date_moved(company, "WARN", c.moved);
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(times_shown(company.capture(), "before the last date used"), static_cast<std::size_t>(c.asked));
    if (c.moved) {
      EXPECT_NE(company.capture().find(c.moved), std::string::npos) << "shown with the new last date";
    }
    const ceirand_rec row = detail_of(company, "WARN");
    EXPECT_STREQ(row.next_number, c.next_number);
    EXPECT_EQ(audit_rows(company), c.result);
    if (c.result) {
      EXPECT_STREQ(number, "06");
      EXPECT_STREQ(row.last_date, "10/01/25");
    } else {
      EXPECT_NE(fixture::system_log_text().find("before the last date"), std::string::npos)
          << fixture::system_log_text();
      // A refusal counts for the run again only: the next document asks.
      rerun.emplace();
      ASSERT_EQ(dbi_beginx(), 0);
      EXPECT_EQ(next_range_number("WARN", "", detail, "op", number, "10/01/25", "", ""), 0);
      EXPECT_TRUE(range_date_question_waiting());
      dbi_abortx();
    }
  }
}

// The run's check before any document asks the question and keeps the F9:
// the numbers taken inside the documents' transactions ask nothing more.
TEST(range_date_rerun_scope, TheChecksAnswerServesTheDocuments) {
  fixture::RunCompany company(numbered_ranges(), "range_date_checked", {}, "<F9>\n");
  const range_date_answers_scope run;
  ASSERT_EQ(check_range_numbers("WARN", "", "10/01/25", 2), 1);
  EXPECT_EQ(times_shown(company.capture(), "before the last date used"), 1u);
  const range_date_rerun_scope rerun;
  char number[32] = "", detail[32] = "";
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(next_range_number("WARN", "", detail, "op", number, "10/01/25", "", ""), 1);
  EXPECT_FALSE(range_date_question_waiting());
  ASSERT_EQ(dbi_commitx(), 0);
  EXPECT_STREQ(number, "06");
  EXPECT_EQ(times_shown(company.capture(), "before the last date used"), 1u);
}

TEST(check_range_number, CountsWhatTheSubRangeHasLeft) {
  fixture::RunCompany company(numbered_ranges(), "range_number_check", {}, "<ENTER>\n");
  EXPECT_EQ(check_range_numbers("SHORT", "", "20/01/25", 2), 1);
  EXPECT_EQ(check_range_numbers("SHORT", "", "20/01/25", 3), 0);
  EXPECT_NE(fixture::system_log_text().find("2 numbers available instead of 3"), std::string::npos)
      << fixture::system_log_text();
  EXPECT_STREQ(detail_of(company, "SHORT").next_number, "6");
}

}  // namespace
