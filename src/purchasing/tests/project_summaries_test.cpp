// The project summaries of purchase commitments: a project's own amount, the
// amount of the projects below, expense groups and types, and the guards of
// the walk up the project hierarchy.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/output/sysopen.h"
#include "src/purchasing/commitments/projects/project_summaries.h"
#include "src/purchasing/commitments/projects/project_summary_tables.h"
#include "src/purchasing/tests/project_summary_texts.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Projects P3 below P2 below P1; expense codes MAT-01 (group G1) and MAT.
constexpr const char* expenses_and_projects = R"(
table prer.m
row
  code "MAT-01"
  group "G1"
row
  code "MAT"
table prpj.m
row
  code "P1"
row
  code "P2"
  parent "P1"
row
  code "P3"
  parent "P2"
)";

// Extra rows carry on the prpj.m table, because it comes last in the fixed text and the summary
// tables follow. They must therefore be project rows, and the text must end with a newline.
std::string projects(const std::string& more_projects = "") {
  return expenses_and_projects + more_projects + project_summary_tables;
}

// Amounts 3 and 4 of the row with the key in the table, or "none".
template <class Row>
std::string amounts(const fixture::RunCompany& company, const char* table, const std::string& key) {
  // Only the key's own length is compared, so a caller must pad each part: project to 20
  // characters, group to 10, expense code or type to 20. The first match answers. The six decimals
  // of to_string are cut at five characters, so 60 reads "60.00", 0 reads "0.000" and -20 reads
  // "-20.0".
  for (const Row& row : fixture::rows_of<Row>(company.file(std::string("pr/") + table)))
    if (std::string(row.key1, key.size()) == key)
      return std::to_string(row.amounts[2]).substr(0, 5) + "/" + std::to_string(row.amounts[3]).substr(0, 5);
  return "none";
}

TEST(ProjectSummaries, AProjectAndTheProjectsAboveIt) {
  fixture::RunCompany company(projects(), "po_project_summaries");
  update_project_summaries("P3", "MAT-01", "202603", 1, 60, 0);
  update_project_summaries("P3", "MAT-01", "202603", 1, 0.004, 0);  // rounded away
  for (const char* project : {"P3", "P2", "P1"}) {
    // The project posted to takes the amount as its own, the third amount. P2 and P1 above it take
    // the same 60 as the fourth, the amount from below.
    const char* expected = std::strcmp(project, "P3") == 0 ? "60.00/0.000" : "0.000/60.00";
    const std::string p = std::string(project) + std::string(20 - std::strlen(project), ' ');
    EXPECT_EQ(amounts<prsj_rec>(company, "prsj.m", p + "202603"), expected) << project;
    EXPECT_EQ(amounts<prsg_rec>(company, "prsg.m", p + "G1        202603"), expected) << project;
    // The type table is keyed by MAT, the part of MAT-01 before the dash, while prse.m keeps the
    // whole code.
    EXPECT_EQ(amounts<prse_rec>(company, "prst.m", p + "MAT                 202603"), expected) << project;
    EXPECT_EQ(amounts<prse_rec>(company, "prse.m", p + "MAT-01              202603"), expected) << project;
    // The last argument was 0, so the gross table has no row yet.
    EXPECT_EQ(amounts<prsj_rec>(company, "prsjg.m", p + "202603"), "none");
  }
  // The second key of a new row; the gross tables by the flag.
  const auto groups = fixture::rows_of<prsg_rec>(company.file("pr/prsg.m"));
  ASSERT_FALSE(groups.empty());
  // The second key puts the group before the project, and the first row read back is that of P1.
  EXPECT_EQ(std::string(groups[0].key2), "G1        P1                  202603");
  update_project_summaries("P3", "MAT", "202603", 1, -20, 1);
  // With the flag at 1 the -20 lands in the gross type table, and for P2 it is again an amount
  // from below.
  EXPECT_EQ(amounts<prse_rec>(company, "prstg.m", "P2                  MAT                 202603"),
            "0.000/-20.0");
  // Other modes only walk up.
  update_project_summaries("P3", "MAT", "202603", 0, 500, 0);
  // Mode 0 added nothing: P1 still holds 60, not 560.
  EXPECT_EQ(amounts<prsj_rec>(company, "prsj.m", "P1                  202603"), "0.000/60.00");
}

TEST(ProjectSummaries, ACycleOfParentsEndsTheWalk) {
  fixture::RunCompany company(projects("row\n  code \"C1\"\n  parent \"C2\"\nrow\n  code \"C2\"\n  parent \"C1\"\n"),
                              "po_project_cycle");
  update_project_summaries("C1", "MAT", "202603", 1, 10, 0);
  // C1 keeps 10/0: had the walk gone on when it came back from C2, C1 would also hold an amount
  // from below.
  EXPECT_EQ(amounts<prsj_rec>(company, "prsj.m", "C1                  202603"), "10.00/0.000");
  EXPECT_EQ(amounts<prsj_rec>(company, "prsj.m", "C2                  202603"), "0.000/10.00");
  std::stringstream log;
  log << std::ifstream(system_log_path()).rdbuf();
  EXPECT_NE(log.str().find("Project C1 is its own ancestor"), std::string::npos) << log.str();
}

TEST(ProjectSummaries, ExpenseTypes) {
  fixture::RunCompany company(projects(), "po_expense_types");
  char type[21];
  // The answer is -1 when the type is on file and 0 when it is not. The type is written in both
  // cases, without padding.
  EXPECT_EQ(expense_type_of("MAT-01", type), -1);
  EXPECT_STREQ(type, "MAT");
  EXPECT_EQ(expense_type_of("MAT", type), -1);
  EXPECT_EQ(expense_type_of("LAB-02", type), 0);
  EXPECT_STREQ(type, "LAB");
  EXPECT_EQ(expense_type_of("", type), 0);
  std::stringstream log;
  log << std::ifstream(system_log_path()).rdbuf();
  EXPECT_NE(log.str().find("Expense type LAB is not on file"), std::string::npos) << log.str();
}

TEST(ProjectSummaries, AnUnknownExpenseCodeEndsTheRun) {
  // The run ends by exiting the process, so the statement runs in a child process and has to build
  // its own company there.
  EXPECT_EXIT(
      {
        fixture::RunCompany company(projects(), "po_expense_invalid", std::vector<std::string>{}, "<ENTER>\n");
        update_project_summaries("P3", "NONE", "202603", 1, 10, 0);
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace
