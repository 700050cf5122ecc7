// Letter charges: the lines of a charge on a letter amount, their sums per
// payment type in the work table, and the charges as lines of the order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/run/paths.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cheques/letters/letter_charges.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Charge C1: a fixed 5.00 with a tax code of rate 0, then 2 % of the letter
// and the charges before it, taxed at 20 %. Charge C2: 1 % with a tax code
// that is not on file, then a fixed 3.00.
constexpr const char* company = R"(
system CMFILESDD "cm/"
system WORKDD "work/"
table cmcharge.m
row
charge_code "C1"
24 "Fixed fee"
234 "FEES"
404 "V"
424 5.0
524 "Z"
45 "Bank charge"
251 "BANK"
406 "P"
432 2.0
506 "x"
528 "S"
row
charge_code "C2"
24 "Percent"
234 "FEES"
404 "P"
424 1.0
506 "n"
524 "Q"
45 "Fixed"
251 "FEES"
406 "v"
432 3.0
528 "Z"
table cevat.m
row
vat_code "Z"
vat_rate 0.0
row
vat_code "S"
vat_rate 20.0
nominal_account "VATOUT"
table nlmast.m
row
code "VATOUT"
description "Output tax"
table opdet.m
)";

paytype_rec type_of(const char* code, const char* charge) {
  paytype_rec type{};
  std::snprintf(type.code, sizeof type.code, "%s", code);
  std::snprintf(type.charge_code, sizeof type.charge_code, "%s", charge);
  return type;
}

// The entries of the work row of a payment type: kind, nominal, amount.
std::vector<std::string> entries_of(int work_handle, const char* type) {
  char key[121];
  std::snprintf(key, sizeof key, "%-4.4s", type);
  charge_work_rec row{};
  std::vector<std::string> found;
  if (ARead(work_handle, readmode::exact, key, 1, lockflag::none, &row, sizeof row) != dbstatus::ok) return found;
  for (int i = 0; i < charge_entries && row.nominal[i][0] && row.amount[i] > 0; ++i) {
    char text[80];
    std::snprintf(text, sizeof text, "%s %.6s %.2f %s", row.kind[i], row.nominal[i], row.amount[i],
                  row.description[i]);
    found.push_back(text);
  }
  return found;
}

class LetterCharges : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(run.file("work"));
    charge_work_create(&work);
  }
  void TearDown() override { charge_work_drop(&work); }
  fixture::RunCompany run{company, "letter_charges", {"DA0417"}};
  charge_work_table work;
};

}  // namespace

TEST_F(LetterCharges, FixedThenPercentageOfLetterAndChargesWithTax) {
  double charges = 0;
  apply_letter_charges(100.00, type_of("LT1", "C1"), work.handle, 2, &charges, nullptr, "");
  EXPECT_DOUBLE_EQ(charges, 5.00 + 2.10 + 0.42);
  EXPECT_EQ(entries_of(work.handle, "LT1"),
            (std::vector<std::string>{"G FEES 5.00 Fixed fee", "G BANK 2.10 Bank charge", "V VATOUT 0.42 Output tax"}));
  // A second letter of the type adds into the same entries.
  charges = 0;
  apply_letter_charges(200.00, type_of("LT1", "C1"), work.handle, 2, &charges, nullptr, "");
  EXPECT_DOUBLE_EQ(charges, 5.00 + 4.10 + 0.82);
  EXPECT_EQ(entries_of(work.handle, "LT1"),
            (std::vector<std::string>{"G FEES 10.00 Fixed fee", "G BANK 6.20 Bank charge", "V VATOUT 1.24 Output tax"}));
}

TEST_F(LetterCharges, MissingTaxCodeLeavesNoEmptyEntryBeforeLaterCharges) {
  double charges = 0;
  apply_letter_charges(100.00, type_of("LT2", "C2"), work.handle, 2, &charges, nullptr, "");
  EXPECT_DOUBLE_EQ(charges, 4.00);
  EXPECT_EQ(entries_of(work.handle, "LT2"),
            (std::vector<std::string>{"G FEES 1.00 Percent", "G FEES 3.00 Fixed"}));
}

TEST_F(LetterCharges, MissingChargeChargesNothing) {
  run.script("<ENTER>\n<ENTER>\n<ENTER>\n");
  double charges = 0;
  apply_letter_charges(100.00, type_of("LT3", "C9"), work.handle, 2, &charges, nullptr, "");
  EXPECT_DOUBLE_EQ(charges, 0);
  EXPECT_TRUE(entries_of(work.handle, "LT3").empty());
  EXPECT_NE(run.capture().find("Letter charge C9 is not on file"), std::string::npos);

  // Inside the document's transaction it is told once the transaction ends.
  ASSERT_GE(dbi_beginx(), 0);
  apply_letter_charges(100.00, type_of("LT3", "C8"), work.handle, 2, &charges, nullptr, "");
  const std::string inside = run.capture();
  dbi_abortx();
  EXPECT_EQ(inside.find("Letter charge C8 is not on file"), std::string::npos) << inside;
  EXPECT_NE(run.capture().find("Letter charge C8 is not on file"), std::string::npos) << run.capture();
}

