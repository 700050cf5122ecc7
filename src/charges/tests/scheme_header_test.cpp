// The scheme header: its checks, and a manual scheme made end to end.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "src/charges/charge_rows.h"
#include "platform/core/run/appstate.h"
#include "src/charges/maintenance/charge_scheme_entry.h"
#include "src/charges/maintenance/schemes/scheme_header.h"
#include "src/charges/maintenance/schemes/scheme_rule_screens.h"
#include "src/datafile/access/file_open.h"
#include "src/charges/scheme_rows.h"
#include "src/charges/tests/scheme_row_reads.h"
#include "tools/capture_screens.h"
#include "tools/other_process.h"
#include "tools/program_run.h"
#include "tools/run_company.h"

namespace {

// Account 4000 is the one row of nlmast.m, which is what makes 4000 a posting that exists and 4001
// one that does not. The other tables are named without rows. cgchgsch.m is left to each test,
// which appends it last so that rows of its own can follow the name.
const char* const scheme_header_company = R"(
system NLCODESTR "4"
table nlmast.m
row
code "4000"
table cggrpsch.m
table cgsrule.m
table cgchcode.m
table stunitd.m
table stunitc.m
)";

// The defaults form a header that passes every check, as the first case shows, so a case names
// just the values it changes. Designated initializers must keep the order in which the members are
// declared.
struct HeaderValues {
  const char* priority = "5";
  const char* level = "L";
  const char* calculation = "L";
  const char* services = "Y";
  const char* after = "";
  const char* free_of_charge = "N";
  const char* gl_code = "4000";
  // Priority of the header as it was read from the table. Together with existed it lets the check
  // refuse a change between manual and numbered schemes.
  const char* as_read = "";
  bool existed = false;
};

// Returns the message as a std::string, so that the comparison with the expected literal is by
// text and not by pointer.
std::pair<std::string, int> check(const HeaderValues& v) {
  cgchgsch_rec header{};
  // The code carries its trailing blanks, whereas the case for not_same_scheme gives "T1" without
  // them; that case passes only if the comparison disregards the blanks.
  std::snprintf(header.scheme_code, sizeof header.scheme_code, "T1  ");
  std::snprintf(header.priority, sizeof header.priority, "%s", v.priority);
  std::snprintf(header.level, sizeof header.level, "%s", v.level);
  std::snprintf(header.calculation_code, sizeof header.calculation_code, "%s", v.calculation);
  std::snprintf(header.include_services, sizeof header.include_services, "%s", v.services);
  std::snprintf(header.after_discount_scheme, sizeof header.after_discount_scheme, "%s", v.after);
  std::snprintf(header.free_of_charge, sizeof header.free_of_charge, "%s", v.free_of_charge);
  // The posting code is not part of the scheme row, so it goes to the check as an argument of its
  // own: up to 16 characters and the terminator.
  char gl_code[17];
  std::snprintf(gl_code, sizeof gl_code, "%s", v.gl_code);
  const auto [message, field] = scheme_header_check(&header, v.as_read, v.existed, gl_code);
  return {message, field};
}

}  // namespace

TEST(SchemeHeader, Checks) {
  fixture::RunCompany company(std::string(scheme_header_company) + charge_detail_tables + "table cgchgsch.m\n",
                              "scheme_header_checks");
  // The last letters of a case depend on each other. Calculation L is refused at level O and N at
  // level L; D needs a scheme in after; services "N" fails at line level but passes at order level
  // with G. A stored "M" cannot become 5, nor a stored "05" become M.
  const struct {
    HeaderValues values;
    const char* message;
    // Number of the screen field at fault, such as 1 for the priority or 10 for the posting; 0
    // goes with an empty message.
    int field;
  } cases[] = {
      {{}, "", 0},
      {{.priority = "0"}, "", 0},
      {{.priority = "M"}, "", 0},
      {{.priority = "10"}, "", 0},
      {{.priority = "-1"}, "incorrect_priority", 1},
      {{.priority = "AB"}, "incorrect_priority", 1},
      {{.level = "X"}, "lineorder_error", 3},
      {{.priority = "5", .as_read = "M", .existed = true}, "must_be_manual", 1},
      {{.priority = "M", .as_read = "05", .existed = true}, "invalid_manual", 1},
      {{.calculation = "D", .after = "T1"}, "not_same_scheme", 6},
      {{.calculation = "N"}, "linecalc_error", 5},
      {{.level = "O", .calculation = "L"}, "ordercalc_error", 5},
      {{.calculation = "D"}, "after_disc_needed", 6},
      {{.services = "N"}, "no_include_service", 7},
      {{.level = "O", .calculation = "G", .services = "N"}, "", 0},
      {{.gl_code = "4001"}, "invalid_posting", 10},
      {{.gl_code = ""}, "not_empty_posting", 10},
  };
  for (const auto& c : cases) {
    const auto [message, field] = check(c.values);
    EXPECT_EQ(message, c.message) << c.values.priority << " " << c.values.level << " " << c.values.gl_code;
    EXPECT_EQ(field, c.field) << c.message;
  }
}

