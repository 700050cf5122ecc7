// The extended VAT register (DA0370): register pairs and their order,
// deferred rows of VAT on payment, and reversals with first-registered VAT.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "src/datafile/access/file_open.h"
#include "src/salesledger/tables/slinv_table.h"
#include "src/tax/registers/vat_register_invoice.h"
#include "src/tax/registers/vat_register_txn.h"
#include "tools/child_exit.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Invoice INV001 (goods 100 and VAT 20 at V20) in register R01, VAT on
// payment; the "C" register C01 points to R01.
constexpr const char* extended_company = R"(
system SLLASTVPI "000200"
table ceregs.m
row
  register "R01"
  type "N"
row
  register "C01"
  type "C"
  normal_reg "R01"
table cevat.m
row
  vat_code "V20"
  vat_rate 20.0
table cevatrg.m
table cevatrgi.m
table slinv.m
row
  batch "B0S001"
  customer "CUST01"
  invoice "INV001"
  row_number "000001"
  invoice_date "03/01/24"
  currency "EUR"
  rate 1.25
  foreign_amount 120.0
  nominal_code "4000"
  160 "2200"
  1145 "G"
  1147 "V"
  vat_code "V20"
  1169 "V20"
  foreign_value 100.0
  910 20.0
  value 80.0
  990 16.0
table slinvg.m
row
  base_key "B0S001CUST01  INV001    000001"
  vat_register "R01"
  vat_type "P"
)";

void extended_run() {
  fixture::RunCompany company(extended_company, "vat-register-extended", {"DA0370"});
  ASSERT_EQ(VatRegisterPostInvoice("B0S001CUST01  INV001", "24", "01", 0, FileHandle(slinv_file, 1), 1,
                                   "0000000005", ""),
            -1);
  auto rows = fixture::rows_of<cevatrg_rec>(company.file("ce/cevatrg.m"));
  ASSERT_EQ(rows.size(), 1u);
  const cevatrg_rec& row = rows[0];
  EXPECT_EQ(std::string(row.trantype, 3), "INV");
  // An invoice of positive VAT stores its pair swapped: R01 (whose normal
  // register is blank) and its number come second.
  EXPECT_EQ(std::string(row.register_code, 13), std::string(13, ' '));
  EXPECT_EQ(std::string(row.second_register), "R01");
  EXPECT_EQ(std::string(row.second_protno), "0000000005");
  EXPECT_EQ(row.pair_flag[0], 'N');
  EXPECT_EQ(row.defer, 'Y');
  EXPECT_DOUBLE_EQ(row.nettran, 100);
  EXPECT_DOUBLE_EQ(row.vattran, 20);
  EXPECT_DOUBLE_EQ(row.vatbase, 16);
  EXPECT_DOUBLE_EQ(row.vattran_first, 20);
  EXPECT_DOUBLE_EQ(row.vatbase_first, 16);
  EXPECT_DOUBLE_EQ(row.exchange_rate, 1.25);
  EXPECT_DOUBLE_EQ(row.nonrec, 0);
  EXPECT_EQ(std::string(row.key4, 20), "2401        SLINVINV");

  // A reversal of the first generation copies it with changed sign.
  vat_register_txn txn{};
  vat_register_txn back{};
  VatRegisterFromExtRow(&back, &row, nullptr);
  EXPECT_STREQ(back.second_register, "R01");
  EXPECT_STREQ(back.own_year, "24");
  txn = back;
  std::strcpy(txn.trantype, "IN0");
  ASSERT_EQ(VatRegisterWrite(&txn), -1);
  std::strcpy(txn.trantype, "RI0");
  ASSERT_EQ(VatRegisterWrite(&txn), -1);
  rows = fixture::rows_of<cevatrg_rec>(company.file("ce/cevatrg.m"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(std::string(rows[2].trantype, 3), "RI1");
  EXPECT_DOUBLE_EQ(rows[2].vattran_first, -20);
  EXPECT_DOUBLE_EQ(rows[2].nettran, -100);
  EXPECT_DOUBLE_EQ(rows[2].exchange_rate, 1.25);
  fixture::exit_child(testing::Test::HasFailure() ? 1 : 0);
}

// Which extension tables a table has is held for the run: a process of its own.
TEST(VatRegisterExtended, InvoiceRowsCarryTheirRegisterPair) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(extended_run(), testing::ExitedWithCode(0), "");
}

// Registers that cannot be read give the invoice no normal register: its
// rows are not written with an empty pair, and the posting says it failed.
void unreadable_registers_run() {
  fixture::RunCompany company(extended_company, "vat-register-extended-unread", {"DA0370"});
  ASSERT_TRUE(fixture::damage_table(company.file("ce/ceregs.m")));
  EXPECT_EQ(VatRegisterPostInvoice("B0S001CUST01  INV001", "24", "01", 0, FileHandle(slinv_file, 1), 1,
                                   "0000000005", ""),
            0);
  EXPECT_TRUE(fixture::rows_of<cevatrg_rec>(company.file("ce/cevatrg.m")).empty());
  fixture::exit_child(testing::Test::HasFailure() ? 1 : 0);
}

TEST(VatRegisterExtended, UnreadableRegistersPostNoRows) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(unreadable_registers_run(), testing::ExitedWithCode(0), "");
}

