// The stored discounts of a whole order: an order discount spread over the
// lines that take discounts (the last taking what rounding leaves), the
// copy to another order number, an amount added to one row, and which lines
// take part in discounts, the scheme rows of an order copied, and the sales
// analysis of a line's discounts.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/charges/repository/charge_repository.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/discounts/charges/discount_sales_analysis.h"
#include "src/discounts/charges/order_discounts.h"
#include "src/discounts/charges/line_discounts.h"
#include "src/discounts/charges/section_charges.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

// A line of ORD1 of the type, value and despatched quantity (also in the
// unit of sale), net price 10, with a bundle marker when given.
std::string line_row(int number, const char* type, double value, double despatched, const char* marker = "") {
  char text[300];
  std::snprintf(text, sizeof text,
                "row\norder_no \"ORD1\"\nlineno \"%4d\"\n16 \"%s\"\n18 \"01\"\n22 \"A%d\"\n218 %.2f\n523 %.2f\n"
                "234 10.0\n539 10.0\n250 %.2f\n732 \"%s\"\n",
                number, type, number, despatched, despatched, value, marker);
  return text;
}

// An active "DISC" row of the entity of charge S1 0001 worth the value.
std::string order_discounts_discount_row(const char* entity, int sequence, double value, const char* level = "O") {
  // The entity may be an order number alone or a 14-character order and line key, and the level
  // should agree with it: "O" for the order, "L" for a line. The charge, base and transaction
  // values are all the same, so a test can compare any of them with the one value it passed.
  char text[400];
  std::snprintf(text, sizeof text,
                "row\nrepos_key1 \"%s\"\nrepos_key2 \"202506S1  0001S1  0001\"\nrepos_key3 \"%s\"\nline_order \"%s\"\n"
                "charge_type \"AMT\"\ncharge_value %.2f\nbase_curr_value %.2f\ntran_curr_value %.2f\n",
                CGRepKey('Y', "DISC", "OPORD", entity, CGRepSequenceText(sequence)),
                CGEntitySchemeKey("OPORD", entity, "S1"), level, value, value, value);
  return text;
}

// Rows belong to the table named last before them, so the lines and discounts must be complete
// "row" blocks ending in a newline. The text itself ends in a newline too, which lets callers
// append a further table. The split flag decides whether charge S1 0001 may be apportioned.
std::string company_text(const std::string& lines, const std::string& discounts, const char* split = "y") {
  return std::string(ledger_currency) + "table ophead.m\nrow\norder_no \"ORD1\"\nstatus \"8\"\n" +
         "table opdet.m\n" + lines + "table opdeth.m\ntable cgrepos.m\n" + discounts +
         "table cgchcode.m\nrow\ncharge_code \"S1  0001\"\nsplit_discount \"" + split + "\"\n";
}

// Reads the table from the company's files at each call, so a test sees what was really stored and
// not a copy it held from before.
std::vector<cgrepos_rec> stored(const fixture::RunCompany& company) {
  return fixture::rows_of<cgrepos_rec>(company.path() + "/ce/cgrepos.m");
}

// A missing line records a test failure and the test goes on, because the fatal ASSERT macros
// cannot be used in a function that returns a value.
opdet_rec stored_line(const fixture::RunCompany& company, int number) {
  opdet_rec line{};
  EXPECT_TRUE(fixture::read_row(company.path() + "/op/opdet.m", opdet_key("ORD1", number), &line, sizeof line));
  return line;
}

}  // namespace

