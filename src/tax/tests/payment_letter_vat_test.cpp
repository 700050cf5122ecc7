// The deferred VAT of a purchase document spread over its payment letters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "src/tax/registers/payment_letter_vat.h"
#include "src/tax/registers/vat_register_document.h"
#include "src/tax/registers/vat_register_ext_rows.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Letters of 300 and 700 of SUPP1 for the document PINV9.
constexpr const char* letters_company = R"(
system CMFILESDD "cm/"
system PLLASTVPI "000001"
table cevat.m
row
  vat_code "V20"
  vat_rate 20.0
table cevatreg.m
table cecpvat.m
table cmpllet.m
row
  letter_number "L00002"
  supplier "SUPP1"
  reference "PINV9"
  amount 700.0
row
  letter_number "L00001"
  supplier "SUPP1"
  reference "PINV9"
  amount 300.0
row
  letter_number "L00003"
  supplier "SUPP1"
  reference "OTHER"
  amount 50.0
)";

// Registers PINV9 of SUPP1: net 100 and VAT 20.01 under V20.
void register_document() {
  vat_register_txn txn{};
  std::strcpy(txn.year, "24");
  std::strcpy(txn.period, "03");
  std::strcpy(txn.source, "PL");
  std::strcpy(txn.trantype, "INV");
  std::strcpy(txn.tranno, "PINV9");
  std::strcpy(txn.corscode, "SUPP1");
  std::strcpy(txn.trandate_s, "01/03/24");
  std::strcpy(txn.vatcode, "V20");
  txn.defer = 'Y';
  txn.vattype = 'N';
  VatRegisterStart(&txn, 0);
  txn.nettran = txn.netbase = 100;
  VatRegisterAdd(&txn, "5000", "");
  txn.nettran = txn.netbase = 0;
  txn.vattran = txn.vatbase = 20.01;
  VatRegisterAdd(&txn, "2200", "");
}

TEST(PaymentLetterVat, SumsAreSpreadOverTheLettersAndAddUp) {
  fixture::RunCompany company(letters_company, "payment-letter-vat");
  register_document();
  ASSERT_EQ(cash_vat_split("SUPP1", "PINV9", 2, 2), -1);
  const auto rows = fixture::rows_of<cecpvat_rec>(company.file("ce/cecpvat.m"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(std::string(rows[0].document_ref, 15), "CPL00001  V20PL");
  EXPECT_STREQ(rows[0].invoice_ref, "PINV9");
  EXPECT_STREQ(rows[0].trantype, "INV");
  EXPECT_DOUBLE_EQ(rows[0].net_tran, 30);
  EXPECT_DOUBLE_EQ(rows[0].vat_first_tran, 6.00);
  EXPECT_DOUBLE_EQ(rows[0].vat_left_base, 6.00);
  EXPECT_DOUBLE_EQ(rows[1].net_base, 70);
  EXPECT_DOUBLE_EQ(rows[1].vat_first_tran, 14.01);  // the last letter takes what is left
  EXPECT_EQ(fixture::rows_of<cevatreg_rec>(company.file("ce/cevatreg.m")).size(), 1u);
}

// A letter that cannot be read leaves the split undone: the letters read
// before it do not share out the whole document, and the document's
// register rows are not written without them.
TEST(PaymentLetterVat, ALetterThatCannotBeReadWritesNothing) {
  fixture::RunCompany company(letters_company, "payment-letter-vat-unread");
  // L00002 is read first; L00001 after it cannot be read.
  ASSERT_EQ(fixture::damage_rows(company.file("cm/cmpllet.m"), "WHERE k1 = CAST('L00001' AS BLOB)"), 1);
  register_document();
  EXPECT_EQ(cash_vat_split("SUPP1", "PINV9", 2, 2), 0);
  EXPECT_TRUE(fixture::rows_of<cecpvat_rec>(company.file("ce/cecpvat.m")).empty());
  EXPECT_TRUE(fixture::rows_of<cevatreg_rec>(company.file("ce/cevatreg.m")).empty());
}

}  // namespace
