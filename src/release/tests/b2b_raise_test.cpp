// Back-to-back purchase orders raised for a sales order: one per supplier
// with linked lines, copied comments and the buyer who authorises; one per
// sales line with its cross reference.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/release/b2b/b2b_raise_by_line.h"
#include "src/release/b2b/b2b_raise_by_supplier.h"
#include "src/release/order_links.h"
#include "src/stock/rows/stock_table.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// Suppliers A and B; items P1 (authoriser X), P2 (blank, its supplier Z not
// on file), P3 (Y), KIT;
// POLASTORD at 41; order ORD1 required 20/01/27.
std::string company_text(const std::string& lines, const std::string& more = "") {
  return R"(
system POFILESDD "po/"
system PLFILESDD "pl/"
system STSUPPSEL "P"
system POLASTORD "000041                        "
table plsupp.m
row
supplier "A"
alpha "ALPHA"
name "Supplier A"
row
supplier "B"
name "Supplier B"
table stock.m
row
warehouse "01"
product "P1"
unit "EACH"
supplier_code "A"
authoriser "X"
on_order_qty 1.0
row
warehouse "01"
product "P2"
unit "EACH"
supplier_code "Z"
row
warehouse "01"
product "P3"
unit "EACH"
supplier_code "A"
authoriser "Y"
row
warehouse "01"
product "KIT"
unit "EACH"
supplier_code "A"
table pohead.m
table podet.m
table posinf.m
table ponlcode.m
table podetc.m
table optopo.m
table opxref.m
table ophead.m
row
order_no "ORD1"
date_required "20/01/27"
table opdet.m
)" + lines + more;
}

// A sales line of ORD1: type, product, ordered quantity, supplier.
std::string line(int number, const char* type, const char* product, double ordered, const char* supplier,
                 double allocated = 0) {
  char text[256];
  std::snprintf(text, sizeof text,
                "row\norder_no \"ORD1\"\nlineno \"%4d\"\n16 \"%s\"\n18 \"01\"\n22 \"%s\"\n202 %.1f\n210 %.1f\n"
                "748 \"%s\"\n",
                number, type, product, ordered, allocated, supplier);
  return text;
}

std::string comment(int number, const char* code, const char* text_value) {
  char text[256];
  std::snprintf(text, sizeof text, "row\norder_no \"ORD1\"\nlineno \"%4d\"\n16 \"C\"\n18 \"%s\"\n92 \"%s\"\n", number,
                code, text_value);
  return text;
}

ophead_rec order() {
  ophead_rec header{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", ophead_key("ORD1").c_str());
  EXPECT_TRUE(FileRead(ophead_file, 1, "D", 1, key, 0, &header, 0));
  return header;
}

std::string field(const char* text, std::size_t width) { return std::string(text, strnlen(text, width)); }

std::vector<pohead_rec> headers(const fixture::RunCompany& company) {
  return fixture::rows_of<pohead_rec>(company.file("po/pohead.m"));
}
std::vector<podet_rec> po_lines(const fixture::RunCompany& company) {
  return fixture::rows_of<podet_rec>(company.file("po/podet.m"));
}
std::vector<optopo_rec> links(const fixture::RunCompany& company) {
  return fixture::rows_of<optopo_rec>(company.file("op/optopo.m"));
}
double on_order(const fixture::RunCompany& company, const char* product) {
  for (const stock_rec& row : fixture::rows_of<stock_rec>(company.file("st/stock.m")))
    if (trimmed_right(field(row.product, 20)) == product) return row.on_order_qty;
  return -1;
}

}  // namespace

