// The ledger and job codes of order lines: the job codes form, the codes
// form with its project row, and the copy of a project row to a back order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/dictionary/security_tables.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "src/common/tables/job_tables.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_line_project.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/orderlines/coding/line_job_codes.h"
#include "src/orderlines/coding/line_nl_codes.h"
#include "src/orderlines/coding/line_project_rows.h"
#include "src/pricing/nominal/nominal_coding.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

constexpr const char* jobs = R"(
system JCFILESDD "jc/"
table jcmast.m
row
  code "J100"
  description "Bridge"
row
  code "J200"
  description "Tunnel"
  completed "31/01/25"
table jcexps.m
row
  code "LAB"
  type "E"
row
  code "SAL"
  type "R"
)";

constexpr const char* project_rows = R"(
system PR_INSTAL "YES"
table opdetpr.m
row
  line_key "000100       1"
  project_code "PROJ-SRC"
  cost_code "REV-SRC"
row
  line_key "000150       1"
  project_code "PROJ-FORM"
row
  line_key "000200       1"
  project_code "PROJ-OWN"
  cost_code "REV-OWN"
)";

opdetpr_rec project_row(const char* line_key) {
  opdetpr_rec row{};
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  const int handle = FileHandle(opdetpr_file, 1);
  if (ARead(handle, 1, key, 1, 0, &row, sizeof row) < 0) row.line_key[0] = '\0';
  return row;
}

ophead_rec header_of(const char* order_no, const char* source_no) {
  ophead_rec header{};
  std::snprintf(header.order_no, sizeof header.order_no, "%-10.10s", order_no);
  std::snprintf(header.orig_order_no, sizeof header.orig_order_no, "%s", source_no);
  return header;
}

}  // namespace

TEST(LineJobCodes, EveryEditableRowIsCheckedOnF9) {
  // Revenue codes only: LAB (an expense code) is refused, then the complete
  // job J200 and the unknown J300, and at last J100 with SAL is taken.
  fixture::RunCompany company(jobs, "line-job-codes", {},
                              "J200\nLAB<F9>\n<ENTER>\n<CLEAR>SAL<F9>\n<ENTER>\n<CLEAR>J300<F9>\n<ENTER>\n"
                              "<CLEAR>J100<F9>\n");
  opdet_rec line{};
  EXPECT_EQ(line_job_codes_entry(&line, FileHandle(jcmast_file, 1), FileHandle(jcexps_file, 1), 0), -1);
  EXPECT_EQ(trimmed_right(line.project_codes[0]), "J100");
  EXPECT_EQ(trimmed_right(line.cost_codes[0]), "SAL");
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Code LAB is not an expense or revenue code"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Job J200 is complete"), std::string::npos) << capture;
  EXPECT_NE(capture.find("Job J300 is not on file"), std::string::npos) << capture;
  EXPECT_NE(capture.find("NEWGET nljccodes:"), std::string::npos) << capture;
}

TEST(LineJobCodes, ExpenseCodesTooAndAbandon) {
  fixture::RunCompany company("system SLJCEXP \"YES\"\n" + std::string(jobs), "line-job-codes-any", {},
                              "J100\n<ENTER>\n<ENTER>\nLAB<F9>\n<F1>\n");
  opdet_rec line{};
  EXPECT_EQ(line_job_codes_entry(&line, FileHandle(jcmast_file, 1), FileHandle(jcexps_file, 1), -1), -1);
  EXPECT_EQ(trimmed_right(line.cost_codes[0]), "LAB");
  EXPECT_EQ(line_job_codes_entry(&line, FileHandle(jcmast_file, 1), FileHandle(jcexps_file, 1), -1), 0);
}

TEST(LineProjectRowCopy, ToTheSameLineOfTheBackOrder) {
  fixture::RunCompany company(project_rows, "line-project-copy");
  // From the source order the header names.
  const ophead_rec converted = header_of("000300", "000100");
  EXPECT_EQ(line_project_row_copy(&converted, "000301", "000301       1"), 1);
  EXPECT_EQ(trimmed_right(project_row("000301       1").project_code), "PROJ-SRC");
  EXPECT_EQ(trimmed_right(project_row("000301       1").cost_code), "REV-SRC");
  // From the order itself; a line that has a row keeps it.
  const ophead_rec own = header_of("000200", "");
  EXPECT_EQ(line_project_row_copy(&own, "000301", "000301       1"), 0);
  EXPECT_EQ(trimmed_right(project_row("000301       1").project_code), "PROJ-SRC");
  EXPECT_EQ(line_project_row_copy(&own, "000201", "000201       1"), 1);
  EXPECT_EQ(trimmed_right(project_row("000201       1").project_code), "PROJ-OWN");
  // No row to copy, or no new number.
  EXPECT_EQ(line_project_row_copy(&own, "000202", "000202       2"), 0);
  EXPECT_EQ(line_project_row_copy(&own, "  ", "000202       1"), 0);
  EXPECT_EQ(line_project_row_copy(nullptr, "000202", "000202       1"), 0);
}

