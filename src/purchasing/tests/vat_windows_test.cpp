// The windows of a purchase line's coding run from keystroke scripts: the
// VAT postings of each coding row and the non-recoverable VAT of the rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/purchasing/coding/vat_windows.h"
#include "src/purchasing/tests/purchase_vat_codes.h"
#include "tools/run_company.h"

namespace {

// Rows 4000 (600.00), a blank row, 5000 (200.00) and a trailing blank row.
struct Rows {
  po_nl_row row[4]{};
  Rows() {
    for (int i = 0; i < 3; ++i) {
      row[i].next = &row[i + 1];
      row[i + 1].previous = &row[i];
    }
    std::snprintf(row[0].nominal_code, sizeof row[0].nominal_code, "4000");
    row[0].value = 600;
    std::snprintf(row[2].nominal_code, sizeof row[2].nominal_code, "5000");
    row[2].value = 200;
  }
};

constexpr const char* vat_tables = "system POVATCODE \"V1\"\ntable cevat.m\ntable cevatg.m\ntable cevatrx.m\n";

TEST(VatWindows, ThePostingsOfEachCodedRow) {
  fixture::RunCompany company(vat_tables, "po_vat_glcodes", {"DA0370", "DA0361"},
                              "<F6>\n<F6>\n<ENTER>\n<F7>\n<F7>\n<ENTER>\n<F1>\n");
  write_purchase_vat_code("V1", 20, 25, "2200", "5100", "2210");  // a quarter of 20 % not recoverable
  Rows rows;
  char code[4] = "";
  po_vat_glcodes_window(code, rows.row, 2, "OPO00000001   1        ", 2);
  EXPECT_STREQ(code, "V1 ");
  const std::string capture = company.capture();
  // 4000: goods 600.00 + 30.00 not recoverable, VAT 90.00, debit 30.00.
  for (const char* text : {"4000", "630.00", "90.00", "2200", "5100", "2210", "-30.00", "5000", "210.00", "-10.00",
                           "This is the last nominal code", "This is the first nominal code"})
    EXPECT_NE(capture.find(text), std::string::npos) << text << "\n" << capture;
}

TEST(VatWindows, NonRecoverableVatShownAndEntered) {
  fixture::RunCompany company(vat_tables, "po_nonrec_window", {"DA0370", "DA0361"}, "<F1>\n<CLEAR>12.5<F9>\n");
  Rows rows;
  rows.row[0].nonrec_vat = 30;
  po_nonrec_apportion_window(rows.row, "OPO00000001   1        ", 2);
  EXPECT_NE(company.capture().find("30.00"), std::string::npos) << company.capture();
  EXPECT_DOUBLE_EQ(rows.row[0].nonrec_vat, 30);
  // An invoice line's amounts are entered; F9 keeps them.
  po_nonrec_apportion_window(rows.row, "IINV1              1   ", 2);
  EXPECT_DOUBLE_EQ(rows.row[0].nonrec_vat, 12.5);
}

}  // namespace