TEST(B2bRaiseBySupplier, OneOrderPerSupplierWithItsLinesAndLinks) {
  fixture::RunCompany company(
      company_text(line(1, "P", "P1", 5, "A") + line(2, "P", "P2", 3, "B") + line(3, "P", "P3", 2, "A")),
      "b2b_by_supplier", {}, "<ENTER>\n");
  EXPECT_EQ(b2b_raise_by_supplier(order(), "N"), 2) << company.capture();
  const std::vector<pohead_rec> raised = headers(company);
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_EQ(field(raised[0].order_no, 10), "000042    ");
  EXPECT_EQ(field(raised[0].supplier, 8), "A       ");
  EXPECT_EQ(field(raised[0].alpha, 9), "ALPHA    ");
  EXPECT_EQ(field(raised[0].address[0], 33).substr(0, 10), "Supplier A");
  EXPECT_EQ(field(raised[0].price_date, 9).substr(0, 8), "20/01/27");
  EXPECT_EQ(field(raised[0].include_in_mrp, 1), "N");
  EXPECT_EQ(field(raised[1].order_no, 10), "000043    ");
  EXPECT_EQ(field(raised[1].supplier, 8), "B       ");
  std::vector<std::string> keys;
  for (const podet_rec& row : po_lines(company)) keys.push_back(std::string(row.order_no, 14));
  EXPECT_EQ(keys, (std::vector<std::string>{"000042       1", "000042       2", "000043       1"}));
  const std::vector<optopo_rec> made = links(company);
  ASSERT_EQ(made.size(), 3u);
  for (const optopo_rec& link : made) {
    EXPECT_STREQ(link.pop_received, "N");
    EXPECT_EQ(field(link.ship_date, 8), "");
  }
  EXPECT_DOUBLE_EQ(on_order(company, "P1"), 6);
  EXPECT_DOUBLE_EQ(on_order(company, "P2"), 3);
  EXPECT_DOUBLE_EQ(on_order(company, "P3"), 2);
  EXPECT_EQ(std::string(GetSysKeyQuiet("POLASTORD")), "000043" + std::string(24, ' '));

  // Every line is linked now: nothing more is raised.
  EXPECT_EQ(b2b_raise_by_supplier(order(), "N"), 0);
  EXPECT_EQ(headers(company).size(), 2u);
  EXPECT_EQ(po_lines(company).size(), 3u);
  EXPECT_EQ(links(company).size(), 3u);
}

TEST(B2bRaiseBySupplier, CommentsAuthorisersBundlesAndUnknownSuppliers) {
  const std::string lines = line(1, "P", "P1", 5, "A") + line(2, "P", "P2", 3, "A") + line(3, "P", "P3", 2, "B") +
                            line(4, "P", "P1", 1, "B") + line(5, "B", "KIT", 4, "A") + line(6, "P", "P2", 1, "Z") +
                            comment(7, "dd", "Deliver to gate 2") + comment(8, "di", "Invoice in euros") +
                            comment(9, "dx", "Not copied");
  fixture::RunCompany company(
      company_text(lines, "system POBUYAUTH \"A\"\nsystem OPPODCOPY \"xx,di\"\n"), "b2b_by_supplier_more", {}, "<ENTER>\n");
  EXPECT_EQ(b2b_raise_by_supplier(order(), "Y"), 2);
  EXPECT_NE(company.capture().find("Stock item 01 P2 has no valid supplier"), std::string::npos)
      << company.capture();
  const std::vector<pohead_rec> raised = headers(company);
  ASSERT_EQ(raised.size(), 2u);
  // A: items X and blank give X; B: items Y and X leave it blank.
  EXPECT_EQ(field(raised[0].authoriser, 8), "X       ");
  EXPECT_EQ(field(raised[1].authoriser, 8), "        ");
  EXPECT_EQ(field(raised[0].include_in_mrp, 1), "Y");
  // Each order gets both copied comments after its lines, "di" as "d ".
  std::vector<std::string> comments;
  for (const podet_rec& row : po_lines(company)) {
    if (row.line_type != 'C') continue;
    podet_comment_rec text{};
    std::memcpy(&text, &row, sizeof text);
    comments.push_back(std::string(text.order_no, 14) + "|" + text.comment_code + "|" + text.text);
  }
  EXPECT_EQ(comments, (std::vector<std::string>{"000042       4|dd|Deliver to gate 2",
                                                "000042       5|d |Invoice in euros",
                                                "000043       3|dd|Deliver to gate 2",
                                                "000043       4|d |Invoice in euros"}));
  // The bundle line is bought and linked but leaves the stock on order.
  EXPECT_DOUBLE_EQ(on_order(company, "KIT"), 0);
  EXPECT_EQ(links(company).size(), 5u);  // not the line of the unknown supplier
}