TEST(LineNlCodes, ProjectRowFromTheSourceWrittenUnderTheOrder) {
  // The form shows the source order's project row; F9 writes it under the
  // order's own number and leaves the source's row alone. Without a revenue
  // code no posting is checked.
  fixture::RunCompany company(project_rows, "line-nl-codes-project", {"DA0558"}, "<F9>\n");
  opdet_rec line{};
  line.line_type[0] = 'P';
  std::snprintf(line.nl_sales_ac, sizeof line.nl_sales_ac, "4000");
  const ophead_rec header = header_of("000300", "000150");
  nl_coding coding{};
  EXPECT_EQ(line_nl_codes_entry(-1, -1, 0, 0, nl_codes_mode::screen, "", "", "", "", -1, &line, "", &coding, 0, 0,
                                -1, -1, &header, 1, "000150", "15/01/25", -1, "DEFAULT"),
            1);
  EXPECT_EQ(trimmed_right(project_row("000300       1").project_code), "PROJ-FORM");
  EXPECT_EQ(trimmed_right(project_row("000150       1").project_code), "PROJ-FORM");
  EXPECT_EQ(SecTableAccess("pr_project"), 0) << "no access right is left behind";
  EXPECT_NE(company.capture().find("PROJ-FORM"), std::string::npos) << company.capture();
}

TEST(LineNlCodes, WithoutAScreenTheLineOnlyGetsItsDefaults) {
  fixture::RunCompany company("", "line-nl-codes-defaults", {}, "<F1>\n");
  opdet_rec line{};
  line.line_type[0] = 'S';
  nl_coding coding{};
  const ophead_rec header = header_of("000300", "");
  line_nl_codes_entry(-1, -1, 0, 0, nl_codes_mode::no_screen, "4100", "4200", "5000", "1000", 0, &line, "", &coding,
                      0, 0, -1, -1, &header, 1, "", "15/01/25", -1, "");
  EXPECT_EQ(trimmed_right(line.nl_sales_ac), "4200")
      << "a service line without category coding takes the goods account";
  EXPECT_EQ(company.capture().find("Sales account"), std::string::npos) << "no form shown";
}

// A project row another user holds (an unattended run waits a bounded time,
// and gives up) or a project table that cannot be read is not taken for "no
// row": the line's codes are not taken (-2), nothing is written and the
// order's own row keeps its project.
TEST(LineNlCodes, AProjectRowThatCannotBeHadIsNotTakenForNone) {
  struct Case {
    const char* name;
    int mode;
    bool damaged;  // else the row is held by another process
    const char* told;
  };
  const Case cases[] = {
      {"held, on the screen", nl_codes_mode::screen, false, "could not be read"},
      {"damaged table, on the screen", nl_codes_mode::screen, true, "could not be read"},
      {"damaged table, checked without a screen", nl_codes_mode::screen_when_invalid, true, "could not be read"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    fixture::RunCompany company(project_rows, std::string("line-nl-codes-unread-") + std::to_string(&t - cases),
                                {"DA0558"}, "<ENTER>\n<ENTER>\n<ENTER>\n");
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);
    const std::string path = std::string(FilePrefix(opdetpr_file)) + opdetpr_table;
    opdet_rec line{};
    line.line_type[0] = 'P';
    const ophead_rec header = header_of("000200", "");
    nl_coding coding{};
    const auto enter = [&] {
      *Getfnkey() = fkey::accept;  // how the value step was left
      EXPECT_EQ(line_nl_codes_entry(-1, -1, 0, 0, t.mode, "", "", "", "", -1, &line, "", &coding, 0, 0, -1, -1,
                                    &header, 1, "", "15/01/25", -1, "DEFAULT"),
                -2);
    };
    if (t.damaged) {
      EXPECT_TRUE(fixture::damage_table(path));
      enter();
    } else {
      const bool attended = run_attended();
      set_run_attended(false);  // no operator to tell: the wait is bounded
      fixture::while_row_held_elsewhere(path, "000200       1", enter);
      set_run_attended(attended);
      EXPECT_EQ(trimmed_right(project_row("000200       1").project_code), "PROJ-OWN");
    }
    EXPECT_NE(company.capture().find(t.told), std::string::npos) << company.capture();
    EXPECT_EQ(company.capture().find("DEFAULT"), std::string::npos) << "no form with the default project";
    unsetenv("CYCLOR_LOCKWAIT");
  }
}