TEST(OrderDiscounts, AnApportionedOrderDiscountIsSharedOverTheLines) {
  // Three lines of equal value, a comment and a bundle component between
  // them; the component and the comment take no share.
  const std::string lines = line_row(1, "P", 30, 3) + line_row(2, "C", 0, 0) + line_row(3, "S", 30, 3) +
                            line_row(4, "P", 5, 1, "B   1") + line_row(5, "P", 30, 0);
  fixture::RunCompany company(company_text(lines, order_discounts_discount_row("ORD1", 1, 10)), "order_disc_apportion");
  ophead_rec header = ophead_new();
  set_row_text(header.order_no, "ORD1");
  // The header carries the discount as a negative amount while the stored row holds it as a
  // positive 10. Once all of it has moved to the lines, the header must be back at 0.
  header.order_discount = -10;
  // -1 is the answer for success and 0 the one for failure, as the unread-row test below shows.
  EXPECT_EQ(order_discounts_apportion(&header), -1);
  EXPECT_NEAR(header.order_discount, 0, 1e-9);
  // The share is taken off the price per despatched unit: 3.33 over 3 units is 1.11, so 10 becomes
  // 8.89.
  EXPECT_NEAR(stored_line(company, 1).net_price, 10 - 3.33 / 3, 1e-9);
  EXPECT_NEAR(stored_line(company, 1).unit_net_price, 10 - 3.33 / 3, 1e-9);
  EXPECT_NEAR(stored_line(company, 3).net_price, 10 - 3.33 / 3, 1e-9);
  // The last line despatched nothing: its share is recorded, its prices stay.
  EXPECT_DOUBLE_EQ(stored_line(company, 5).net_price, 10);
  EXPECT_DOUBLE_EQ(stored_line(company, 4).net_price, 10);

  // The order-level row became line-level rows, one per share: the last
  // line's second one carries what rounding left.
  std::map<std::string, double> shares;
  for (const cgrepos_rec& row : stored(company)) {
    EXPECT_STREQ(row.lineord, "L");
    shares[std::string(CGExtractEntityKey(row.repos_key1, cgrepos_file), 14)] += row.trancurrval;
  }
  // Exactly three keys also proves that the comment and the bundle component were given no row.
  ASSERT_EQ(shares.size(), 3u);
  EXPECT_NEAR(shares[opdet_key("ORD1", 1)], 3.33, 1e-9);
  EXPECT_NEAR(shares[opdet_key("ORD1", 3)], 3.33, 1e-9);
  EXPECT_NEAR(shares[opdet_key("ORD1", 5)], 3.34, 1e-9);
}

TEST(OrderDiscounts, OnlyChargesMarkedForApportionmentAreShared) {
  fixture::RunCompany company(company_text(line_row(1, "P", 30, 3), order_discounts_discount_row("ORD1", 1, 10), "n"),
                              "order_disc_not_split");
  ophead_rec header = ophead_new();
  set_row_text(header.order_no, "ORD1");
  // Having nothing to share is still a success, so the answer is -1 here as well; only the
  // untouched price and the row still at level "O" show that no apportionment took place.
  EXPECT_EQ(order_discounts_apportion(&header), -1);
  EXPECT_DOUBLE_EQ(stored_line(company, 1).net_price, 10);
  ASSERT_EQ(stored(company).size(), 1u);
  EXPECT_STREQ(stored(company)[0].lineord, "O");
}

// A discount row or its charge code that cannot be read fails the share-out:
// the order's lines and stored rows stay as they were.
TEST(OrderDiscounts, AnUnreadDiscountOrChargeCodeFailsTheApportionment) {
  // The first case damages the charge code that both discounts use. The second damages only
  // discount 0002, so 0001 can still be read; its share must not reach the line either.
  const struct {
    const char* table;
    std::string key;
  } cases[] = {{"ce/cgchcode.m", "S1  0001"}, {"ce/cgrepos.m", CGRepKey('Y', "DISC", "OPORD", "ORD1", "0002")}};
  for (const auto& c : cases) {
    const std::string discounts = order_discounts_discount_row("ORD1", 1, 10) + order_discounts_discount_row("ORD1", 2, 4);
    fixture::RunCompany company(company_text(line_row(1, "P", 30, 3), discounts), "order_disc_unread");
    // The count must be 1: it proves that the key matched a row, so the failure expected below
    // comes from the damage.
    ASSERT_EQ(fixture::damage_rows(company.path() + "/" + c.table, "WHERE k1 = CAST('" + c.key + "' AS BLOB)"), 1)
        << c.table;
    ophead_rec header = ophead_new();
    set_row_text(header.order_no, "ORD1");
    EXPECT_EQ(order_discounts_apportion(&header), 0) << c.table;
    EXPECT_DOUBLE_EQ(stored_line(company, 1).net_price, 10) << c.table;
    EXPECT_DOUBLE_EQ(header.order_discount, 0) << c.table;
  }
}

