// The coding screen's rows of a purchase line: the checks of a page, of a
// row's job and of the total, values to percentages, posting codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "src/datafile/access/row_access.h"
#include "src/nominal/nominal_rows.h"
#include "src/purchasing/coding/coding_context.h"
#include "src/purchasing/coding/coding_row_arithmetic.h"
#include "src/purchasing/coding/coding_row_checks.h"
#include "src/purchasing/tests/purchase_posting_codes.h"
#include "tools/run_company.h"

namespace {

// Accounts 4000 to 7000 and posting code PC1 of three accounts at 33.33 %.
constexpr const char* coding_row_checks_ledger = R"(
system POFILESDD "po/"
system NL_INSTAL "YES"
system PR_INSTAL "NO"
system NLCODESTR "4"
system NLCCSTR ""
system NLACSTR ""
system JC_INSTAL "YES"
system PLJCPOST "YES"
system JCFILESDD "jc/"
table nlcode.m
table nlmast.m
row
code "4000"
row
code "5000"
row
code "6000"
row
code "7000"
table jcmast.m
row
code "J1"
row
code "J2"
completed "31/12/25"
table jcexps.m
row
code "E1"
type "E"
row
code "R1"
type "R"
table ponlcode.m
)";

struct entry {
  const char* code;
  double value;
  const char* job = "";
  const char* expense = "";
};

// A list of nodes from the entries; freed with the object.
struct row_list {
  po_nl_row* head = nullptr;
  explicit row_list(const std::vector<entry>& entries) {
    po_nl_row* last = nullptr;
    for (const entry& item : entries) {
      auto* node = new po_nl_row{};
      std::snprintf(node->nominal_code, sizeof node->nominal_code, "%s", item.code);
      std::snprintf(node->job_code, sizeof node->job_code, "%s", item.job);
      std::snprintf(node->job_expense, sizeof node->job_expense, "%s", item.expense);
      node->value = item.value;
      node->previous = last;
      (last ? last->next : head) = node;
      last = node;
    }
  }
  // Walks the list as it stands at the end of the test. Expanding a posting code can add rows, as
  // when one PC1 row becomes three, and those are deleted here too, so they must come from new.
  ~row_list() {
    while (head) {
      po_nl_row* next = head->next;
      delete head;
      head = next;
    }
  }
  std::vector<std::string> codes() const {
    std::vector<std::string> result;
    for (const po_nl_row* node = head; node; node = node->next) result.push_back(node->nominal_code);
    return result;
  }
  std::vector<double> values() const {
    std::vector<double> result;
    for (const po_nl_row* node = head; node; node = node->next) result.push_back(node->value);
    return result;
  }
};

const char coding_row_checks_analysis[33] = "";

class CodingRowChecks : public testing::Test {
 protected:
  // Called after the company is built. fields_per_row is 2 for code and value, or 4 when job and
  // expense follow them, and it decides the field numbers that the page check returns.
  void open(int fields_per_row) {
    po_nl_codes_open("", 1);
    write_posting_code();
    po_nl_screen_of_run() = po_nl_screen{5, fields_per_row, 2, 0};
  }
  // Runs after the test body, when its company is already destroyed. The page test has closed the
  // codes itself by then, so a second close must do no harm.
  void TearDown() override { po_nl_codes_close(); }
};