// A manual scheme goes straight to its simple charge: rule 0001 of type S
// without criteria, and the header registered.
TEST(SchemeHeader, ManualSchemeEndToEnd) {
  fixture::RunCompany company(std::string(ledger_currency) + scheme_header_company + charge_detail_tables + "table cgchgsch.m\n",
                              "scheme_header_manual",
                              {"DA0514"});
  // The keys run from the header of M1 through the posting 4000 to the amount 2.50 in one program
  // run. CYCLOR_NOW fixes the clock, so the result does not depend on the day of the test.
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:charge_scheme_entry",
      "M1<F9>\nM\nManual\nO\nN\nN\n<ENTER>\nY\n<ENTER>\n<ENTER>\n4000<F9>\nT\n<ENTER>\n2.50\n<ENTER>\n<F9>\n<F1>\n",
      "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources' CYCLOR_NOW='2015-01-01 09:30:00'");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  cgchgsch_rec header{};
  ASSERT_EQ(read_row(cgchgsch_file, "M1  ", &header), 1) << run.capture;
  EXPECT_STREQ(header.priority, "M");
  // An empty new_scheme shows that the header was registered; one still waiting for its charge
  // carries "NEWREC".
  EXPECT_STREQ(header.new_scheme, "");
  cgsrule_rec rule{};
  // The key is the scheme code padded to four characters, then the rule number in four digits.
  ASSERT_EQ(read_row(cgsrule_file, "M1  0001", &rule), 1);
  EXPECT_STREQ(rule.calculation_type, "S");
  EXPECT_STREQ(rule.charge_code, "M1  0001");
  cgratdet_rec amount{};
  ASSERT_EQ(read_row(cgratdet_file, "M1  000100010001", &amount), 1);
  EXPECT_STREQ(amount.rate_value, "2.50");
  cgcrit_rec criteria{};
  // The key is the kind C, the charge code padded to 16 characters and the text line. The result
  // must be 0, no such row; a table that failed would give -1 and not pass.
  EXPECT_EQ(read_row(cgcrit_file, "CM1  0001        0001", &criteria), 0);
}

// F5 on the charge of a manual scheme whose rule another user holds: the
// rule is not deleted and the screen says so (it once left as if deleted).
TEST(SchemeHeader, AManualRuleThatCannotBeDeletedIsSaidSo) {
  fixture::RunCompany company(std::string(ledger_currency) + scheme_header_company + charge_detail_tables + "table cgchgsch.m\n",
                              "scheme_header_manual_delete_held", {"DA0514"});
  const std::string environment =
      "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) + "/resources' CYCLOR_NOW='2015-01-01 09:30:00'";
  // The first run makes the scheme with nobody holding a row, so the second run finds a stored
  // rule to delete.
  fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:charge_scheme_entry",
      "M1<F9>\nM\nManual\nO\nN\nN\n<ENTER>\nY\n<ENTER>\n<ENTER>\n4000<F9>\nT\n<ENTER>\n2.50\n<ENTER>\n<F9>\n<F1>\n",
      environment);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);  // the program's wait for the row, bounded short
  // The callback assigns to run by reference, which lets the outcome be checked after the row has
  // been let go.
  fixture::while_row_held_elsewhere(company.file("ce/cgsrule.m"), "M1  0001", [&] {
    run = fixture::run_suite(company.path(), "op:charge_scheme_entry", "M1<F9>\n<F9>\n<F5>\n<F9>\n<ENTER>\n<F1>\n",
                             environment);
  });
  // Cleared before the assertions: a failing ASSERT leaves the test at once and would pass the
  // short wait on to later tests in this process.
  unsetenv("CYCLOR_LOCKWAIT");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(fixture::shows(run.capture, "The rule 0001 could not be deleted")) << run.capture;
  cgsrule_rec rule{};
  EXPECT_EQ(read_row(cgsrule_file, "M1  0001", &rule), 1);
}

