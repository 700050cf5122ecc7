// The non-recoverable VAT of a purchase amount by its VAT code, the default
// code of purchasing, the VAT code of a document line, and the shares of
// the coding rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/purchasing/coding/coding_row_nodes.h"
#include "src/purchasing/coding/document_vat_code.h"
#include "src/purchasing/coding/nonrec_vat.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/tests/purchase_vat_codes.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// The expected figures trace back to one code of rate 20: 800 carries 160 of VAT, and 25 percent
// of that cannot be recovered. nonrec_vat_amount also hands back the recoverable part and may fill
// in the code, while nonrec_vat_share returns just the non-recoverable part, so the two must agree
// on 40.
TEST(NonRecoverableVat, ShareOfTheVatByTheCodesPercentage) {
  fixture::RunCompany company("system POVATCODE \"V1\"\ntable cevat.m\ntable cevatg.m\n", "po_nonrec_vat",
                              {"DA0370"});
  write_purchase_vat_code("V1", 20, 25);
  char code[4] = "V1 ";
  double recoverable = 0;
  // 25% of 160 is 40; the remaining 120 goes out through the pointer.
  EXPECT_DOUBLE_EQ(nonrec_vat_amount(code, 800, &recoverable), 40);
  EXPECT_DOUBLE_EQ(recoverable, 120);
  EXPECT_DOUBLE_EQ(nonrec_vat_share(800, "V1 "), 40);
  // A blank code takes the default code of purchasing.
  char blank[4] = "";
  // The code buffer is written as well as read, so it needs room for three characters and a
  // terminator. A null pointer for the recoverable part is accepted.
  EXPECT_DOUBLE_EQ(nonrec_vat_amount(blank, 800, nullptr), 40);
  EXPECT_STREQ(blank, "V1 ");
  char missing[4] = "ZZ ";
  // recoverable still holds 120 from the call above, so the 0 below shows that an unknown code
  // clears it rather than leaving a stale amount.
  EXPECT_DOUBLE_EQ(nonrec_vat_amount(missing, 800, &recoverable), 0);
  EXPECT_DOUBLE_EQ(recoverable, 0);
  EXPECT_DOUBLE_EQ(nonrec_vat_share(800, "ZZ "), 0);
}

// Without a POVATCODE record there is nothing to put in the blank code: the amount is 0 and the
// caller's buffer stays empty.
TEST(NonRecoverableVat, NoDefaultCodeLeavesTheCodeBlank) {
  fixture::RunCompany company("table cevat.m\n", "po_nonrec_no_default");
  char code[4] = "";
  EXPECT_DOUBLE_EQ(nonrec_vat_amount(code, 800, nullptr), 0);
  EXPECT_STREQ(code, "");
}

// The key holds a type letter, ten characters of order number and four of line number.
// po_document_vat_code reads the order line by it, then the line's VAT code, and falls back to
// POVATCODE when either is not on file.
TEST(NonRecoverableVat, TheVatCodeOfADocumentLine) {
  fixture::RunCompany company(
      "system POFILESDD \"po/\"\nsystem POVATCODE \"DEF\"\nsystem POINCPRICE \"YES\"\ntable cevat.m\n"
      "table cevatg.m\ntable cevati.m\ntable podet.m\n",
      "po_document_vat", {"DA0940"});
  cevat_rec vat{};
  cevat_xstruct extension{};
  std::snprintf(vat.vat_code, sizeof vat.vat_code, "V1 ");
  vat.vat_rate = 20;
  // The inclusive flag belongs to the extension, not to the VAT record, so both are written in one
  // call.
  std::snprintf(extension.inclusive, sizeof extension.inclusive, "y");
  FXSelect(cevat_file, -1);
  ASSERT_EQ(FileWritex(cevat_file, 2, -1, &vat, &extension, 0, 0, sizeof extension), 1);
  for (const char* code : {"V1 ", "ZZ "}) {
    podet_rec line{};
    // One format fills the order number and the line number behind it, giving "PO1" padded to ten
    // and then "   1". The keys in the cases must match this padding.
    std::snprintf(line.order_no, 15, "PO%-8d%4d", code[0] == 'V' ? 1 : 2, 1);
    std::snprintf(line.vat_code, sizeof line.vat_code, "%s", code);
    ASSERT_TRUE(FileWrite(podet_file, 2, &line, 0));
  }
  const struct {
    const char* key;
    const char* code;
    const char* inclusive;
  } cases[] = {{"OPO1          1        ", "V1 ", "y"},  // the code's own flag
               {"OPO2          1        ", "DEF", "y"},  // not on file: the default
               {"OPO3          1        ", "DEF", "y"},  // no such line
               {"X                      ", "DEF", "y"}};
  // DEF has no row in cevat.m, so the "y" of the default cases is no code's own flag; the
  // POINCPRICE "YES" of the setup supplies it.
  for (const auto& c : cases) {
    char code[4] = "", inclusive[2] = "";
    po_document_vat_code(c.key, code, inclusive);
    EXPECT_STREQ(code, c.code) << c.key;
    EXPECT_STREQ(inclusive, c.inclusive) << c.key;
  }
}