// Links that cannot be read are no answer: a line might be bought already,
// so nothing is bought for it, and the operator is told.
TEST(B2bRaiseBySupplier, UnreadableLinksBuyNothing) {
  fixture::RunCompany company(company_text(line(1, "P", "P1", 5, "A")), "b2b_links_unreadable", {},
                              "<ENTER>\n<ENTER>\n");
  FileCloseAll();
  ASSERT_TRUE(fixture::damage_table(company.file("op/optopo.m")));
  EXPECT_EQ(b2b_raise_by_supplier(order(), "N"), 0);
  EXPECT_NE(company.capture().find("The back-to-back link of line ORD1         1 could not be read"),
            std::string::npos)
      << company.capture();
  EXPECT_TRUE(headers(company).empty());
  EXPECT_DOUBLE_EQ(on_order(company, "P1"), 1);
}

// Order completion raises the purchase orders inside its transaction: what
// goes wrong is told once it has ended, and a stock row held elsewhere is
// waited on for a while only, then the completion is refused whole, its
// later lines not tried. Without an operator, the line of a stock row held
// too long is left unlinked, so a later run buys it, rather than linked to
// no purchase line for good.
TEST(B2bRaiseBySupplier, AHeldStockRowIsWaitedOnBoundedAndItsLineStaysToBuy) {
  fixture::RunCompany company(company_text(line(1, "P", "P1", 5, "A") + line(2, "P", "P3", 2, "Z")),
                              "b2b_held_stock", {}, "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  {
    fixture::RowHeldElsewhere held(company.file("st/stock.m"), "01P1                  ");
    ASSERT_TRUE(held.held());
    ASSERT_EQ(dbi_beginx(), 0);
    b2b_raise_by_supplier(order(), "N");
    const std::string during = company.capture();
    EXPECT_EQ(during.find("has no valid supplier"), std::string::npos) << during;
    EXPECT_EQ(during.find("is locked by another user"), std::string::npos) << during;
    EXPECT_NE(dbi_commitx(), 0);
    const std::string after = company.capture();
    EXPECT_NE(after.find("Stock record 01 P1 is locked by another user"), std::string::npos) << after;
    // The refused document raises nothing after the held row.
    EXPECT_EQ(after.find("Stock item 01 P3 has no valid supplier"), std::string::npos) << after;
    EXPECT_TRUE(headers(company).empty());
    EXPECT_TRUE(links(company).empty());

    set_run_attended(false);
    EXPECT_EQ(b2b_raise_by_supplier(order(), "N"), 1);
    set_run_attended(true);
    EXPECT_TRUE(links(company).empty());
    EXPECT_DOUBLE_EQ(on_order(company, "P1"), 1);
  }
  unsetenv("CYCLOR_LOCKWAIT");

  // Free again, the item is bought at the next try.
  EXPECT_EQ(b2b_raise_by_supplier(order(), "N"), 1);
  std::vector<std::string> linked;
  for (const optopo_rec& link : links(company)) linked.push_back(field(link.purchase_line, 14));
  ASSERT_EQ(linked.size(), 1u);
  EXPECT_EQ(linked[0], field(headers(company).back().order_no, 10) + "   1");
  EXPECT_DOUBLE_EQ(on_order(company, "P1"), 6);
}

