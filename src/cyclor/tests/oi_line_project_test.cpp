// Line projects: the project row of a line and the line-details form.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/rows/order_line_project.h"
#include "src/stock/queues/project_reservations.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// The reservations are chosen so that a sum over the wrong rows shows. WIDGET has 4.0 and 2.5 for
// PROJ1, which make 6.5. The 9.0 of PROJ2 shares a queue key with the 2.5, and the 7.0 of PROJ1
// belongs to GADGET.
constexpr std::string_view kProjects = R"(
system PR_INSTAL "YES"
table opdetpr.m
row
  line_key "000101       1"
  project_code "PROJ1"
  cost_code "COST1"
table stresrv.m
row
  queue_key "01WIDGET              000001"
  project_code "PROJ1"
  reserved_qty 4.0
row
  queue_key "01WIDGET              000002"
  project_code "PROJ1"
  reserved_qty 2.5
row
  queue_key "01WIDGET              000002"
  project_code "PROJ2"
  reserved_qty 9.0
row
  queue_key "01GADGET              000001"
  project_code "PROJ1"
  reserved_qty 7.0
)";

opdetpr_rec stored_row(const fixture::RunCompany& company, const char* key) {
  opdetpr_rec row{};
  // A missing row is reported with its key but does not end the test. The caller then gets a row
  // of zeros, whose texts compare as empty.
  EXPECT_TRUE(fixture::read_row(company.file("op/opdetpr.m"), key, &row, sizeof row)) << key;
  return row;
}

}  // namespace

// Reading answers the project code, or an empty text when the line has no project row. Writing
// answers -1 when it succeeds and 0 when it fails, so a caller must not take -1 for an error.
TEST(LineProject, ReadWriteAndRewriteKeepingTheCostCode) {
  fixture::RunCompany company(kProjects, "project-rows", {"DA0558"});
  EXPECT_STREQ(oi_line_project("000101       1"), "PROJ1");
  EXPECT_STREQ(oi_line_project("000101       9"), "");
  EXPECT_EQ(oi_put_line_project("000101       1", "PROJ9"), -1);
  EXPECT_STREQ(oi_line_project("000101       1"), "PROJ9");
  // The row is read back past the module's own functions. A rewrite changes the project code
  // alone: COST1 has to survive the change from PROJ1 to PROJ9.
  EXPECT_STREQ(stored_row(company, "000101       1").cost_code, "COST1");
  EXPECT_EQ(oi_put_line_project("000101       2", "NEWPROJ"), -1);
  const opdetpr_rec added = stored_row(company, "000101       2");
  EXPECT_STREQ(added.project_code, "NEWPROJ");
  EXPECT_STREQ(added.cost_code, "");
}

// A project that cannot be stored is a failure: here the table's rows are
// shorter than a project row, so neither a new row nor the existing row's
// locked read gets through, and nothing changes.
TEST(LineProject, AWriteOrReadThatFailsAnswersFailure) {
  fixture::RunCompany company("system PR_INSTAL \"YES\"\n", "project-failure", {"DA0558"});
  const std::string path = company.file("op/opdetpr.m");
  std::filesystem::create_directories(company.file("op"));
  // The table is made by hand with rows of 20 bytes and a key of 14, because the company's text
  // declares no such table.
  ASSERT_GE(dbi_create(path.c_str(), 0, 20, 1, 0, 0, 14), 0);
  const int handle = dbi_open(path.c_str(), 1, 0, 0);
  // The 14 characters of the key and a terminator fill the first 15 bytes, so the project code
  // starts at offset 15. The rest of the array is zero and ends the code.
  char existing[20] = "000101       1";
  std::strcpy(existing + 15, "P1");
  ASSERT_GE(dbi_write(handle, existing, sizeof existing, 0), 0);
  dbi_close(handle, 0);

  EXPECT_EQ(oi_put_line_project("000101       2", "PROJ9"), 0);
  EXPECT_EQ(oi_put_line_project("000101       1", "PROJ9"), 0);
  const int check = dbi_open(path.c_str(), 0, 0, 0);
  // One record with P1 still in it proves that neither failed call left a new or a half-changed
  // row behind.
  EXPECT_EQ(dbi_nrecords(check), 1);
  char row[20] = {};
  EXPECT_GE(dbi_read(check, 1, "000101       1", 1, 0, row, sizeof row), 0);
  EXPECT_STREQ(row + 15, "P1");
  dbi_close(check, 0);
}