// The company above with V20 substituted by V00, a code kept for the
// purchase ledger.
std::string substituted_company() {
  std::string text = extended_company;
  const std::string code = "  vat_code \"V20\"\n  vat_rate 20.0\n";
  text.replace(text.find(code), code.size(), code + "  replacement_code \"V00\"\nrow\n  vat_code \"V00\"\n");
  return text + "table cevatg.m\nrow\n  base_key \"V20\"\n  ledger \"P\"\n";
}

// Only an invoice of the extended register limits the substitute to codes
// of the sales ledger: an invoice posted without it registers its goods
// again under the substitute whatever the code's ledger.
void substitute_without_invoice_flag_run() {
  fixture::RunCompany company(substituted_company(), "vat-register-extended-substitute", {"DA0370"});
  ASSERT_EQ(VatRegisterPostInvoice("B0S001CUST01  INV001", "24", "01", 0, FileHandle(slinv_file, 1), 0,
                                   "0000000005", ""),
            -1);
  const auto rows = fixture::rows_of<cevatrg_rec>(company.file("ce/cevatrg.m"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::string(rows[0].vatcode, 3), "V00");
  EXPECT_DOUBLE_EQ(rows[0].nettran, 100);
  EXPECT_DOUBLE_EQ(rows[0].netbase, 80);
  EXPECT_DOUBLE_EQ(rows[0].vattran, 0);
  EXPECT_EQ(std::string(rows[1].vatcode, 3), "V20");
  EXPECT_DOUBLE_EQ(rows[1].nettran, 100);
  EXPECT_DOUBLE_EQ(rows[1].vattran, 20);
  fixture::exit_child(testing::Test::HasFailure() ? 1 : 0);
}

TEST(VatRegisterExtended, SubstituteOfAnyLedgerWithoutTheInvoiceFlag) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(substitute_without_invoice_flag_run(), testing::ExitedWithCode(0), "");
}

TEST(VatRegisterExtended, PairOrderFollowsTheSignOfTheVat) {
  const struct {
    const char* type;
    double vat;
    char flag;
    const char* first;
  } cases[] = {{"INV", -5, 'C', "R01"}, {"COP", -5, 'C', "R01"}, {"INV", 5, 'N', "C01"},
               {"CRN", 5, 'C', "R01"},  {"CRN", -5, 'N', "C01"}};
  for (const auto& c : cases) {
    vat_register_txn txn{};
    std::strcpy(txn.trantype, c.type);
    txn.vattran = c.vat;
    VatPairOrder(&txn, "R01", "C01", "0000000001", "0000000002");
    EXPECT_EQ(txn.pair_flag, c.flag) << c.type << c.vat;
    EXPECT_STREQ(txn.register_code, c.first) << c.type << c.vat;
    EXPECT_STREQ(txn.reg_protno, c.flag == 'C' ? "0000000001" : "0000000002");
  }
}

}  // namespace