// A field number is the row's index times fields_per_row plus the column: 1 code, 2 value, 3 job,
// 4 expense. In the first case the code after the gap is in row index 2, so 2 * 2 + 1 = 5. A
// duplicate is reported at the first row's code, and 0 means the page is accepted. The rows of
// each case add up to the 100 passed as line value, so the total is not what refuses them.
TEST_F(CodingRowChecks, APageIsRefusedAtTheFieldOfItsFault) {
  struct {
    const char* name;
    std::vector<entry> rows;
    int fields_per_row;
    int field;
    // An empty message is found in any text, so the cases with one test the field number alone.
    const char* message;
  } cases[] = {
      {"empty row between codes", {{"4000", 60}, {"", 0}, {"5000", 40}}, 2, 2 * 2 + 1, "empty lines"},
      {"value without code", {{"4000", 60}, {"", 40}}, 2, 1 * 2 + 2, "Enter a nominal code for this value"},
      {"same account twice", {{"4000", 60}, {"4000", 40}}, 2, 1, "4000 is entered twice"},
      {"same account, job and expense", {{"4000", 60, "J1", "E1"}, {"4000", 40, "J1", "E1"}}, 4, 1,
       "with this job and expense code is entered twice"},
      {"no amount", {{"4000", 100}, {"5000", 0}}, 2, 1 * 2 + 2, "Enter an amount"},
      {"invalid account", {{"4000", 60}, {"9999", 40}}, 2, 1 * 2 + 1, ""},
      {"job without expense", {{"4000", 100, "J1", ""}}, 4, 4, "Enter an expense code"},
      {"clean page", {{"4000", 60}, {"5000", 40}, {"", 0}}, 2, 0, ""},
      {"same account, other jobs", {{"4000", 60, "J1", "E1"}, {"4000", 40, "", ""}}, 4, 0, ""},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.name);
    fixture::RunCompany company(coding_row_checks_ledger, "po_coding_page_check", std::vector<std::string>{},
                                "<ENTER>\n<ENTER>\n<ENTER>\n");
    ScopedApp app("po", "line_nl_code");
    open(item.fields_per_row);
    row_list rows(item.rows);
    EXPECT_EQ(po_nl_page_check(rows.head, rows.head, coding_row_checks_analysis, "", "01/03/26", ' ', 100), item.field);
    EXPECT_NE(company.capture().find(item.message), std::string::npos);
    // An enquiry checks nothing.
    EXPECT_EQ(po_nl_page_check(rows.head, rows.head, nullptr, nullptr, "01/03/26", ' ', 100), 0);
    // Each pass opens the codes for a new company, while TearDown runs once after the loop, so the
    // pass closes its own.
    po_nl_codes_close();
  }
}

TEST_F(CodingRowChecks, PostingCodesSpreadOverTheirAccounts) {
  fixture::RunCompany company(coding_row_checks_ledger, "po_coding_posting_codes", std::vector<std::string>{}, "<ENTER>\n");
  open(2);
  // On the page check: the last account takes what the rounded parts leave.
  row_list page({{"PC1", 100}});
  // PC1 covers 99.99 % in all. Of 100, the first two accounts get 33.33 each and the third gets
  // 100 - 66.66 = 33.34. The vectors compare without tolerance, so the amounts must be the same
  // doubles as the literals.
  EXPECT_EQ(po_nl_page_check(page.head, page.head, coding_row_checks_analysis, "", "01/03/26", ' ', 100), 0);
  EXPECT_EQ(page.codes(), (std::vector<std::string>{"4000", "5000", "6000"}));
  EXPECT_EQ(page.values(), (std::vector<double>{33.33, 33.33, 33.34}));
  EXPECT_EQ(po_nl_screen_of_run().redisplay, 1);
  // Blank rows are used, coded rows pushed down.
  row_list mixed({{"PC1", 10}, {"", 0}, {"7000", 5}});
  ASSERT_TRUE(po_is_posting_code(mixed.head));
  EXPECT_FALSE(po_is_posting_code(mixed.head->next->next));
  // Three accounts need three rows, but PC1's own row and the blank one give two, so the list
  // grows to four and 7000 keeps its 5. Of 10, the last part is 10 - 6.66 = 3.34.
  EXPECT_EQ(po_posting_code_expand(mixed.head), 1);
  EXPECT_EQ(mixed.codes(), (std::vector<std::string>{"4000", "5000", "6000", "7000"}));
  EXPECT_EQ(mixed.values(), (std::vector<double>{3.33, 3.33, 3.34, 5}));
  // A zero amount on a posting code is refused while the line has a value.
  row_list zero({{"PC1", 0}});
  EXPECT_EQ(po_nl_page_check(zero.head, zero.head, coding_row_checks_analysis, "", "01/03/26", ' ', 100), 2);
}

