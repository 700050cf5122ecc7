// The shipping tail's packages and weight of an order's lines, and the
// copies of the shipping fields between header and shipping record.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/despatch/confirmation/lines/despatch_line_row.h"
#include "src/orderentry/shipping/ship_header_copy.h"
#include "src/orderentry/shipping/ship_tail_totals.h"
#include "src/stock/shipping/ship_details.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// One order line as line_rows writes it to opdet.m. Each of the two quantities goes into two
// fields there, so a total reads the same figure from either.
struct LineFigures {
  const char* order;
  int lineno;
  char type;
  double allocated, despatched, weight;
  const char* bundle_link;
};

// ORD1: two stock lines, a bundle line, a bundle component, a service and a
// comment line; ORD2 a stock line that must not count.
const LineFigures figures[] = {
    {"ORD1", 1, 'P', 4, 3, 2.5, ""},   {"ORD1", 2, 'P', 1.2, 1, 10, ""}, {"ORD1", 3, 'B', 2, 2, 1, ""},
    {"ORD1", 4, 'P', 6, 6, 1, "B   3"}, {"ORD1", 5, 'S', 9, 9, 9, ""},   {"ORD1", 6, 'C', 9, 9, 9, ""},
    {"ORD2", 1, 'P', 50, 50, 50, ""},
};

// Four decimals fix the text form, so 1.2 is written as 1.2000 and 50 as 50.0000.
std::string real(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

// The rows of opdet.m: type 16, allocated 210 and 515, despatched 218 and
// 523, unit weight 274, bundle link 732.
std::string line_rows() {
  std::string text = "table opdet.m\n";
  for (const LineFigures& f : figures) {
    text += "row\n0 \"" + opdet_key(f.order, f.lineno) + "\"\n16 \"" + std::string(1, f.type) + "\"\n";
    text += "210 " + real(f.allocated) + "\n515 " + real(f.allocated) + "\n218 " + real(f.despatched) + "\n523 " +
            real(f.despatched) + "\n274 " + real(f.weight) + "\n";
    if (*f.bundle_link) text += "732 \"" + std::string(f.bundle_link) + "\"\n";
  }
  return text;
}

// Built before the tests run from the figures above it. Each test of the totals appends its own
// STLIFOFIFO setting, which decides whether despatched stock lines need a memo row.
const std::string plain_settings = "system LEGALPAPER \"NONE\"\nsystem OP_INSTAL \"YES\"\n" + line_rows();

}  // namespace

TEST(ShipTailTotals, AllocatedAndDespatchedFiguresOfStockAndBundleLines) {
  fixture::RunCompany company(plain_settings + "system STLIFOFIFO \"\"\n", "ship_tail");
  int packages = 0;
  double weight = 0;
  ship_tail_totals_allocated("ORD1", &packages, &weight);
  EXPECT_EQ(packages, 7);  // 4 + 1.2 + 2 rounded; the component counts nothing
  // 10 + 12 + 2 gives 24: the weight uses the unrounded 1.2, although the packages are rounded
  // from 7.2 to 7.
  EXPECT_DOUBLE_EQ(weight, 4 * 2.5 + 1.2 * 10 + 2 * 1);
  ship_tail_totals_despatched("ORD1", 12, &packages, &weight);
  // 3 + 1 + 2; the component's 6 and the 9 of the service and comment lines stay out, and so does
  // the 50 of ORD2.
  EXPECT_EQ(packages, 6);
  EXPECT_DOUBLE_EQ(weight, 3 * 2.5 + 1 * 10 + 2 * 1);
}

TEST(ShipTailTotals, QueueCostedStockLinesCountOnlyWithAMemoRowOfTheDespatch) {
  fixture::RunCompany company(plain_settings + "system STLIFOFIFO \"FIFO\"\n"
                                  "table opmem.m\nrow\n0 \"Q1\"\n48 \"ORD1         2\"\n64 \"12\"\n",
                              "ship_tail_fifo");
  int packages = 0;
  double weight = 0;
  ship_tail_totals_despatched("ORD1", 12, &packages, &weight);  // line 2 and the bundle line
  EXPECT_EQ(packages, 3);
  EXPECT_DOUBLE_EQ(weight, 1 * 10 + 2 * 1);
  ship_tail_totals_despatched("ORD1", -1, &packages, &weight);  // no despatch: every stock line
  EXPECT_EQ(packages, 6);
}