TEST(B2bRaiseBySupplier, LineDefaultsFillShipDatesAndSuppliers) {
  const struct {
    const char* ship_dates;
    const char* date_after;
  } cases[] = {{"YES", "20/01/27"}, {"NO", "        "}};
  for (const auto& c : cases) {
    fixture::RunCompany company(company_text(line(1, "P", "P1", 5, "") + line(2, "S", "", 1, ""),
                                             std::string("system OPSHIPDATE \"") + c.ship_dates + "\"\n"),
                                "b2b_line_defaults", {}, "<ENTER>\n");
    b2b_line_defaults(order(), "20/01/27");
    const std::vector<opdet_rec> rows = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(field(rows[0].crsd, 8), c.date_after) << c.ship_dates;
    EXPECT_EQ(trimmed_right(field(rows[0].bundle_text, 8)), "A");
    EXPECT_EQ(trimmed_right(field(rows[1].bundle_text, 8)), "");  // a service line is not bought
  }
}

TEST(B2bRaiseByLine, EachQualifyingLineGetsItsOwnOrderAndACrossReference) {
  const std::string lines = line(1, "P", "P1", 5, "") + line(2, "P", "P3", 2, "") + line(3, "P", "P1", 4, "", 4) +
                            line(4, "P", "P2", 1, "");
  fixture::RunCompany company(company_text(lines, "system POBUYAUTH \"A\"\n"), "b2b_by_line", {}, "<ENTER>\n");
  EXPECT_EQ(b2b_raise_by_line(order(), "N"), 2) << company.capture();
  const std::vector<pohead_rec> raised = headers(company);
  ASSERT_EQ(raised.size(), 2u);
  EXPECT_EQ(field(raised[0].order_no, 10), "000042    ");
  EXPECT_EQ(field(raised[1].order_no, 10), "000043    ");
  EXPECT_EQ(field(raised[0].authoriser, 8), "X       ");
  EXPECT_EQ(field(raised[1].authoriser, 8), "Y       ");
  EXPECT_NE(company.capture().find("Stock item 01 P2 has no valid supplier"), std::string::npos);
  opxref_rec xref{};
  ASSERT_EQ(order_xref_row("op/", 1, "ORD1         1", &xref), 1);
  EXPECT_EQ(field(xref.pop_number, 10), "000042    ");
  ASSERT_EQ(order_xref_row("op/", 1, "ORD1         2", &xref), 1);
  EXPECT_EQ(field(xref.pop_number, 10), "000043    ");
  EXPECT_EQ(order_xref_row("op/", 1, "ORD1         3", &xref), 0);  // allocated: not bought
  EXPECT_DOUBLE_EQ(on_order(company, "P1"), 6);

  // Raised and failed lines alike are never tried again.
  EXPECT_EQ(b2b_raise_by_line(order(), "N"), 0);
  EXPECT_EQ(headers(company).size(), 2u);
}

// With project costing the new purchase line's project row is part of the
// document: one that cannot be written fails it, as the line would.
TEST(B2bRaiseByLine, AProjectRowNotWrittenFailsTheDocument) {
  fixture::RunCompany company(
      company_text(line(1, "P", "P1", 5, ""), "system PR_INSTAL \"YES\"\ntable ponlext.m\ntable opdetpr.m\n"),
      "b2b_by_line_project_refused", {"DA0558"}, "<ENTER>\n<ENTER>\n");
  FileCloseAll();
  ASSERT_TRUE(fixture::refuse_changes(company.file("po/ponlext.m")));
  ASSERT_GE(dbi_beginx(), 0);
  b2b_raise_by_line(order(), "N");
  EXPECT_NE(dbi_failedx(), nullptr) << company.capture();
  dbi_abortx();
}

// A purchase-order header that cannot be written fails the document: kept,
// the line's cross reference would say it was never raised, and it would
// never be tried again.
TEST(B2bRaiseByLine, AHeaderNotWrittenFailsTheDocument) {
  fixture::RunCompany company(company_text(line(1, "P", "P1", 5, "")), "b2b_by_line_header_refused", {},
                              "<ENTER>\n<ENTER>\n");
  FileCloseAll();
  ASSERT_TRUE(fixture::refuse_changes(company.file("po/pohead.m")));
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_EQ(b2b_raise_by_line(order(), "N"), 0);
  EXPECT_NE(dbi_failedx(), nullptr) << company.capture();
  dbi_abortx();
}

