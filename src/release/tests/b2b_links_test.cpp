// The back-to-back links and cross references kept, looked up and deleted,
// the latest part of a split order on a purchase line, the default supplier
// of a stock item and a purchase line's date reaching its sales order.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/purchasing/po_line_table.h"
#include "src/release/order_links.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Purchase line PO1/1 serves three parts of order 1234; PO2/1 serves two
// orders without parts; ORD5 has two lines, both linked to PO3 lines.
constexpr const char* kLinks = R"(
table optopo.m
row
sales_line "1234/1       1"
purchase_line "PO1          1"
row
sales_line "1234/3       1"
purchase_line "PO1          1"
row
sales_line "1234/2       1"
purchase_line "PO1          1"
row
sales_line "ORDA         1"
purchase_line "PO2          1"
row
sales_line "ORDB         1"
purchase_line "PO2          1"
row
sales_line "ORD5         1"
purchase_line "PO3          1"
pop_received "N"
required_date "01/02/27"
row
sales_line "ORD5         2"
purchase_line "PO3          2"
row
sales_line "ORD6         1"
purchase_line "PO4          1"
)";

std::string link_text(const char* key, int key_number) {
  optopo_rec row{};
  if (!read_b2b_link(key, key_number, &row)) return "none";
  return std::string(row.sales_line) + "|" + row.purchase_line + "|" + row.pop_received + "|" + row.required_date +
         "|" + row.ship_date;
}

// The other side of the exact key's cross reference (the purchase order of
// a sales line on key 1, the sales line of a purchase order on key 2);
// "none" without one.
std::string xref_other_side(const char* directory, int key_number, const char* key) {
  opxref_rec row{};
  if (order_xref_row(directory, key_number, key, &row) != 1) return "none";
  return key_number == 1 ? std::string(row.pop_number, strnlen(row.pop_number, 10))
                         : std::string(row.sales_line, strnlen(row.sales_line, 14));
}

}  // namespace

TEST(B2bLinks, WriteCreatesWithOnlyTheFieldsGivenAndRewritesInPlace) {
  fixture::RunCompany company(kLinks, "b2b_write");
  // A new row after a read of a full one: nothing of the full row leaks into it.
  EXPECT_NE(link_text("ORD5         1", 1), "none");
  EXPECT_EQ(write_b2b_link("ORD7         1", 1, "ORD7         1", nullptr, nullptr, "03/03/27", nullptr), -1);
  EXPECT_EQ(link_text("ORD7         1", 1), "ORD7         1||||03/03/27");
  // Only the ship date changes on an existing row.
  EXPECT_EQ(write_b2b_link("ORD5         1", 1, nullptr, nullptr, nullptr, "09/02/27", nullptr), -1);
  EXPECT_EQ(link_text("ORD5         1", 1), "ORD5         1|PO3          1|N|01/02/27|09/02/27");
}

TEST(B2bLinks, CounterpartsAndTheLatestPartOfASplitOrder) {
  fixture::RunCompany company(kLinks, "b2b_counterpart");
  const struct {
    const char* key;
    int side;
    const char* answer;
  } cases[] = {
      {"PO1          1", 2, "1234/3       1"},  // highest part wins
      {"PO2          1", 2, "ORDA         1"},  // no parts: the first row
      {"PO9          1", 2, nullptr},
      {"ORD5         2", 1, "PO3          2"},
      {"ORD9         1", 1, nullptr},
  };
  for (const auto& k : cases) {
    const char* answer = b2b_link_counterpart(k.key, k.side);
    if (k.answer)
      EXPECT_STREQ(answer, k.answer) << k.key;
    else
      EXPECT_EQ(answer, nullptr) << k.key;
  }
}

TEST(B2bLinks, DeletionByLineOrderAndSharedPurchaseLine) {
  fixture::RunCompany company(kLinks, "b2b_delete");
  delete_b2b_links("PO1          1", 2);  // all three sales lines of the purchase line
  for (const char* line : {"1234/1       1", "1234/2       1", "1234/3       1"})
    EXPECT_EQ(link_text(line, 1), "none") << line;
  delete_b2b_links("ORD5", 1);  // every line of the order, nothing of the next
  EXPECT_EQ(link_text("ORD5         1", 1), "none");
  EXPECT_EQ(link_text("ORD5         2", 1), "none");
  EXPECT_NE(link_text("ORD6         1", 1), "none");
  delete_b2b_links("ORDA         1", 1);
  EXPECT_EQ(link_text("ORDA         1", 1), "none");
  EXPECT_NE(link_text("ORDB         1", 1), "none");
}

TEST(OrderXrefs, WrittenRewrittenLookedUpAndDeletedByPrefix) {
  fixture::RunCompany company("table opxref.m\n", "xref_write");
  EXPECT_EQ(write_order_xref(nullptr, "ORD1         1", "000042"), -1);
  EXPECT_EQ(write_order_xref(nullptr, "ORD1         2", ""), -1);
  EXPECT_EQ(write_order_xref(nullptr, "ORD2         1", "000043"), -1);
  EXPECT_EQ(xref_other_side(nullptr, 1, "ORD1         1"), "000042    ");
  EXPECT_EQ(xref_other_side(nullptr, 2, "000043    "), "ORD2         1");
  EXPECT_EQ(has_order_xref(nullptr, 1, "ORD1         2"), 0);  // raising failed
  EXPECT_EQ(write_order_xref(nullptr, "ORD1         2", "000044"), -1);  // rewritten, not doubled
  EXPECT_EQ(has_order_xref(nullptr, 1, "ORD1         2"), 1);
  EXPECT_EQ(xref_other_side(nullptr, 1, "ORD9         1"), "none");
  EXPECT_TRUE(delete_order_xrefs(nullptr, 1, "ORD1"));
  EXPECT_EQ(has_order_xref(nullptr, 1, "ORD1"), 0);
  EXPECT_EQ(has_order_xref(nullptr, 1, "ORD2"), 1);
}