// The scheme look-up with filter 1 shows only manual order-level schemes.
TEST(SchemeHeader, SchemeBrowseFilters) {
  // The two F9 keys at the end serve one look-up each and take the row it stands on. A1 is not
  // manual, B1 is manual at line level, C1 manual at order level, so the code returned tells which
  // rows were shown.
  fixture::RunCompany company(std::string(scheme_header_company) + charge_detail_tables +
                                  "table cgchgsch.m\nrow\nscheme_code \"A1  \"\npriority \"05\"\nlevel \"O\"\n"
                                  "row\nscheme_code \"B1  \"\npriority \"M\"\nlevel \"L\"\n"
                                  "row\nscheme_code \"C1  \"\npriority \"M\"\nlevel \"O\"\n",
                              "scheme_browse_filter", {}, "<F9>\n<F9>\n");
  setapp("op", "charge_scheme_entry", 0);
  FileOpenInstance(cgchgsch_file, 1, 0);
  char code[5] = "";
  EXPECT_EQ(charge_scheme_browse(code, 1), -1);
  EXPECT_STREQ(code, "C1");
  // Emptied so that the second look-up does not start from the C1 of the first.
  std::snprintf(code, sizeof code, "%s", "");
  EXPECT_EQ(charge_scheme_browse(code, 3), -1);
  EXPECT_STREQ(code, "B1");
}

// Saving a charge registers the header: the priority in two digits, the
// group row, and the class a stored header has kept (a new one is "DISC").
TEST(SchemeHeader, RegisteringKeepsAStoredClass) {
  fixture::RunCompany company(std::string(scheme_header_company) + charge_detail_tables +
                                  "table cgchgsch.m\nrow\nscheme_code \"S1  \"\npriority \"5\"\n"
                                  "charge_class \"SURC\"\nlevel \"O\"\nnew_scheme \"NEWREC\"\n",
                              "scheme_header_register");
  FileOpenInstance(cgchgsch_file, 1, 0);
  for (const auto& [code, expected] : {std::pair{"S1  ", "SURC"}, std::pair{"N1  ", "DISC"}}) {
    cgchgsch_rec header{};
    // N1 has no row, so its header starts zeroed and gets just a code and a priority. Its class
    // stays empty, and the expected "DISC" can come only from the registering.
    if (read_row(cgchgsch_file, code, &header) != 1) {
      std::snprintf(header.scheme_code, sizeof header.scheme_code, "%s", code);
      std::snprintf(header.priority, sizeof header.priority, "5");
    }
    ASSERT_EQ(scheme_header_register(&header), -1) << code;
    cgchgsch_rec stored{};
    ASSERT_EQ(read_row(cgchgsch_file, code, &stored), 1) << code;
    EXPECT_STREQ(stored.charge_class, expected) << code;
    EXPECT_STREQ(stored.priority, "05") << code;
    EXPECT_STREQ(stored.new_scheme, "") << code;
    cggrpsch_rec group{};
    char group_key[32];
    // The group row's key is "SPIL" padded to 20 characters, then the four characters of the
    // scheme code.
    std::snprintf(group_key, sizeof group_key, "%-20.20s%s", "SPIL", code);
    EXPECT_EQ(read_row(cggrpsch_file, group_key, &group), 1) << code;
  }
}