// Cross references that cannot be read are no answer either: a line might
// be bought already, so nothing is bought for it, and the operator is told.
TEST(B2bRaiseByLine, UnreadableCrossReferencesBuyNothing) {
  fixture::RunCompany company(company_text(line(1, "P", "P1", 5, "")), "b2b_xref_unreadable", {}, "<ENTER>\n");
  FileCloseAll();
  ASSERT_TRUE(fixture::damage_table(company.file("op/opxref.m")));
  EXPECT_EQ(b2b_raise_by_line(order(), "N"), 0);
  EXPECT_NE(company.capture().find("The purchase-order reference of line ORD1         1 could not be read"),
            std::string::npos)
      << company.capture();
  EXPECT_TRUE(headers(company).empty());
  EXPECT_DOUBLE_EQ(on_order(company, "P1"), 1);
}

// A purchase line that cannot be written (as a full disk would refuse it)
// puts nothing on order, and the operator is told: the stock once showed
// goods on order that no purchase line was buying.
TEST(B2bRaise, APurchaseLineNotWrittenPutsNothingOnOrder) {
  for (const bool by_supplier : {true, false}) {
    SCOPED_TRACE(by_supplier ? "by supplier" : "by line");
    fixture::RunCompany company(company_text(line(1, "P", "P1", 5, "A")), "b2b_po_line_refused", {},
                                "<ENTER>\n<ENTER>\n<ENTER>\n");
    FileCloseAll();
    ASSERT_TRUE(fixture::refuse_changes(company.file("po/podet.m")));
    if (by_supplier)
      b2b_raise_by_supplier(order(), "N");
    else
      b2b_raise_by_line(order(), "N");
    EXPECT_TRUE(po_lines(company).empty());
    EXPECT_DOUBLE_EQ(on_order(company, "P1"), 1);
    EXPECT_NE(company.capture().find("A line of purchase order 000042 could not be written for line ORD1         1"),
              std::string::npos)
        << company.capture();
  }
}

// Inside the completion's document a purchase line that cannot be written
// fails it: kept, the order would hold a purchase order without its line,
// and by line a cross reference naming it, so the line is never bought.
TEST(B2bRaise, InsideADocumentAPurchaseLineNotWrittenFailsIt) {
  for (const bool by_supplier : {true, false}) {
    SCOPED_TRACE(by_supplier ? "by supplier" : "by line");
    fixture::RunCompany company(company_text(line(1, "P", "P1", 5, "A")), "b2b_po_line_refused_doc", {},
                                "<ENTER>\n<ENTER>\n<ENTER>\n");
    FileCloseAll();
    ASSERT_TRUE(fixture::refuse_changes(company.file("po/podet.m")));
    ASSERT_GE(dbi_beginx(), 0);
    if (by_supplier)
      b2b_raise_by_supplier(order(), "N");
    else
      b2b_raise_by_line(order(), "N");
    EXPECT_NE(dbi_failedx(), nullptr);
    dbi_abortx();
  }
}

// Once the document has failed, the lines after are not raised inside it:
// it is rolled back whole, and their failures would be told for nothing.
TEST(B2bRaise, AFailedDocumentRaisesNoFurtherLines) {
  for (const bool by_supplier : {true, false}) {
    SCOPED_TRACE(by_supplier ? "by supplier" : "by line");
    fixture::RunCompany company(company_text(line(1, "P", "P1", 5, "A") + line(2, "P", "P3", 2, "A")),
                                "b2b_failed_doc_stops", {}, "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n");
    FileCloseAll();
    ASSERT_TRUE(fixture::refuse_changes(company.file("po/podet.m")));
    ASSERT_GE(dbi_beginx(), 0);
    if (by_supplier)
      b2b_raise_by_supplier(order(), "N");
    else
      b2b_raise_by_line(order(), "N");
    ASSERT_NE(dbi_failedx(), nullptr);
    dbi_abortx();
    const std::string told = company.capture();
    EXPECT_NE(told.find("could not be written for line ORD1         1"), std::string::npos) << told;
    EXPECT_EQ(told.find("for line ORD1         2"), std::string::npos) << told;
  }
}
