// Validating nominal codes: structure, master rows, cost centres and
// accounts, suspension, direct posting, security and the project rule, with
// the failure numbers and messages.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/nominal_rows.h"
#include "src/pricing/nominal/nominal_coding.h"

namespace {

// A company whose codes are a 3- and a 4-character segment, without cost centres.
const char* const plain_codes = R"(
system NLCODESTR "3-4"
system NLCCSTR ""
system NLACSTR ""
system NLAUTO "YES"
table nlcode.m
table nlmast.m
row
code "ABC-1234"
description "Sales"
row
code "SUS-0001"
description "Old sales"
suspended "Y"
posting_type "N"
)";

// A company coding by cost centre (2) and account (3).
const char* const centre_codes = R"(
system NLCODESTR "2-3"
system NLCCSTR "2"
system NLACSTR "3"
system NLAUTO "YES"
table nlcode.m
table nlmast.m
row
code "SC-MIS"
table nlcost.m
row
code "CC"
description "Head office "
currency "EUR"
auto_create "Y"
row
code "SC"
suspended "Y"
table nlacc.m
row
code "NEW"
description "Travel"
138 "A"
140 "B"
142 "C"
144 "D"
text_146 "text146"
auto_create "y"
access_code "AC1"
row
code "BAD"
suspended "Y"
)";

class NominalCodes {
 public:
  NominalCodes(const char* fixture, const std::string& tag, const std::vector<std::string>& features = {})
      : company_(fixture, tag, features) {
    EXPECT_EQ(nl_open_codes(SysDirHandle(1, 0), &context_, 0), 0);
  }
  ~NominalCodes() { nl_close_codes(&context_); }
  // The failure number; the code as rewritten and the master row are kept.
  int validate(const char* typed, const char* project = nullptr) {
    std::snprintf(code, sizeof code, "%s", typed);
    return nl_validate_code(code, &master, &context_, project);
  }
  nl_coding& context() { return context_; }
  fixture::RunCompany& company() { return company_; }
  char code[41] = "";
  nlmast_rec master{};

 private:
  fixture::RunCompany company_;
  nl_coding context_{};
};

TEST(NominalCodeCheck, WithoutCostCentres) {
  NominalCodes codes(plain_codes, "nominal_plain");
  EXPECT_EQ(codes.context().cost_centre_length, 0);
  EXPECT_EQ(codes.validate("ABC1234"), 0);
  EXPECT_STREQ(codes.code, "ABC-1234");
  EXPECT_STREQ(codes.master.description, "Sales");
  struct Case {
    const char* code;
    int failure;
    const char* message;
  } cases[] = {
      {"ABC", 1, "Nominal code ABC does not fit the code structure"},
      {"ABC12345678901234", 1, "Nominal code ABC12345678901234 does not fit the code structure"},
      {"ABC.234", 1, "Nominal code ABC.234 does not fit the code structure"},
      {"XYZ1234", 2, "Nominal code XYZ-1234 is not on file"},  // NLAUTO "YES" does not help
      {"SUS0001", 9, "Nominal code SUS-0001 is suspended"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codes.validate(c.code), c.failure) << c.code;
    EXPECT_STREQ(codes.context().message, c.message) << c.code;
  }
  codes.context().direct_posting_check = -1;
  EXPECT_EQ(codes.validate("SUS0001"), 4);
  EXPECT_STREQ(codes.context().message, "Nominal code SUS-0001 does not allow direct posting");
  codes.context().no_creation = -1;
  EXPECT_EQ(codes.validate("XYZ1234"), 2);
}

TEST(NominalCodeCheck, CostCentresAndAccounts) {
  NominalCodes codes(centre_codes, "nominal_centres");
  EXPECT_EQ(codes.context().cost_centre_length, 2);
  EXPECT_EQ(codes.context().account_length, 3);
  // A suspended cost centre hides the missing account.
  EXPECT_EQ(codes.validate("SCMIS"), 7);
  EXPECT_STREQ(codes.context().message, "Cost centre SC is suspended");
  // A missing code made of a cost centre and an account that allow it.
  EXPECT_EQ(codes.validate("CCNEW"), 0);
  EXPECT_STREQ(codes.master.code, "CC-NEW          ");
  EXPECT_STREQ(codes.master.description, "Head office Travel");
  EXPECT_STREQ(codes.master.currency, "EUR");
  EXPECT_STREQ(codes.master.account_indicator, "A");
  EXPECT_STREQ(codes.master.indicator_126, "D");
  EXPECT_STREQ(codes.master.text_128, "text146");
  EXPECT_STREQ(codes.master.access_code, "AC1");
  EXPECT_EQ(codes.validate("CCBAD"), 3);  // the account does not allow creation
  codes.context().no_creation = -1;
  EXPECT_EQ(codes.validate("CCNEW"), 2);
}