TEST(StockDefaultSupplier, ChosenBySelectionKey) {
  stock_rec stock{};
  std::snprintf(stock.supplier_code, sizeof stock.supplier_code, "%s", "FIRST");
  std::snprintf(stock.supplier_code2, sizeof stock.supplier_code2, "%s", "SECOND");
  const struct {
    const char* selection;
    const stock_rec* stock;
    const char* supplier;
  } cases[] = {{"P", &stock, "FIRST"}, {"LAST", &stock, "SECOND"}, {"", &stock, "        "}, {"P", nullptr, "        "}};
  for (const auto& k : cases) {
    fixture::RunCompany company(std::string("system STSUPPSEL \"") + k.selection + "\"\n", "default_supplier");
    EXPECT_STREQ(stock_default_supplier(k.stock), k.supplier) << k.selection;
  }
}

TEST(B2bPoLineDate, MovesThePurchaseLineTheLinkAndMarksTheSalesOrder) {
  fixture::RunCompany company(std::string(kLinks) + R"(
system POFILESDD "po/"
table pohead.m
row
order_no "PO1"
table podet.m
row
order_no "PO1"
line_no "   1"
table ophead.m
row
order_no "1234/3"
table opaud.m
)",
                              "b2b_po_date", {}, "<ENTER>\n<ENTER>\n");
  EXPECT_EQ(b2b_po_line_date_update("PO1          1", "20/04/27", -1, -1), -1);
  char key[121] = "PO1          1";
  podet_rec line{};
  ASSERT_EQ(FileRead(podet_file, 1, "D", 1, key, 0, &line, 0), 1);
  EXPECT_STREQ(line.due_date, "20/04/27");
  EXPECT_EQ(link_text("1234/3       1", 1), "1234/3       1|PO1          1|||20/04/27");
  EXPECT_EQ(link_text("1234/1       1", 1), "1234/1       1|PO1          1|||");
  std::snprintf(key, sizeof key, "%s", ophead_key("1234/3").c_str());
  ophead_rec header{};
  ASSERT_EQ(FileRead(ophead_file, 1, "D", 1, key, 0, &header, 0), 1);
  EXPECT_STREQ(header.ack_sent_indicator, "y");

  // No purchase order: nothing moves; no sales order: the link moved, no mark.
  EXPECT_EQ(b2b_po_line_date_update("PO2          1", "21/04/27", 0, -1), 0);
  EXPECT_EQ(link_text("ORDA         1", 1), "ORDA         1|PO2          1|||");
  EXPECT_EQ(b2b_po_line_date_update("PO2          1", "21/04/27", -1, 0), 0);
  EXPECT_EQ(link_text("ORDA         1", 1), "ORDA         1|PO2          1|||21/04/27");
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Purchase order PO2        is missing"), std::string::npos) << screens;
  EXPECT_NE(screens.find("Sales order ORDA is missing"), std::string::npos) << screens;
}

TEST(LinkBrowses, CrossReferencesOfPLinesAndTheLinksOfAnOrder) {
  fixture::RunCompany company(std::string(kLinks) + R"(
system POFILESDD "po/"
table podet.m
row
order_no "PO3"
line_no "   1"
warehouse "7"
product "BOLT"
table opxref.m
row
sales_line "ORD5         1"
pop_number "000042"
row
sales_line "ORD5         2"
table opdet.m
row
order_no "ORD5"
lineno "   1"
16 "P"
warehouse "W1"
product "NUT"
row
order_no "ORD5"
lineno "   2"
16 "P"
row
order_no "ORD5"
lineno "   3"
16 "P"
row
order_no "ORD5"
lineno "   4"
16 "S"
product "LABOUR"
)",
                              "link_browses", {}, "<F2>\n<F1>\n<F1>\n<F9>\n");
  xref_browse(FileHandle(opdet_file, 1), "ORD5");
  EXPECT_EQ(b2b_link_browse("ORD5", 1, 0), 0);
  EXPECT_EQ(b2b_link_browse("PO3", 2, 1), -1);
  const std::string screens = company.capture();
  for (const char* shown : {"W1NUT", "000042", "Not raised", "Satisfied", "Purchase orders of sales order ORD5",
                            "7 BOLT", "01/02/27", "Sales orders of purchase order PO3", "F9 Continue"})
    EXPECT_NE(screens.find(shown), std::string::npos) << shown << "\n" << screens;
  EXPECT_EQ(screens.find("LABOUR"), std::string::npos);  // only "P" lines
}

// A cross reference that cannot be read (its row damaged) is told so, never
// shown as a line that needs no purchase order.
TEST(LinkBrowses, AnUnreadableCrossReferenceIsNotSatisfied) {
  fixture::RunCompany company(R"(
table opxref.m
row
sales_line "ORD5         1"
pop_number "000042"
table opdet.m
row
order_no "ORD5"
lineno "   1"
16 "P"
product "NUT"
)",
                              "link_browse_unread", {}, "<F1>\n");
  ASSERT_EQ(fixture::damage_rows(company.file("op/opxref.m")), 1);
  xref_browse(FileHandle(opdet_file, 1), "ORD5");
  const std::string screens = company.capture();
  EXPECT_NE(screens.find("Cannot be read"), std::string::npos) << screens;
  EXPECT_EQ(screens.find("Satisfied"), std::string::npos) << screens;
}
