// The charge scheme maintenance program end to end: the suite's
// "op:charge_scheme_entry" run from keystroke scripts on a company made for
// the test, and the rows it writes read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "src/charges/charge_rows.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/scheme_rows.h"
#include "src/charges/tests/scheme_row_reads.h"
#include "src/charges/tests/unit_rows.h"
#include "src/datafile/access/row_access.h"
#include "tools/capture_screens.h"
#include "tools/program_run.h"
#include "tools/other_process.h"
#include "tools/run_company.h"

namespace {

const char* const scheme_company = R"(
system NLCODESTR "4"
table nlmast.m
row
code "4000"
table stkwh.m
row
warehouse "01"
row
warehouse "02"
table cgchgsch.m
table cggrpsch.m
table cgsrule.m
table cgchcode.m
table cgtoken.m
table cgtkxref.m
table slcust.m
table slcusths.m
table sthier.m
table stock.m
row
warehouse "01"
product "ABC"
table oplist.m
table stunitd.m
table stunitc.m
table ophead.m
table opheadsc.m
)";

class SchemeCompany : public fixture::RunCompany {
 public:
  explicit SchemeCompany(const char* tag)
      : fixture::RunCompany(std::string(ledger_currency) + scheme_company + charge_detail_tables, tag, {"DA0514"}) {
    unit_rows::write(path(), 0);
  }
  fixture::ProgramRun run(const std::string& keys) {
    return fixture::run_suite(path(), "op:charge_scheme_entry", keys,
                              "CYCLOR_RESOURCES='" + std::string(CYCLOR_SOURCE_DIR) +
                                  "/resources' CYCLOR_NOW='2015-01-01 09:30:00'");
  }
};

// The header keys of a new line-level scheme T1, priority 5, G/L 4000.
const char* const new_scheme_header = "T1<F9>\n5\nTest scheme\nL\nN\nL\n<ENTER>\nY\n<ENTER>\n<ENTER>\n4000<F9>\n";

}  // namespace