// A line or VAT code table that fails is not a line without a code: the run
// ends, rather than give the line the default code.
TEST(NonRecoverableVat, AnUnreadableLineOrCodeEndsTheRun) {
  // Each table is damaged in a company of its own, so the ending can be put down to that table
  // alone.
  for (const char* damaged : {"po/podet.m", "ce/cevat.m"}) {
    fixture::RunCompany company(
        "system POFILESDD \"po/\"\nsystem POVATCODE \"DEF\"\ntable cevat.m\ntable cevatg.m\ntable podet.m\n",
        "po_document_vat_unreadable", {"DA0940"}, "<ENTER>\n");
    cevat_rec vat{};
    cevat_xstruct extension{};
    std::snprintf(vat.vat_code, sizeof vat.vat_code, "V1 ");
    FXSelect(cevat_file, -1);
    ASSERT_EQ(FileWritex(cevat_file, 2, -1, &vat, &extension, 0, 0, sizeof extension), 1);
    podet_rec line{};
    std::snprintf(line.order_no, 15, "PO%-8d%4d", 1, 1);
    std::snprintf(line.vat_code, sizeof line.vat_code, "V1 ");
    ASSERT_TRUE(FileWrite(podet_file, 2, &line, 0));
    // The rows are written and the tables closed before the damage, so the call below has to open
    // and read the damaged file itself.
    FileCloseAll();
    ASSERT_EQ(fixture::damage_rows(company.file(damaged)), 1) << damaged;
    // The block runs in a child process. It reaches exit(0) if the lookup returns, so status 1
    // shows that the lookup itself ended the run.
    EXPECT_EXIT(
        {
          char code[4] = "";
          char inclusive[2] = "";
          po_document_vat_code("OPO1          1        ", code, inclusive);
          std::exit(0);
        },
        testing::ExitedWithCode(1), "")
        << damaged;
  }
}

TEST(NonRecoverableVat, SharesOfTheCodingRows) {
  fixture::RunCompany company("table cevat.m\ntable cevatg.m\n", "po_nonrec_rows", {"DA0370"});
  write_purchase_vat_code("V1", 20, 25);  // 800 carries 40 non-recoverable
  po_nl_row rows[4]{};
  // The rows are chained through next, and the last one ends the chain with the null left by the
  // zeroed array. The sum below follows this chain and takes no row count.
  for (int i = 0; i < 3; ++i) rows[i].next = &rows[i + 1];
  std::snprintf(rows[0].nominal_code, sizeof rows[0].nominal_code, "4000");
  std::snprintf(rows[1].nominal_code, sizeof rows[1].nominal_code, "5000");
  std::snprintf(rows[3].nominal_code, sizeof rows[3].nominal_code, "6000");  // after a blank row
  rows[0].value = 600;
  rows[1].value = 200;
  char code[4] = "V1 ";
  po_nl_rows_nonrec(po_nl_by_value, 800, code, rows, 4, 2, 'O');
  // By value, 600 of the 800 takes 30 of the 40 and 200 takes 10.
  EXPECT_DOUBLE_EQ(rows[0].nonrec_vat, 30);
  EXPECT_DOUBLE_EQ(rows[1].nonrec_vat, 10);
  EXPECT_DOUBLE_EQ(po_nl_rows_nonrec_sum(rows), 40);  // stops at the blank row
  rows[0].value = 33.333;
  rows[1].value = 66.667;
  po_nl_rows_nonrec(po_nl_by_percent, 800, code, rows, 2, 2, 'R');
  // By percentage, 33.333% of 40 is 13.3332 and 66.667% is 26.6668; rounded to two decimals they
  // still add up to 40.
  EXPECT_DOUBLE_EQ(rows[0].nonrec_vat, 13.33);
  EXPECT_DOUBLE_EQ(rows[1].nonrec_vat, 26.67);
  rows[0].nonrec_vat = 7.126;  // an invoice's rows keep their own amounts
  po_nl_rows_nonrec(po_nl_by_value, 0, code, rows, 2, 2, 'I');
  // With 'I' the line value of 0 does not clear the row; 7.126 is just rounded to the two decimals
  // passed.
  EXPECT_DOUBLE_EQ(rows[0].nonrec_vat, 7.13);
  po_nl_rows_nonrec(po_nl_by_value, 0, code, rows, 2, 2, 'O');
  EXPECT_DOUBLE_EQ(rows[0].nonrec_vat, 0);  // a line value of 0
}

}  // namespace