TEST(ShipTailTotals, ALineThatCannotBeReadIsToldAndLeavesTheFigures) {
  fixture::RunCompany company(plain_settings + "system STLIFOFIFO \"\"\n", "ship_tail_damaged", {},
                              "<ENTER>\n<ENTER>\n");
  // Exactly one row must be damaged before the totals are asked for, otherwise the test would go
  // on with lines that can all be read.
  ASSERT_EQ(fixture::damage_rows(company.file("op/opdet.m"),
                                 "WHERE k1 = CAST('" + opdet_key("ORD1", 2) + "' AS BLOB)"),
            1);
  // Starting values that the lines could not produce (they give 7 and 24), so a partial total
  // written to either would show.
  int packages = 99;
  double weight = 9.5;
  EXPECT_FALSE(ship_tail_totals_allocated("ORD1", &packages, &weight));
  EXPECT_EQ(packages, 99);
  EXPECT_DOUBLE_EQ(weight, 9.5);
  EXPECT_NE(company.capture().find("opdet.m cannot be read"), std::string::npos) << company.capture();
  EXPECT_FALSE(ship_tail_totals_despatched("ORD1", -1, &packages, &weight));
  EXPECT_EQ(packages, 99);
}

// The despatch's shipping totals worked out again (F9) over lines that
// cannot all be read leave the header's figures as they were.
TEST(ShipTailTotals, TheDespatchsRecountOverAnUnreadableLineKeepsTheHeadersFigures) {
  fixture::RunCompany company(plain_settings + "system STLIFOFIFO \"\"\nsystem OPSHIPTOT \"YES\"\n",
                              "ship_tail_despatch", {}, "<F9>\n<ENTER>\n<ENTER>\n<F9>\n<ENTER>\n<F9>\n");
  ASSERT_EQ(fixture::damage_rows(company.file("op/opdet.m"),
                                 "WHERE k1 = CAST('" + opdet_key("ORD1", 2) + "' AS BLOB)"),
            1);
  ophead_rec header = ophead_new();
  header.shipping_figure = 99;
  header.shipping_amount = 9.5;
  // The call still ends with -1 after the failed recounts, so the test has to look at the header's
  // figures to see that they were kept.
  EXPECT_EQ(ship_totals_entry("ORD1", -1, &header, 0, 0, nullptr, 2), -1);
  EXPECT_EQ(int{header.shipping_figure}, 99);
  EXPECT_DOUBLE_EQ(header.shipping_amount, 9.5);
}

TEST(ShipHeaderCopy, FieldsTravelBothWaysUnderTheRecordsFlags) {
  fixture::RunCompany company("", "ship_copy", {"DA0820"});
  ophead_rec header = ophead_new();
  ophead_xstruct extension{};
  std::strcpy(header.address[0], "Acme Ltd");
  std::strcpy(header.delmeth_code, "ROAD");
  std::strcpy(header.customer_code_901, "PAYREF");
  std::strcpy(header.ship_flag, "Y");
  std::strcpy(header.customer_codes[3], "SHIP3");
  std::strcpy(header.ship_dept, "D1");
  std::strcpy(header.date_despatched, "01/02/26");
  std::strcpy(extension.postcode, "AB1 2CD");

  ship_details details{};
  // The only flag set for the first copy, so the address travels while the delivery method and
  // despatch date stay empty.
  details.show_address = 1;
  ship_details_from_header(&details, &header, &extension);
  EXPECT_STREQ(details.address[0], "Acme Ltd");
  EXPECT_STREQ(details.delivery_method, "");  // not shown: not copied
  EXPECT_STREQ(details.despatch_date, "");
  EXPECT_STREQ(details.payer_reference, "PAYREF");
  // The index shifts by one between the two records: the header's code 3 is shipper 2 of the
  // details.
  EXPECT_STREQ(details.shipper[2], "SHIP3");
  EXPECT_STREQ(details.shipping_department, "D1");
  // The header's flag and department are also kept as the previous values, so that a later change
  // can be told from what the header held.
  EXPECT_STREQ(details.previous_ship_note, "Y");
  EXPECT_STREQ(details.previous_department, "D1");
  EXPECT_STREQ(details.postcode, "AB1 2CD");

  std::strcpy(details.ship_note, "P");
  std::strcpy(details.address[0], "Acme Trading");
  std::strcpy(details.delivery_method, "AIR");
  details.show_despatch = 1;
  std::strcpy(details.despatch_date, "03/04/26");
  ship_details_to_header(&header, &details);
  EXPECT_STREQ(header.ship_flag, "P");
  EXPECT_STREQ(header.address[0], "Acme Trading");
  // The address and date follow their flags back, but the delivery method's flag is still unset,
  // so AIR is not copied and ROAD remains.
  EXPECT_STREQ(header.delmeth_code, "ROAD");
  EXPECT_STREQ(header.date_despatched, "03/04/26");
}