TEST(OrderDiscounts, CopiedToANewOrderNumber) {
  const std::string rows = order_discounts_discount_row("ORD1", 1, 10) + order_discounts_discount_row("ORD1         1", 1, 2, "L") +
                           order_discounts_discount_row("ORD2", 1, 7);
  for (int delete_old : {0, 1}) {
    fixture::RunCompany company(company_text("", rows), "order_disc_copy");
    // The old order number comes first here and the new one second; the result counts the rows
    // copied, so ORD2's own row is not in it.
    EXPECT_EQ(order_discounts_copy("ORD1", "ORD2", delete_old), 2);
    std::vector<std::string> keys;
    for (const cgrepos_rec& row : stored(company)) keys.push_back(row.repos_key1);
    std::vector<std::string> expected;
    if (!delete_old) {
      expected.push_back(CGRepKey('Y', "DISC", "OPORD", "ORD1", "0001"));
      expected.push_back(CGRepKey('Y', "DISC", "OPORD", "ORD1         1", "0001"));
    }
    expected.push_back(CGRepKey('Y', "DISC", "OPORD", "ORD2", "0001"));
    expected.push_back(CGRepKey('Y', "DISC", "OPORD", "ORD2", "0002"));  // after ORD2's own row
    expected.push_back(CGRepKey('Y', "DISC", "OPORD", "ORD2         1", "0001"));
    EXPECT_EQ(keys, expected) << delete_old;
    // The order number stands in both keys and the copy has to change both. In repos_key1 it
    // follows "Y", "DISC" and "OPORD", 1 + 4 + 5 = 10 characters in; in repos_key3 it follows
    // "OPORD".
    for (const cgrepos_rec& row : stored(company))
      EXPECT_EQ(std::string(row.repos_key3, 5 + 10), std::string("OPORD") + std::string(row.repos_key1 + 10, 10));
  }
}

// One of the order's discounts cannot be read: none is copied, and with
// delete_old none of the old ones goes.
TEST(OrderDiscounts, ACopyMeetingAnUnreadRowCopiesNothing) {
  // The damaged row is 0001 and the readable one 0002, so the checks below show whether the good
  // row was copied or deleted in spite of the failure.
  const std::string rows = order_discounts_discount_row("ORD1", 1, 10) + order_discounts_discount_row("ORD1", 2, 3);
  for (int delete_old : {0, 1}) {
    fixture::RunCompany company(company_text("", rows), "order_disc_copy_unread");
    ASSERT_EQ(fixture::damage_rows(company.path() + "/ce/cgrepos.m",
                                   std::string("WHERE k1 = CAST('") + CGRepKey('Y', "DISC", "OPORD", "ORD1", "0001") +
                                       "' AS BLOB)"),
              1);
    // -1 keeps a failed copy apart from a count of rows copied.
    EXPECT_EQ(order_discounts_copy("ORD1", "ORD2", delete_old), -1) << delete_old;
    cgrepos_rec first{};
    EXPECT_TRUE(fixture::read_row(company.path() + "/ce/cgrepos.m", CGRepKey('Y', "DISC", "OPORD", "ORD1", "0002"),
                                  &first, sizeof first))
        << delete_old;
    EXPECT_FALSE(fixture::read_row(company.path() + "/ce/cgrepos.m", CGRepKey('Y', "DISC", "OPORD", "ORD2", "0001"),
                                   &first, sizeof first))
        << delete_old;
  }
}

TEST(OrderDiscounts, AnAmountAddedToOneStoredRow) {
  fixture::RunCompany company(company_text("", order_discounts_discount_row("ORD1", 1, 10)), "order_disc_add");
  EXPECT_EQ(cgrepos_add_amount(CGRepKey('Y', "DISC", "OPORD", "ORD1", "0001"), 2.5), 0);
  // An absent row is no error and none is created for it, which is why the table must still hold a
  // single row below.
  EXPECT_EQ(cgrepos_add_amount(CGRepKey('Y', "DISC", "OPORD", "ORD9", "0001"), 2.5), 0);  // none: left alone
  ASSERT_EQ(stored(company).size(), 1u);
  EXPECT_NEAR(stored(company)[0].trancurrval, 12.5, 1e-9);
}

