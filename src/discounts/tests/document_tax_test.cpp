// The tax routines of documents: the VAT analysis table, a line's prices
// with and without tax, and the despatched value of an order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/discounts/tax/line_tax_forms.h"
#include "src/discounts/tax/order_vat_checks.h"
#include "src/discounts/tax/vat_analysis.h"
#include "tools/pricing_fixture.h"
#include "tools/run_company.h"

// An eleventh code finds no place: its amounts go to no other code's
// entry, and the document fails.
TEST(DocumentTax, TheVatAnalysisSumsByCodeAndAFullTableFailsTheDocument) {
  pricing_fixture::Company company("vat_analysis");
  company.build();
  vat_analysis_entry table[vat_analysis_entries] = {};
  for (vat_analysis_entry& entry : table) std::strcpy(entry.code, "}");
  ASSERT_GE(dbi_beginx(), 0);
  for (int i = 0; i < 10; ++i) {
    char code[4];
    std::snprintf(code, sizeof code, "V%02d", i);
    vat_analysis_add(code, i, 100, 10, table, 1);
  }
  vat_analysis_add("V03", 3, 50, 5, table, 0);  // a known code adds to its own entry
  EXPECT_EQ(dbi_failedx(), nullptr);
  vat_analysis_add("V10", 10, 100, 10, table, 1);
  ASSERT_NE(dbi_failedx(), nullptr);
  EXPECT_NE(std::string(dbi_failedx()).find("V10"), std::string::npos) << dbi_failedx();
  EXPECT_LT(dbi_commitx(), 0);
  EXPECT_STREQ(table[0].code, "V00");
  EXPECT_DOUBLE_EQ(table[0].goods, 100);  // its own line only
  EXPECT_DOUBLE_EQ(table[0].vat, 10);
  EXPECT_DOUBLE_EQ(table[0].other, 1);
  EXPECT_DOUBLE_EQ(table[0].rate, 0);
  EXPECT_STREQ(table[3].code, "V03");
  EXPECT_DOUBLE_EQ(table[3].goods, 150);
  EXPECT_DOUBLE_EQ(table[9].rate, 9);
  EXPECT_DOUBLE_EQ(table[0].goods_and_vat, 0);  // kept only with DA0464
}

TEST(DocumentTax, PricesWithAndWithoutTax) {
  pricing_fixture::Company company("line_tax_forms");
  company.build({{"OPVATCODE", "V20"}});
  company.add_vat_code("V20", 20);
  ophead_rec header{};
  opdet_rec line = opdet_new();
  std::snprintf(line.vat_code, sizeof line.vat_code, "V20");
  std::snprintf(line.supp_vat_code, sizeof line.supp_vat_code, "   ");
  double excl = 0, incl = 0;
  amount_tax_forms(50, &line, &header, 2, &excl, &incl, nullptr);
  EXPECT_NEAR(excl, 50, 1e-9);
  EXPECT_NEAR(incl, 60, 1e-9);
  line.vat_ind[0] = 'Y';
  amount_tax_forms(60, &line, &header, 2, &excl, &incl, nullptr);
  EXPECT_NEAR(excl, 50, 1e-9);  // the tax of the codes backed out of the amount
  EXPECT_NEAR(incl, 60, 1e-9);

  // Texts: with a conversion the stock-unit prices are the "stock" texts.
  line.vat_ind[0] = ' ';
  line.list_price = 10;
  line.net_price = 8;
  line.unit_list_price = 120;
  line.unit_net_price = 96;
  line.search_list_price = 100;
  line.search_net_price = 90;
  line.conv_factor = 12;
  line_price_tax_texts texts;
  line_tax_texts(&texts, 2, "%.2f", &line, &header, nullptr, 0);
  EXPECT_STREQ(texts.stock_list_excl, "10.00");
  EXPECT_STREQ(texts.stock_net_incl, "9.60");
  EXPECT_STREQ(texts.list_incl, "144.00");
  EXPECT_STREQ(texts.net_excl, "96.00");
  EXPECT_STREQ(texts.saved_list_incl, "120.00");
  EXPECT_STREQ(texts.saved_net_excl, "90.00");
  // Without one, the stock texts are shown only when asked for.
  line.conv_factor = 1;
  line_tax_texts(&texts, 2, "%.2f", &line, &header, nullptr, 0);
  EXPECT_STREQ(texts.list_excl, "10.00");
  EXPECT_STREQ(texts.stock_list_excl, "");
  line_tax_texts(&texts, 2, "%.2f", &line, &header, nullptr, 1);
  EXPECT_STREQ(texts.stock_list_excl, "10.00");
}

TEST(DocumentTax, TheDespatchedValueOfAnOrder) {
  auto line = [](int number, const char* type, double despatched, double value, const char* marker = "") {
    char text[220];
    std::snprintf(text, sizeof text,
                  "row\norder_no \"ORD1\"\nlineno \"%4d\"\n16 \"%s\"\n218 %.1f\n250 %.1f\n732 \"%s\"\n", number, type,
                  despatched, value, marker);
    return std::string(text);
  };
  const std::string lines = line(1, "P", 2, 30) + line(2, "P", 0, 50) + line(3, "C", 1, 7) + line(4, "S", 1, 12) +
                            line(5, "P", 1, 9, "B   4") + "row\norder_no \"ORD2\"\nlineno \"   1\"\n16 \"P\"\n"
                            "218 1.0\n250 100.0\n";
  fixture::RunCompany company(std::string(ledger_currency) + "table opdet.m\n" + lines, "despatched_value");
  EXPECT_DOUBLE_EQ(order_despatched_value("ORD1", FileHandle(opdet_file, 1)), 42);
}
