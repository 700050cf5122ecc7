// Tax registers: code checks and the protocol numbers they give out, in
// document-date order when asked.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/tax/registers/protocol_numbers.h"
#include "src/tax/registers/tax_registers.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Normal registers R01 (last number 0000000099 of 01/01/24) and R02, and a
// "C" register C01 pointing to R01.
std::string registers() {
  const std::string day = std::to_string(datchk("01/01/24"));
  return R"(
table ceregs.m
row
  register "R01"
  description "Sales register"
  type "N"
row
  register "R02"
  description "Purchase register"
  type "N"
row
  register "C01"
  description "Reverse charge"
  type "C"
  normal_reg "R01"
table cevprot.m
row
  register "R01"
  last_number "0000000099"
  last_day )" + day + R"(
row
  register "R02"
  last_number "INV-0199"
  last_day )" + day + R"(
)";
}

cevprot_rec number_row(const fixture::RunCompany& company, const char* code) {
  cevprot_rec row{};
  EXPECT_TRUE(fixture::read_row(company.file("ce/cevprot.m"), code, &row, sizeof row));
  return row;
}

TEST(AdvanceDocNumber, DigitsCarryAndOtherCharactersStay) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {{"0000000099", "0000000100"}, {"9999999999", "0000000000"}, {"A00099", "A00100"},
               {"INV-0199", "INV-0200"},     {"A99", "A00"},               {"00012X", "00013X"}};
  for (const auto& c : cases) {
    char number[11];
    std::strcpy(number, c.before);
    advance_doc_number(number);
    EXPECT_STREQ(number, c.after) << c.before;
  }
}

TEST(TaxRegisterNumbers, NextNumberFollowsTheDocumentDates) {
  fixture::RunCompany company(registers(), "tax-register-numbers");
  char number[11] = "unchanged";
  EXPECT_EQ(tax_register_next_number(number, "R01", "31/12/23", 1), 0);
  EXPECT_STREQ(number, "unchanged");
  EXPECT_STREQ(number_row(company, "R01").last_number, "0000000099");
  // The refused row was unlocked: the next number is taken at once.
  EXPECT_EQ(tax_register_next_number(number, "R01", "02/01/24", 1), 1);
  EXPECT_STREQ(number, "0000000100");
  cevprot_rec row = number_row(company, "R01");
  EXPECT_STREQ(row.last_number, "0000000100");
  EXPECT_EQ(int{row.last_day}, datchk("02/01/24"));
  // A document of the same day is accepted.
  EXPECT_EQ(tax_register_next_number(number, "R01", "02/01/24", 1), 1);
  EXPECT_STREQ(number, "0000000101");
  // Without the date check an earlier document still takes a number.
  EXPECT_EQ(tax_register_next_number(number, "R01", "31/12/23", 0), 1);
  EXPECT_STREQ(number, "0000000102");
  std::strcpy(number, "none");
  EXPECT_EQ(tax_register_next_number(number, "ZZZ", "02/01/24", 1), 1);
  EXPECT_STREQ(number, "none");
}

TEST(TaxRegisterNumbers, PairTakesBothOrNeither) {
  fixture::RunCompany company(registers(), "tax-register-pair");
  char first[11] = "", second[11] = "";
  EXPECT_EQ(tax_register_next_pair(first, second, "R01", "R02", "31/12/23", 1), 0);
  EXPECT_EQ(tax_register_next_pair(first, second, "R01", "ZZZ", "02/01/24", 1), 0);
  EXPECT_STREQ(number_row(company, "R01").last_number, "0000000099");
  ASSERT_EQ(tax_register_next_pair(first, second, "R01", "R02", "02/01/24", 1), 1);
  EXPECT_STREQ(first, "0000000100");
  EXPECT_STREQ(second, "INV-0200  ");
  EXPECT_EQ(int{number_row(company, "R02").last_day}, datchk("02/01/24"));
}

// Refuses every change of the number row of the register (a failed rewrite).
void refuse_number_rewrites(const fixture::RunCompany& company, const char* code) {
  fixture::TableDatabase db(company.file("ce/cevprot.m"));
  ASSERT_TRUE(db.found());
  const std::string sql = std::string("CREATE TRIGGER refused BEFORE UPDATE ON rows WHEN substr(CAST(OLD.k1 AS "
                                      "TEXT), 1, 3) = '") + code + "' BEGIN SELECT RAISE(ABORT, 'refused'); END";
  EXPECT_TRUE(db.run_on_rows(sql.c_str()));
}

// A number row that cannot be rewritten gives no number and is no refusal
// by date (-1); of a pair, the other register keeps its number too, so that
// neither register has a number that no document carries.
TEST(TaxRegisterNumbers, ANumberRowThatCannotBeRewrittenGivesNoNumber) {
  {
    fixture::RunCompany company(registers(), "tax-register-rewrite-refused");
    refuse_number_rewrites(company, "R01");
    char number[11] = "none";
    EXPECT_EQ(tax_register_next_number(number, "R01", "02/01/24", 1), -1);
    EXPECT_STREQ(number, "none");
    EXPECT_STREQ(number_row(company, "R01").last_number, "0000000099");
  }
  for (const char* refused : {"R01", "R02"}) {
    SCOPED_TRACE(refused);
    fixture::RunCompany company(registers(), std::string("tax-register-pair-refused-") + refused);
    refuse_number_rewrites(company, refused);
    char first[11] = "none", second[11] = "none";
    EXPECT_EQ(tax_register_next_pair(first, second, "R01", "R02", "02/01/24", 1), -1);
    EXPECT_STREQ(number_row(company, "R01").last_number, "0000000099");
    EXPECT_STREQ(number_row(company, "R02").last_number, "INV-0199");
    // Nothing stays held: the registers give their numbers once they can.
    fixture::TableDatabase db(company.file("ce/cevprot.m"));
    ASSERT_TRUE(db.found());
    EXPECT_TRUE(db.run_on_rows("DROP TRIGGER refused"));
    EXPECT_EQ(tax_register_next_pair(first, second, "R01", "R02", "02/01/24", 1), 1);
    EXPECT_STREQ(first, "0000000100");
    EXPECT_STREQ(second, "INV-0200  ");
  }
}