TEST_F(CodingRowChecks, ValuesAndPercentages) {
  fixture::RunCompany company(coding_row_checks_ledger, "po_coding_convert");
  open(2);
  row_list rows({{"4000", 33.33}, {"5000", 33.33}, {"6000", 0}});
  // The last row holds 0 and still ends at 33.34, what the others leave of 100, so its own amount
  // does not count.
  po_nl_rows_convert(rows.head, po_nl_by_percent, 100);
  EXPECT_EQ(rows.values(), (std::vector<double>{33.33, 33.33, 33.34}));
  // Back to values: 33.33 % of 250 is 83.325, rounded to 83.33, and the last row gets 250 - 166.66
  // = 83.34.
  po_nl_rows_convert(rows.head, po_nl_by_value, 250);
  EXPECT_EQ(rows.values(), (std::vector<double>{83.33, 83.33, 83.34}));
  // The walk stops before an empty code; its last row makes up the whole.
  row_list part({{"4000", 60}, {"5000", 40}, {"", 100}});
  // 60 of 200 is 30 %. The row of 5000 would be 20 % by itself, but it is the last one reached and
  // gets 70.
  po_nl_rows_convert(part.head, po_nl_by_percent, 200);
  EXPECT_EQ(part.values(), (std::vector<double>{30, 70, 100}));
  // A line value of 0 converts nothing.
  po_nl_rows_convert(part.head, po_nl_by_value, 0);
  EXPECT_EQ(part.values(), (std::vector<double>{30, 70, 100}));
}

TEST_F(CodingRowChecks, TheTotalMustMatchTheLine) {
  fixture::RunCompany company(coding_row_checks_ledger, "po_coding_totals", std::vector<std::string>{},
                              "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  ScopedApp app("po", "line_nl_code");
  open(2);
  row_list short_rows({{"4000", 60}, {"5000", 30}});
  // The check returns the row at fault, or nullptr when the rows pass. A wrong total belongs to no
  // single row, so the first one is returned.
  EXPECT_EQ(po_nl_rows_total_check(short_rows.head, 100, po_nl_by_value), short_rows.head);
  EXPECT_NE(company.capture().find("The line value is 100.00"), std::string::npos);
  EXPECT_NE(company.capture().find("add up to 90.00"), std::string::npos);
  row_list rows({{"4000", 60}, {"5000", 40}});
  EXPECT_EQ(po_nl_rows_total_check(rows.head, 100, po_nl_by_value), nullptr);
  // By percentage the rows must add up to 100 whatever the line value is.
  EXPECT_EQ(po_nl_rows_total_check(rows.head, 250, po_nl_by_percent), nullptr);
  row_list percent({{"4000", 60}, {"5000", 30}});
  EXPECT_EQ(po_nl_rows_total_check(percent.head, 250, po_nl_by_percent), percent.head);
  EXPECT_NE(company.capture().find("add up to 100"), std::string::npos);
  // A code of the wrong structure is refused; a missing one is not.
  row_list invalid({{"4000", 60}, {"12345", 40}});
  // 60 + 40 matches the line, so the code is the cause and its own row is returned. 12345 has five
  // digits where the ledger sets NLCODESTR to 4; 9999 has four and passes here, although the page
  // check refuses it.
  EXPECT_EQ(po_nl_rows_total_check(invalid.head, 100, po_nl_by_value), invalid.head->next);
  row_list missing({{"4000", 60}, {"9999", 40}});
  EXPECT_EQ(po_nl_rows_total_check(missing.head, 100, po_nl_by_value), nullptr);
  // A posting code left in the rows stops the check there.
  row_list posting({{"PC1", 100}});
  EXPECT_EQ(po_nl_rows_total_check(posting.head, 100, po_nl_by_value), posting.head);
}

TEST_F(CodingRowChecks, JobAndExpense) {
  struct {
    const char* job;
    const char* expense;
    // The column at fault, without a row offset: 3 for the job, 4 for the expense, 0 when both
    // pass. J2 fails for its completion date and R1 for its type R, while JX and EX are in no
    // table.
    int field;
  } cases[] = {{"J1", "E1", 0}, {"J1", "", 4}, {"", "E1", 3}, {"JX", "E1", 3},
               {"J2", "E1", 3}, {"J1", "EX", 4}, {"J1", "R1", 4}};
  fixture::RunCompany company(coding_row_checks_ledger, "po_coding_jobs", std::vector<std::string>{},
                              "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  open(4);
  ASSERT_TRUE(po_nl_context_of_run().job_costing);
  for (const auto& item : cases) {
    SCOPED_TRACE(std::string(item.job) + "/" + item.expense);
    EXPECT_EQ(po_job_expense_check(item.job, item.expense), item.field);
  }
}

}  // namespace