// A new scheme with one rule of a simple percentage; then a new code left
// with F1 on the header leaves no rows.
TEST(ChargeSchemeProgram, NewSchemeWithASimpleRule) {
  SchemeCompany company("charge_scheme_program");
  const fixture::ProgramRun run = company.run(std::string(new_scheme_header) +
                                              "<F4>\n01\n<ENTER>\n<ENTER>\n01/01/15\n<ENTER>\nS<F9>\n"
                                              "%\n<ENTER>\n10\n<ENTER>\n<F9>\n<F1>\nT2<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  cgchgsch_rec header{};
  ASSERT_EQ(read_row(cgchgsch_file, "T1  ", &header), 1);
  EXPECT_STREQ(header.priority, "05");
  EXPECT_STREQ(header.new_scheme, "");
  cggrpsch_rec group{};
  char group_key[32];
  std::snprintf(group_key, sizeof group_key, "%-20.20s%-4.4s", "SPIL", "T1");
  ASSERT_EQ(read_row(cggrpsch_file, group_key, &group), 1);
  EXPECT_STREQ(group.kind, "S");
  cgsrule_rec rule{};
  ASSERT_EQ(read_row(cgsrule_file, "T1  0001", &rule), 1);
  EXPECT_STREQ(rule.criteria_id, "0001");
  EXPECT_STREQ(rule.charge_code, "T1  0001");
  EXPECT_STREQ(rule.calculation_type, "S");
  cgcrit_rec criteria{};
  ASSERT_EQ(read_row(cgcrit_file, "CT1  0001        0001", &criteria), 1);
  EXPECT_STREQ(criteria.text, R"((001_WAREHOUSE=="01" && 001_PRICINGDATE>="01/01/15"))");
  cgratcod_rec rate{};
  ASSERT_EQ(read_row(cgratcod_file, "T1  00010001", &rate), 1);
  EXPECT_STREQ(rate.rate_qualifier, "PERCENTAGE");
  cgbasseq_rec formula{};
  ASSERT_EQ(read_row(cgbasseq_file, "T1  00010001        0001", &formula), 1);
  EXPECT_STREQ(formula.formula, "SALESQTY*LISTPRICE");
  cgbascal_rec base{};
  ASSERT_EQ(read_row(cgbascal_file, "T1  00010001", &base), 1);
  EXPECT_STREQ(base.base_qualifier, "TRANCURR");
  cgchcode_rec charge{};
  ASSERT_EQ(read_row(cgchcode_file, "T1  0001", &charge), 1);
  EXPECT_STREQ(charge.gl_code, "4000");

  EXPECT_EQ(read_row(cgchgsch_file, "T2  ", &header), 0);
  std::snprintf(group_key, sizeof group_key, "%-20.20s%-4.4s", "SPIL", "T2");
  EXPECT_EQ(read_row(cggrpsch_file, group_key, &group), 0);
}

// A rule of three lines "A", "O", "S" is one rule row and one text of three
// groups; the rules screen opened again shows its three lines.
TEST(ChargeSchemeProgram, RuleOfThreeLines) {
  SchemeCompany company("charge_scheme_three_lines");
  const fixture::ProgramRun run = company.run(
      std::string(new_scheme_header) +
      "<F4>\n01\n<ENTER>\n<ENTER>\n01/01/15\n<ENTER>\nA<F9>\n"
      "02\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\nO<F9>\n"
      "<ENTER>\n<ENTER>\nABC\n<ENTER>\n<ENTER>\nS<F9>\n"
      "%\n<ENTER>\n10\n<ENTER>\n<F9>\n<F1>\nT1<F9>\n<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<cgsrule_rec> rules = cg_rows_with_prefix<cgsrule_rec>(cgsrule_file, "T1  ");
  ASSERT_EQ(rules.size(), 1u) << run.capture;
  EXPECT_STREQ(rules[0].calculation_type, "S");
  std::string joined;
  for (const cgcrit_rec& row : cg_rows_with_prefix<cgcrit_rec>(cgcrit_file, "CT1  0001")) joined += row.text;
  EXPECT_EQ(joined, R"(((001_WAREHOUSE=="01" && 001_PRICINGDATE>="01/01/15")&&(002_WAREHOUSE=="02" && )"
                    R"(002_PRICINGDATE>="01/01/15")||(003_PRODUCT=="ABC" && 003_PRICINGDATE>="01/01/15")))");
  const std::vector<std::string> waits = fixture::capture_waits(run.capture);
  ASSERT_GE(waits.size(), 3u);
  const std::string& reopened = waits[waits.size() - 2];
  EXPECT_TRUE(fixture::shows(reopened, "01/01/15          01 A")) << reopened;
  EXPECT_TRUE(fixture::shows(reopened, "01/01/15          02 O")) << reopened;
  EXPECT_TRUE(fixture::shows(reopened, "01/01/15             S")) << reopened;
}

// Two rules; the second moved before the first (F3), then the one now
// second deleted (F5): one rule is left, with its criteria id and charge.
TEST(ChargeSchemeProgram, MoveAndDeleteRules) {
  SchemeCompany company("charge_scheme_move_delete");
  const fixture::ProgramRun run = company.run(
      std::string(new_scheme_header) +
      "<F4>\n01\n<ENTER>\n<ENTER>\n01/01/15\n<ENTER>\nS<F9>\n%\n<ENTER>\n10\n<ENTER>\n<F9>\n"
      "<F4>\n02\n<ENTER>\n<ENTER>\n01/01/15\n<ENTER>\nS<F9>\n%\n<ENTER>\n5\n<ENTER>\n<F9>\n"
      "<F3>\n<ENTER>\n<F5>\n<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<cgsrule_rec> rules = cg_rows_with_prefix<cgsrule_rec>(cgsrule_file, "T1  ");
  ASSERT_EQ(rules.size(), 1u) << run.capture;
  EXPECT_STREQ(rules[0].criteria_id, "0002");
  EXPECT_STREQ(rules[0].charge_code, "T1  0002");
  cgchcode_rec charge{};
  EXPECT_EQ(read_row(cgchcode_file, "T1  0001", &charge), 0);
  EXPECT_EQ(read_row(cgchcode_file, "T1  0002", &charge), 1);
  EXPECT_TRUE(cg_rows_with_prefix<cgcrit_rec>(cgcrit_file, "CT1  0001").empty());
  EXPECT_FALSE(cg_rows_with_prefix<cgcrit_rec>(cgcrit_file, "CT1  0002").empty());
}

// Rules moved with F3 while another user holds one of them cannot be
// stored: the screen says so and the rules stay as they were.
TEST(ChargeSchemeProgram, MovedRulesThatCannotBeStoredAreSaidSo) {
  SchemeCompany company("charge_scheme_move_held");
  fixture::ProgramRun run = company.run(
      std::string(new_scheme_header) +
      "<F4>\n01\n<ENTER>\n<ENTER>\n01/01/15\n<ENTER>\nS<F9>\n%\n<ENTER>\n10\n<ENTER>\n<F9>\n"
      "<F4>\n02\n<ENTER>\n<ENTER>\n01/01/15\n<ENTER>\nS<F9>\n%\n<ENTER>\n5\n<ENTER>\n<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  const std::vector<cgsrule_rec> before = cg_rows_with_prefix<cgsrule_rec>(cgsrule_file, "T1  ");
  ASSERT_EQ(before.size(), 2u) << run.capture;
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);  // the program's wait for the row, bounded short
  fixture::while_row_held_elsewhere(company.file("ce/cgsrule.m"), "T1  0001", [&] {
    run = company.run("T1<F9>\n<F9>\n<DOWN>\n<F3>\n<ENTER>\n<ENTER>\n<F1>\n<F1>\n");
  });
  unsetenv("CYCLOR_LOCKWAIT");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(fixture::shows(run.capture, "The scheme T1 could not be saved")) << run.capture;
  const std::vector<cgsrule_rec> after = cg_rows_with_prefix<cgsrule_rec>(cgsrule_file, "T1  ");
  ASSERT_EQ(after.size(), 2u);
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_STREQ(after[i].criteria_id, before[i].criteria_id) << i;
}

// A rule whose row another user holds is not deleted: the screen says so
// and both rules stay.
TEST(ChargeSchemeProgram, ARuleThatCannotBeDeletedIsSaidSo) {
  SchemeCompany company("charge_scheme_delete_held");
  fixture::ProgramRun run = company.run(
      std::string(new_scheme_header) +
      "<F4>\n01\n<ENTER>\n<ENTER>\n01/01/15\n<ENTER>\nS<F9>\n%\n<ENTER>\n10\n<ENTER>\n<F9>\n"
      "<F4>\n02\n<ENTER>\n<ENTER>\n01/01/15\n<ENTER>\nS<F9>\n%\n<ENTER>\n5\n<ENTER>\n<F9>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  ASSERT_EQ(cg_rows_with_prefix<cgsrule_rec>(cgsrule_file, "T1  ").size(), 2u) << run.capture;
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);  // the program's wait for the row, bounded short
  fixture::while_row_held_elsewhere(company.file("ce/cgsrule.m"), "T1  0001", [&] {
    run = company.run("T1<F9>\n<F9>\n<F5>\n<F9>\n<ENTER>\n<F1>\n<F1>\n");
  });
  unsetenv("CYCLOR_LOCKWAIT");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(fixture::shows(run.capture, "The rule 0001 could not be deleted")) << run.capture;
  EXPECT_EQ(cg_rows_with_prefix<cgsrule_rec>(cgsrule_file, "T1  ").size(), 2u);
}

// A header another user holds under its lock is not opened.
TEST(ChargeSchemeProgram, HeaderHeldByAnotherUser) {
  SchemeCompany company("charge_scheme_locked");
  cgchgsch_rec header{};
  std::snprintf(header.scheme_code, sizeof header.scheme_code, "T1  ");
  std::snprintf(header.priority, sizeof header.priority, "05");
  ASSERT_EQ(FileWrite(cgchgsch_file, 2, &header, 0), 1);
  char key[121] = "T1  ";
  ASSERT_EQ(FileRead(cgchgsch_file, 2, "D", 1, key, 1, &header, 0), 1);
  const fixture::ProgramRun run = company.run("T1<F9>\n<ENTER>\n<F1>\n");
  FileUnlock(cgchgsch_file, 2);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_TRUE(fixture::shows(run.capture, "Scheme T1 is in use by another user")) << run.capture;
  EXPECT_FALSE(fixture::shows(run.capture, "Priority (1-99")) << run.capture;
}