// Registers or number rows that cannot be read (their file damaged) are not
// taken for a register that does not exist nor for a refusal: the answer is
// -1 and no number is given; a register without its number row is refused.
TEST(TaxRegisterNumbers, UnreadableRegistersAreToldApart) {
  const struct {
    const char* name;
    const char* damaged;
    bool without_numbers;
    int single, pair;
  } cases[] = {
      {"registers_damaged", "ce/ceregs.m", false, -1, -1},
      {"numbers_damaged", "ce/cevprot.m", false, -1, -1},
      {"numbers_missing", nullptr, true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = registers();
    if (c.without_numbers) text = text.substr(0, text.find("table cevprot.m")) + "table cevprot.m\n";
    fixture::RunCompany company(text, std::string("tax-register-unread-") + c.name);
    if (c.damaged) {
      EXPECT_TRUE(fixture::damage_table(company.file(c.damaged)));
    }
    char number[11] = "none", second[11] = "none";
    EXPECT_EQ(tax_register_read("R01", nullptr), c.damaged && std::string(c.damaged) == "ce/ceregs.m" ? -1 : 1);
    EXPECT_EQ(tax_register_next_number(number, "R01", "02/01/24", 1), c.single);
    EXPECT_EQ(tax_register_next_pair(number, second, "R01", "R02", "02/01/24", 1), c.pair);
    EXPECT_STREQ(number, "none");
    EXPECT_STREQ(second, "none");
  }
}

TEST(TaxRegisters, ChecksNormalRegisterAndDateOrder) {
  fixture::RunCompany company(registers(), "tax-register-checks");
  EXPECT_EQ(tax_register_check("", nullptr, 1, "NCP"), 1);
  EXPECT_EQ(tax_register_check("", nullptr, 0, "NCP"), 0);
  EXPECT_EQ(tax_register_check("C01", nullptr, 0, "NCP"), 1);
  EXPECT_EQ(tax_register_check("C01", nullptr, 0, "N"), 0);
  EXPECT_EQ(tax_register_check("ZZZ", nullptr, 0, ""), 0);
  EXPECT_EQ(tax_register_validate("", ""), -1);
  EXPECT_EQ(tax_register_validate("R01", "N"), -1);
  char normal[4] = "x";
  tax_register_normal("C01", normal);
  EXPECT_STREQ(normal, "R01");
  tax_register_normal("ZZZ", normal);
  EXPECT_STREQ(normal, "");
  char last[9] = "";
  EXPECT_EQ(tax_register_date_ok("R01", "01/01/24", last), 1);
  EXPECT_EQ(tax_register_date_ok("R01", "31/12/23", last), 0);
  EXPECT_STREQ(last, "01/01/24");
  EXPECT_EQ(tax_register_date_ok("ZZZ", "31/12/23", last), 1);
}

TEST(TaxRegisters, ValidateShowsWhyACodeIsRefused) {
  fixture::RunCompany company(registers(), "tax-register-validate", {}, "<ENTER>\n<ENTER>\n");
  EXPECT_EQ(tax_register_validate("C01", "N"), 0);
  EXPECT_EQ(tax_register_validate("ZZZ", ""), 0);
  const std::string screen = company.capture();
  EXPECT_NE(screen.find("C01 is not a normal tax register"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Tax register ZZZ is not on file"), std::string::npos) << screen;
}

// Registers that cannot be read refuse the code as the failure it is, and
// the check leaves the read's status for its caller.
TEST(TaxRegisters, UnreadableRegistersAreNoMissingOnes) {
  fixture::RunCompany company(registers(), "tax-register-unreadable", {}, "<ENTER>\n");
  FileCloseAll();
  ASSERT_TRUE(fixture::damage_rows(company.file("ce/ceregs.m")) >= 1);
  EXPECT_EQ(tax_register_check("C01", nullptr, 0, "NCP"), 0);
  EXPECT_EQ(*Geterrcode(), dbstatus::damaged);
  EXPECT_EQ(tax_register_validate("C01", ""), 0);
  const std::string screen = company.capture();
  EXPECT_NE(screen.find("Tax register C01 cannot be read (status -9)"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("not on file"), std::string::npos) << screen;
}

// The look-up of normal registers offers only type "N"; F9 copies the
// chosen code back, F1 leaves the code as it was.
TEST(TaxRegisters, BrowseOfNormalRegistersCopiesTheChoice) {
  fixture::RunCompany company(registers(), "tax-register-browse", {}, "<DOWN>\n<F9>\n<F1>\n");
  char code[4] = "";
  ASSERT_EQ(tax_register_browse(code, "N"), 1);
  EXPECT_STREQ(code, "R02");
  EXPECT_EQ(*Getfnkey(), 0);
  char other[4] = "";
  EXPECT_EQ(tax_register_browse(other, ""), 0);
  EXPECT_STREQ(other, "");
  const std::string screen = company.capture();
  const std::size_t second = screen.find("Reg Description                    T Nor");
  ASSERT_NE(second, std::string::npos) << screen;
  // The "C" register shows only in the second look-up, with its normal register.
  EXPECT_EQ(screen.find("Reverse charge"), screen.find("C01 Reverse charge                 C R01", second) + 4)
      << screen;
}

}  // namespace
