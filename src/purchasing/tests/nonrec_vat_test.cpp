// The non-recoverable VAT of a purchase amount by its VAT code, and the
// default code of purchasing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/purchasing/coding/nonrec_vat.h"
#include "tools/run_company.h"

namespace {

void write_code(const char* code, double rate, double nonrec_pct) {
  cevat_rec row{};
  cevat_xstruct extension{};
  std::snprintf(row.vat_code, sizeof row.vat_code, "%-3.3s", code);
  row.vat_rate = rate;
  extension.non_recov_rate = nonrec_pct;
  FXSelect(cevat_file, -1);
  ASSERT_EQ(FileWritex(cevat_file, 2, -1, &row, &extension, 0, 0, sizeof extension), 1);
}

TEST(NonRecoverableVat, ShareOfTheVatByTheCodesPercentage) {
  fixture::RunCompany company("system POVATCODE \"V1\"\ntable cevat.m\ntable cevatg.m\n", "po_nonrec_vat",
                              {"DA0370"});
  write_code("V1", 20, 25);
  char code[4] = "V1 ";
  double recoverable = 0;
  EXPECT_DOUBLE_EQ(nonrec_vat_amount(code, 800, &recoverable), 40);
  EXPECT_DOUBLE_EQ(recoverable, 120);
  EXPECT_DOUBLE_EQ(nonrec_vat_share(800, "V1 "), 40);
  // A blank code takes the default code of purchasing.
  char blank[4] = "";
  EXPECT_DOUBLE_EQ(nonrec_vat_amount(blank, 800, nullptr), 40);
  EXPECT_STREQ(blank, "V1 ");
  char missing[4] = "ZZ ";
  EXPECT_DOUBLE_EQ(nonrec_vat_amount(missing, 800, &recoverable), 0);
  EXPECT_DOUBLE_EQ(recoverable, 0);
  EXPECT_DOUBLE_EQ(nonrec_vat_share(800, "ZZ "), 0);
}

TEST(NonRecoverableVat, NoDefaultCodeLeavesTheCodeBlank) {
  fixture::RunCompany company("table cevat.m\n", "po_nonrec_no_default");
  char code[4] = "";
  EXPECT_DOUBLE_EQ(nonrec_vat_amount(code, 800, nullptr), 0);
  EXPECT_STREQ(code, "");
}

}  // namespace