// A charge or tax table that cannot be read (rows shorter than its rows)
// fails the letter's transaction, naming the table: a letter charged
// without its charge or its tax must not be kept.
TEST_F(LetterCharges, UnreadableChargeOrTaxTableFailsTheLetter) {
  for (const auto& [directory, table] : {std::pair{"CEFILESDD", "cevat.m"}, std::pair{"CMFILESDD", "cmcharge.m"}}) {
    SCOPED_TRACE(table);
    char path[512];
    evalpath(path, SysKeyValue(directory, "10"), table);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_GE(dbi_create(path, 0, 20, -1, 1, 0, 3, 0, 0), 0);
    ASSERT_GE(dbi_beginx(), 0);
    double charges = 0;
    apply_letter_charges(100.00, type_of("LT1", "C1"), work.handle, 2, &charges, nullptr, "");
    ASSERT_NE(dbi_failedx(), nullptr);
    EXPECT_NE(std::string(dbi_failedx()).find(table), std::string::npos) << dbi_failedx();
    EXPECT_LT(dbi_commitx(), 0);
  }
}

TEST_F(LetterCharges, ChargesBecomeServiceLinesAfterTheOrdersLastLine) {
  double charges = 0;
  apply_letter_charges(100.00, type_of("LT1", "C1"), work.handle, 2, &charges, nullptr, "");
  const int lines = dbi_open(run.file("op/opdet.m").c_str(), 1, 0, 0);
  ASSERT_GE(lines, 0);
  opdet_rec line{};
  std::memcpy(line.order_no, "ORD1      ", 10);
  std::memcpy(line.lineno, "   1", 4);
  ASSERT_EQ(AWrite(lines, &line, sizeof line, 0), dbstatus::ok);

  add_charge_order_lines(work.handle, "ORD2", lines, 2);  // no lines: no charge lines
  add_charge_order_lines(work.handle, "ORD1", lines, 2);
  EXPECT_EQ(dbi_nrecords(lines), 3);
  opdet_rec fee{}, bank{};
  char key[121] = "ORD1         2";
  ASSERT_EQ(ARead(lines, readmode::exact, key, 1, lockflag::none, &fee, sizeof fee), dbstatus::ok);
  EXPECT_STREQ(fee.line_type, "S");
  EXPECT_STREQ(fee.product, "Fixed fee           ");  // key texts are stored blank-padded
  EXPECT_STREQ(fee.nl_sales_ac, "FEES");
  EXPECT_STREQ(fee.order_line_status, "D");
  EXPECT_STREQ(fee.vat_ind, "N");
  EXPECT_DOUBLE_EQ(fee.value, 5.00);
  EXPECT_DOUBLE_EQ(fee.qty_despatched, 1.0);
  EXPECT_DOUBLE_EQ(fee.vat_amount, 0);
  std::snprintf(key, sizeof key, "ORD1         3");
  ASSERT_EQ(ARead(lines, readmode::exact, key, 1, lockflag::none, &bank, sizeof bank), dbstatus::ok);
  EXPECT_STREQ(bank.vat_ind, "Y");
  EXPECT_DOUBLE_EQ(bank.vat_amount, 0.42);
  EXPECT_DOUBLE_EQ(bank.vat_rate, 20.0);
  EXPECT_DOUBLE_EQ(bank.list_price, 2.52);
  EXPECT_DOUBLE_EQ(bank.net_price, 2.52);
  EXPECT_STREQ(bank.vat_code, "S");
  dbi_close(lines, 0);
}

// Charges of the work table that cannot be read are not taken for the end
// of the charges: the order would be invoiced short of them.
TEST_F(LetterCharges, UnreadableChargesFailTheOrdersCharges) {
  double charges = 0;
  apply_letter_charges(100.00, type_of("LT1", "C1"), work.handle, 2, &charges, nullptr, "");
  apply_letter_charges(100.00, type_of("LT2", "C1"), work.handle, 2, &charges, nullptr, "");
  ASSERT_EQ(fixture::damage_rows(work.path, "WHERE k1 = CAST('LT2 ' AS BLOB)"), 1);
  const int lines = dbi_open(run.file("op/opdet.m").c_str(), 1, 0, 0);
  ASSERT_GE(lines, 0);
  opdet_rec line{};
  std::memcpy(line.order_no, "ORD1      ", 10);
  std::memcpy(line.lineno, "   1", 4);
  ASSERT_EQ(AWrite(lines, &line, sizeof line, 0), dbstatus::ok);
  ASSERT_GE(dbi_beginx(), 0);
  add_charge_order_lines(work.handle, "ORD1", lines, 2);
  EXPECT_NE(dbi_failedx(), nullptr);
  EXPECT_LT(dbi_commitx(), 0);
  EXPECT_EQ(dbi_nrecords(lines), 1);
  dbi_close(lines, 0);
}