// A row another user holds past the bounded wait is not changed: the call
// says so, and the transaction it is part of cannot commit.
TEST(OrderDiscounts, AnAmountThatCannotBeAddedFailsTheTransaction) {
  fixture::RunCompany company(company_text("", order_discounts_discount_row("ORD1", 1, 10)), "order_disc_add_held");
  const std::string key = CGRepKey('Y', "DISC", "OPORD", "ORD1", "0001");
  fixture::while_row_held_elsewhere(company.path() + "/ce/cgrepos.m", key, [&] {
    // The environment belongs to the whole process, so the setting is removed again at the end of
    // the block and later tests run with the usual wait.
    setenv("CYCLOR_LOCKWAIT", "0.2", 1);
    ASSERT_EQ(dbi_beginx(), 0);
    EXPECT_EQ(cgrepos_add_amount(key.c_str(), 2.5), -1);
    // The status tells a held row from a missing one, for which cgrepos_add_amount returns 0 as in
    // the test above.
    EXPECT_EQ(*Geterrcode(), dbstatus::locked);
    EXPECT_NE(dbi_failedx(), nullptr);
    EXPECT_LT(dbi_commitx(), 0);
    unsetenv("CYCLOR_LOCKWAIT");
  });
  ASSERT_EQ(stored(company).size(), 1u);
  EXPECT_NEAR(stored(company)[0].trancurrval, 10, 1e-9);
}

TEST(OrderDiscounts, WhichLinesTakePartInDiscounts) {
  const std::string history = "row\nline_key \"ORD1         6\"\ndisplay_key \"ORD1         10001\"\n";
  fixture::RunCompany company(std::string(ledger_currency) + "table opdeth.m\n" + history, "order_disc_takes");
  struct Case {
    const char* type;
    const char* marker;
    int number;
    int takes;
  } cases[] = {{"P", "", 1, 1}, {"S", "", 2, 1}, {"B", "", 3, 1}, {"P", "B   3", 4, 0},
               {"C", "", 5, 0}, {"P", "", 6, 0} /* a generated free line */};
  for (const Case& c : cases) {
    opdet_rec line = opdet_new();
    // The key has to be set although no order line is on file: the history row is found by it.
    opdet_set_key(line, "ORD1", c.number);
    line.line_type[0] = c.type[0];
    set_row_text(line.bundle_link, c.marker);
    EXPECT_EQ(line_takes_discount(&line), c.takes) << c.number;
  }
}

TEST(OrderDiscounts, SchemeRowsCopiedToANewOrderNumber) {
  // The key is 23 characters: scheme (4), order number (10), line (4) and sequence (5). The
  // precision in each format also cuts longer values, so the parts stay in their places.
  auto row = [](const char* order, const char* line, const char* sequence) {
    char text[160];
    std::snprintf(text, sizeof text, "row\n0 \"S1  %-10.10s%4.4s%5.5s\"\n24 12.5\n", order, line, sequence);
    return std::string(text);
  };
  const std::string rows = row("ORD1", "   1", "00001") + row("ORD1", "   2", "00002") + row("ORD3", "   1", "00001");
  for (int delete_old : {0, 1}) {
    fixture::RunCompany company(std::string(ledger_currency) + "table opheadsc.m\n" + rows, "opheadsc_copy");
    // The new order number comes first here, the reverse of order_discounts_copy; swapping the two
    // would copy in the wrong direction.
    EXPECT_EQ(opheadsc_copy("ORD2", "ORD1", delete_old), 2);
    std::vector<std::string> keys;
    for (const opheadsc_rec& found : fixture::rows_of<opheadsc_rec>(company.path() + "/op/opheadsc.m")) {
      // Reads 23 characters from the start of scheme_code, which runs on through the order number,
      // line and sequence that follow it in the record, to give the whole key.
      keys.emplace_back(found.scheme_code, 23);
      if (std::string(found.order_no, 4) == "ORD2") {
        // A copied row starts with no line value of its own; the rows of ORD1 and ORD3 are not
        // checked for this.
        EXPECT_DOUBLE_EQ(found.line_value, 0);
      }
    }
    std::vector<std::string> expected;
    if (!delete_old) {
      expected.push_back("S1  ORD1         100001");
      expected.push_back("S1  ORD1         200002");
    }
    expected.push_back("S1  ORD2         100001");
    expected.push_back("S1  ORD2         200002");
    // ORD3 is there to show that neither the copy nor the deletion reaches beyond the order named.
    expected.push_back("S1  ORD3         100001");
    EXPECT_EQ(keys, expected) << delete_old;
  }
}