TEST(NominalCodeCheck, PostingCodesStandForTheirGroup) {
  NominalCodes codes(plain_codes, "nominal_posting");
  nlcode_rec group{};
  std::snprintf(group.key, sizeof group.key, "%-10.10s%4d", "RENT", 1);
  std::strcpy(group.description, "Rent and rates");
  ASSERT_EQ(AWrite(FileHandle(nlcode_file, 2), &group, sizeof group, 1), 0);
  codes.context().posting_lookup = -1;
  EXPECT_EQ(codes.validate("RENT"), 0);
  EXPECT_STREQ(codes.master.description, "Rent and rates");
  EXPECT_STREQ(codes.code, "RENT");
  // A longer code is no posting code, though its first ten characters are one.
  std::snprintf(group.key, sizeof group.key, "%-10.10s%4d", "ABC-123456", 1);
  ASSERT_EQ(AWrite(FileHandle(nlcode_file, 2), &group, sizeof group, 1), 0);
  EXPECT_EQ(codes.validate("ABC-1234567"), 1);
  EXPECT_EQ(codes.validate("ABC-123456  "), 0);  // the group itself, blank-padded
}

const char* const secured_codes = R"(
system NLCODESTR "3-4"
system NLCCSTR ""
system SECURITY "YES"
table cesec.m
row
group_code "G1  NOEN"
enquiry "n"
posting "y"
row
group_code "G1  ENQ"
enquiry "y"
posting "n"
table nlcode.m
table nlmast.m
row
code "ABC-1234"
access_code "NOEN"
row
code "ABC-5678"
access_code "ENQ"
row
code "ABC-9999"
access_code "FULL"
)";

TEST(NominalCodeCheck, TheUsersSecurityIsAskedAfterTheMasterRead) {
  NominalCodes codes(secured_codes, "nominal_security");
  std::strcpy(Get_ugroup(), "G1");
  EXPECT_EQ(codes.validate("ABC1234"), 12);
  EXPECT_EQ(std::string(codes.context().message),
            "User " + std::string(ch_getuser()) + " has no access to nominal code ABC-1234");
  EXPECT_EQ(codes.validate("ABC5678"), 11);
  EXPECT_STREQ(codes.context().message, "You may not post to nominal code ABC-5678");
  EXPECT_EQ(codes.validate("ABC9999"), 0);
}

TEST(NominalCodeCheck, ProjectRuleOfTheMaster) {
  NominalCodes codes((std::string(plain_codes) + "table nlprx.m\n").c_str(), "nominal_project", {"DA0567"});
  nlmast_rec other{};
  nominal_code_key(other.code, "DEF-0001");
  ASSERT_EQ(AWrite(FileHandle(nlmast_file, 2), &other, sizeof other, 1), 0);
  for (auto [code, indicator] : {std::pair{"ABC-1234", 'P'}, std::pair{"DEF-0001", 'D'}}) {
    struct {
      char key[18];
      char indicator[2];
    } extension{};
    nominal_code_key(extension.key, code);
    std::replace(std::begin(extension.key), std::end(extension.key), '\0', ' ');  // key blank-padded to 18
    extension.indicator[0] = indicator;
    ASSERT_EQ(AWrite(FileHandle(nlprx_file, 2), &extension, sizeof extension, 1), 0);
  }
  EXPECT_EQ(codes.validate("ABC1234"), 0);  // no project argument: no project rule
  EXPECT_EQ(codes.validate("ABC1234", ""), 13);
  EXPECT_STREQ(codes.context().message, "Nominal code ABC-1234 needs a project");
  EXPECT_EQ(codes.validate("ABC1234", "PRJ1"), 0);
  EXPECT_EQ(codes.validate("DEF0001", "PRJ1"), 14);
  EXPECT_EQ(codes.validate("DEF0001", " "), 0);
}

// A code table that cannot be read is neither "not on file" nor "no posting
// code": a damaged cost centre, account, master or posting-code row ends the
// run rather than refusing the code as missing or validating a group code
// as a plain master code.
TEST(NominalCodeCheck, AnUnreadableCodeRowEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* fixture;
    const char* table;
    const char* row;
    const char* code;
    bool posting_lookup;
  } cases[] = {
      {centre_codes, "nlcost.m", "CC", "CCNEW", false},
      {centre_codes, "nlacc.m", "NEW", "CCNEW", false},
      {plain_codes, "nlmast.m", "ABC-1234", "ABC1234", false},
      {plain_codes, "nlcode.m", "ABC1234", "ABC1234", true},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          NominalCodes codes(c.fixture, std::string("nominal_unreadable_") + c.table);
          if (c.fixture == centre_codes) {  // on the master: its cost centre and account are read
            nlmast_rec master{};
            nominal_code_key(master.code, "CC-NEW");
            if (AWrite(FileHandle(nlmast_file, 2), &master, sizeof master, 1) != 0) std::exit(3);
          }
          if (std::string(c.table) == "nlcode.m") {
            nlcode_rec group{};
            std::snprintf(group.key, sizeof group.key, "%-10.10s%4d", c.row, 1);
            if (AWrite(FileHandle(nlcode_file, 2), &group, sizeof group, 1) != 0) std::exit(3);
          }
          const std::string condition =
              "WHERE substr(CAST(k1 AS TEXT), 1, " + std::to_string(std::strlen(c.row)) + ") = '" + c.row + "'";
          if (fixture::damage_rows(codes.company().file(std::string("nl/") + c.table), condition) != 1)
            std::exit(3);
          codes.context().posting_lookup = c.posting_lookup ? -1 : 0;
          std::exit(codes.validate(c.code) == 0 ? 0 : 2);
        },
        testing::ExitedWithCode(1), "cannot be read")
        << c.table;
  }
}

}  // namespace