// A project row another user holds while the line's transaction is open:
// held a moment, it is waited for and rewritten, nobody asked; held past
// the wait, the transaction fails and "record_in_use" is told once it is
// over.
TEST(LineProject, AHeldRowInsideTheTransactionAsksNobody) {
  struct Case {
    const char* name;
    const char* bound;
    int hold_ms;  // 0: held until the write is over
    bool fails;
  };
  // In the first case the row is free after 150 ms, well inside the bound of 10. In the second it
  // is not released until the write has returned, so the bound of 0.3 has to run out.
  const Case cases[] = {{"held a moment", "10", 150, false}, {"held past the wait", "0.3", 0, true}};
  const std::string told = "in use by another user";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(kProjects, "project-held-" + std::to_string(&c - cases), {"DA0558"}, "<ENTER>\n");
    setenv("CYCLOR_LOCKWAIT", c.bound, 1);
    const std::string path = company.file("op/opdetpr.m");
    // The write runs as a callback while the row is held. An ASSERT in it leaves only the
    // callback, so the checks after it still run.
    const auto written = [&] {
      ASSERT_GE(dbi_beginx(), 0);
      EXPECT_EQ(oi_put_line_project("000101       1", "PROJ9"), c.fails ? 0 : -1);
      // Inside the transaction the message must not appear even when the wait has failed; the same
      // text is looked for again once the transaction is over.
      EXPECT_EQ(company.capture().find(told), std::string::npos) << company.capture();
      // A failed write marks the whole transaction as failed, so it is aborted; otherwise it is
      // committed. One of the two must happen before the stored row is checked.
      EXPECT_EQ(dbi_failedx() != nullptr, c.fails);
      if (c.fails) dbi_abortx();
      else EXPECT_GE(dbi_commitx(), 0);
    };
    if (c.hold_ms) fixture::while_row_held_for(path, "000101       1", c.hold_ms, written);
    else fixture::while_row_held_elsewhere(path, "000101       1", written);
    // The bound is an environment variable of the whole process, so it is removed before another
    // case or test can pick it up.
    unsetenv("CYCLOR_LOCKWAIT");
    EXPECT_EQ(company.capture().find(told) != std::string::npos, c.fails) << company.capture();
    EXPECT_STREQ(stored_row(company, "000101       1").project_code, c.fails ? "PROJ1" : "PROJ9");
  }
}

TEST(LineProject, ReservedQuantityOfTheProductForTheProject) {
  fixture::RunCompany company(kProjects, "project-reserved", {"DA0558"});
  EXPECT_DOUBLE_EQ(oi_project_reserved("01WIDGET              ", "PROJ1"), 6.5);
  EXPECT_DOUBLE_EQ(oi_project_reserved("01WIDGET              ", "PROJ2"), 9);
  // A blank project code adds up nothing; it does not stand for all projects.
  EXPECT_DOUBLE_EQ(oi_project_reserved("01WIDGET              ", "   "), 0);
  EXPECT_DOUBLE_EQ(oi_project_reserved("01NOTHING             ", "PROJ1"), 0);
}

TEST(LineProject, FormByModeWithProjects) {
  fixture::RunCompany company(kProjects, "project-form", {"DA0558"});
  // Before a mode has been chosen the plain form is the answer. oi_choose_line_form keeps its
  // choice for oi_line_form, and the later cases show that a new mode replaces it, back to the
  // plain form too.
  EXPECT_STREQ(oi_line_form(), "line_details");
  const struct {
    unsigned mode;
    const char* form;
  } cases[] = {{0x0012, "line_details_pr"}, {0x0005, "line_details_pr"},
               {0x0008, "line_details"},    {0x0040, "line_details"}};
  for (const auto& c : cases) {
    oi_choose_line_form(c.mode);
    EXPECT_STREQ(oi_line_form(), c.form) << c.mode;
  }
}

TEST(LineProject, SwitchOffTouchesNothing) {
  // "PR_INSTAL" without the feature: no table is read or written.
  fixture::RunCompany company(kProjects, "project-off");
  EXPECT_STREQ(oi_line_project("000101       1"), "");
  EXPECT_EQ(oi_put_line_project("000101       5", "PROJ5"), -1);
  EXPECT_DOUBLE_EQ(oi_project_reserved("01WIDGET              ", "PROJ1"), 0);
  oi_choose_line_form(0x0012);
  EXPECT_STREQ(oi_line_form(), "line_details");
  char code[21] = "PROJ1";
  // With the switch off the pick empties the code it is given, so an old project does not stay in
  // the field.
  oi_project_pick(code);
  EXPECT_STREQ(code, "");
  const int handle = dbi_open(company.file("op/opdetpr.m").c_str(), 0, 0, 0);
  opdetpr_rec row{};
  EXPECT_LT(dbi_read(handle, 1, "000101       5", 1, 0, &row, sizeof row), 0);
  dbi_close(handle, 0);
}