TEST(OrderDiscounts, TheSalesAnalysisOfALinesMoneyDiscounts) {
  // The two order numbers run the same rows with opposite signs: for a number beginning with "C"
  // the amounts are written negative, so 4 and 6 become -4 and -6.
  for (const char* order : {"ORD1", "CN1"}) {
    const std::string line_key = opdet_key(order, 1);
    std::string rows = order_discounts_discount_row(line_key.c_str(), 1, 4, "L") + order_discounts_discount_row(line_key.c_str(), 2, 6, "L");
    rows += "row\nrepos_key1 \"" + std::string(CGRepKey('Y', "DISC", "OPORD", line_key.c_str(), "0003")) +
            "\"\ncharge_type \"FOC\"\nbase_curr_value 9.0\n";
    fixture::RunCompany company(company_text("", rows) + "table opsadisc.m\n",
                                "order_disc_analysis");
    discount_analysis_source source{};
    std::snprintf(source.customer, sizeof source.customer, "C1");
    std::snprintf(source.warehouse, sizeof source.warehouse, "01");
    std::snprintf(source.product, sizeof source.product, "A1");
    source.number = 42;
    std::snprintf(source.code, sizeof source.code, "SALE");
    EXPECT_EQ(discount_sales_analysis(line_key.c_str(), &source), 2) << order;  // the free goods are left out
    const std::vector<opsadisc_rec> written = fixture::rows_of<opsadisc_rec>(company.path() + "/op/opsadisc.m");
    ASSERT_EQ(written.size(), 2u);
    // The key joins the padded customer, warehouse and product, the number as six digits (42 gives
    // 000042), the padded code and a running sequence. The sequence alone keeps the line's two
    // discounts apart.
    EXPECT_STREQ(written[0].analysis_key, "C1      01A1                  000042SALE  000001");
    EXPECT_STREQ(written[1].analysis_key, "C1      01A1                  000042SALE  000002");
    // The scheme is the first four characters of the discount's charge, "S1  0001".
    EXPECT_STREQ(written[0].scheme_code, "S1  ");
    const double sign = order[0] == 'C' ? -1 : 1;
    EXPECT_DOUBLE_EQ(written[0].amount, sign * 4);
    EXPECT_DOUBLE_EQ(written[1].amount, sign * 6);
  }
}

// A discount of the line that cannot be read: the analysis writes nothing
// and fails the invoice's transaction.
TEST(OrderDiscounts, TheSalesAnalysisMeetingAnUnreadDiscountFails) {
  // The first discount can be read and the second cannot, so an analysis that wrote each row as it
  // read it would leave one behind and fail the last check.
  const std::string line_key = opdet_key("ORD1", 1);
  const std::string rows = order_discounts_discount_row(line_key.c_str(), 1, 4, "L") +
                           order_discounts_discount_row(line_key.c_str(), 2, 6, "L");
  fixture::RunCompany company(company_text("", rows) + "table opsadisc.m\n", "order_disc_analysis_unread");
  ASSERT_EQ(fixture::damage_rows(company.path() + "/ce/cgrepos.m",
                                 std::string("WHERE k1 = CAST('") +
                                     CGRepKey('Y', "DISC", "OPORD", line_key.c_str(), "0002") + "' AS BLOB)"),
            1);
  discount_analysis_source source{};
  std::snprintf(source.customer, sizeof source.customer, "C1");
  // The transaction is opened first so that the failure has one to mark: dbi_failedx then gives a
  // reason and the commit is refused with -1.
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(discount_sales_analysis(line_key.c_str(), &source), -1);
  EXPECT_NE(dbi_failedx(), nullptr);
  EXPECT_EQ(dbi_commitx(), -1);
  EXPECT_TRUE(fixture::rows_of<opsadisc_rec>(company.path() + "/op/opsadisc.m").empty());
}
