// The recount of a stored order into its header: totals from the lines,
// base-currency values, the order discount and its VAT.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "src/cyclor/load/order_load_print.h"
#include "src/cyclor/oi/totals/oi_order_totals.h"
#include "src/cyclor/oi/totals/oi_recount.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

#define AT(field) std::to_string(offsetof(opdet_rec, field))

// A stock line of 5 at 10 (cost 6), a service line of 40 (cost 30), a
// comment and a bundle component, all at 20 % VAT.
std::string order_fixture(const char* customer_currency, double order_discount) {
  std::string text = std::string(ledger_currency) + R"(
table cevat.m
table cevatmat.m
table slcust.m
row
  customer "CUST01"
  currency ")" + std::string(customer_currency) + R"("
table ophead.m
row
  order_no "000101"
  customer "CUST01"
  status "5"
  374 )" + std::to_string(order_discount) + R"(
  993 77.0
row
  order_no "000102"
  customer "NOBODY"
  status "5"
  993 77.0
table opdet.m
)";
  auto line = [](int number, const char* type, double qty, double unit_cost, double value,
                 const char* extra = "") {
    char lineno[8];
    std::snprintf(lineno, sizeof lineno, "%4d", number);
    return std::string("row\n  order_no \"000101\"\n  lineno \"") + lineno + "\"\n  " +
           AT(line_type) + " \"" + type + "\"\n  " + AT(order_line_status) + " \" \"\n  " +
           AT(qty_ordered) + " " + std::to_string(qty) + "\n  " + AT(qty_allocated) + " " +
           std::to_string(qty) + "\n  " + AT(unit_qty_allocated) + " " + std::to_string(qty) +
           "\n  " + AT(unit_cost) + " " + std::to_string(unit_cost) + "\n  " + AT(value) + " " +
           std::to_string(value) + "\n  " + AT(vat_rate) + " 20.0\n  " + AT(weight) + " 1.5\n" +
           extra;
  };
  text += line(1, "P", 5, 6, 50);
  text += line(2, "S", 1, 30, 40);
  text += line(3, "C", 0, 0, 0);
  text += line(4, "b", 2, 100, 500);
  return text;
#undef AT
}

ophead_rec stored_header(const fixture::RunCompany& company, const char* order_no) {
  ophead_rec header{};
  char key[16];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  EXPECT_TRUE(fixture::read_row(company.file("op/ophead.m"), key, &header, sizeof header)) << key;
  return header;
}

void recount(const char* order_no) {
  ophead_rec header{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", order_no);
  ASSERT_TRUE(FileRead(ophead_file, 1, "D", 1, key, 0, &header, 0));
  ophead_xstruct extension{};
  opheadl_rec tax_details{};
  oi_recount_order(&header, &extension, &tax_details);
}

// Line 1 of order 000101 takes a surcharge of 2 a unit and an assessable
// value of 9 in its extension.
void give_line_a_surcharge() {
  char key[121] = "000101       1";
  opdet_rec line{};
  opdet_xstruct line_ext{};
  FXSelect(opdet_file, 875);
  ASSERT_TRUE(FileReadx(opdet_file, 2, -1, "D", 1, key, 1, &line, &line_ext, 0, 0, sizeof line_ext));
  line_ext.surcharge = 2;
  line_ext.assessable_value = 9;
  FXSelect(opdet_file, 875);
  ASSERT_TRUE(FileRewritex(opdet_file, 2, -1, &line, &line_ext, key, 0, sizeof line_ext));
  FileUnlock(opdet_file, 2);
}

}  // namespace

TEST(Recount, TotalsOfTheLinesInTheHeader) {
  for (const char* currency : {"", "GBP"}) {
    SCOPED_TRACE(currency);
    fixture::RunCompany company(order_fixture(currency, 0), std::string("recount-") + currency);
    recount("000101");
    const ophead_rec header = stored_header(company, "000101");
    EXPECT_NEAR(header.net_value, 90, 1e-9);
    EXPECT_NEAR(header.gross_value, 108, 1e-9);
    EXPECT_NEAR(header.order_cost, 60, 1e-9);
    EXPECT_NEAR(header.net_value_base, 90, 1e-9);
    EXPECT_NEAR(header.gross_value_base, 108, 1e-9);
    EXPECT_NEAR(header.order_cost_base, 60, 1e-9);
    EXPECT_DOUBLE_EQ(header.discount_base, 0);
    EXPECT_STREQ(header.status, "5");
  }
}

// Lines a run has just written stand for the stored ones: counted from the
// lines in hand (a set short of a line counts short), the totals go into
// the caller's header and nothing is written.
TEST(Recount, LinesInHandAreCountedAsTheStoredLines) {
  fixture::RunCompany company(order_fixture("", 0), "recount-in-hand");
  std::vector<opdet_rec> lines = read_order_lines(FileHandle(opdet_file, 1), "000101");
  ASSERT_EQ(lines.size(), 4u);
  ophead_rec header = stored_header(company, "000101");
  ophead_xstruct extension{};
  opheadl_rec tax_details{};
  ASSERT_TRUE(oi_recount_into_header(&header, &extension, &tax_details, &lines));
  EXPECT_NEAR(header.net_value, 90, 1e-9);
  EXPECT_NEAR(header.gross_value, 108, 1e-9);
  EXPECT_NEAR(header.order_cost, 60, 1e-9);
  EXPECT_NEAR(header.gross_value_base, 108, 1e-9);
  EXPECT_DOUBLE_EQ(stored_header(company, "000101").net_value, 77);

  lines.erase(lines.begin());  // the stock line of 50 (cost 30) not in hand
  ophead_rec short_of_one = stored_header(company, "000101");
  ASSERT_TRUE(oi_recount_into_header(&short_of_one, &extension, &tax_details, &lines));
  EXPECT_NEAR(short_of_one.net_value, 40, 1e-9);
  EXPECT_NEAR(short_of_one.order_cost, 30, 1e-9);
}

TEST(Recount, OrderDiscountLowersNetAndGross) {
  fixture::RunCompany company(order_fixture("", -10), "recount-discount");
  recount("000101");
  const ophead_rec header = stored_header(company, "000101");
  EXPECT_NEAR(header.net_value, 80, 1e-9);
  EXPECT_NEAR(header.gross_value, 98, 1e-9);  // no discount VAT code: the VAT stays 18
  EXPECT_DOUBLE_EQ(header.discount_base, -10);
}

// The header read under lock inside the order's transaction while another
// user holds it: held a moment, it is waited for, nobody asked, and takes
// the totals; held past the wait, it is not passed over with its old
// totals: the order's transaction fails and "order_locked" is told once it
// is over. With surcharges the header's extension is read the same way.
TEST(Recount, AHeaderHeldElsewhereIsWaitedOnAskingNobody) {
  struct Case {
    const char* name;
    std::vector<std::string> features;
    const char* bound;
    int hold_ms;  // 0: held until the recount is over
    bool fails;
  };
  const Case cases[] = {
      {"held a moment", {}, "10", 150, false},
      {"held past the wait", {}, "0.3", 0, true},
      {"held a moment, with surcharges", {"DA0690"}, "10", 150, false},
      {"held past the wait, with surcharges", {"DA0690"}, "0.3", 0, true},
  };
  const std::string told = "Order 000101 is in use";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::RunCompany company(order_fixture("", 0) + "table opheads.m\ntable opdets.m\n",
                                "recount-held-" + std::to_string(&c - cases), c.features, "<ENTER>\n");
    setenv("CYCLOR_LOCKWAIT", c.bound, 1);
    const std::string path = company.file("op/ophead.m");
    const auto counted = [&] {
      ASSERT_GE(dbi_beginx(), 0);
      recount("000101");
      EXPECT_EQ(company.capture().find(told), std::string::npos) << company.capture();
      ASSERT_EQ(dbi_failedx() != nullptr, c.fails);
      if (c.fails) {
        EXPECT_NE(std::string(dbi_failedx()).find("order header"), std::string::npos);
        EXPECT_LT(dbi_commitx(), 0);
      } else {
        EXPECT_GE(dbi_commitx(), 0);
      }
    };
    if (c.hold_ms) fixture::while_row_held_for(path, "000101    ", c.hold_ms, counted);
    else fixture::while_row_held_elsewhere(path, "000101    ", counted);
    unsetenv("CYCLOR_LOCKWAIT");
    EXPECT_EQ(company.capture().find(told) != std::string::npos, c.fails) << company.capture();
    EXPECT_NEAR(stored_header(company, "000101").net_value, c.fails ? 77 : 90, 1e-9);
  }
}

// A customer currency without a rate, met recounting inside the order's
// transaction: "rate_missing" is told once the transaction is over, not
// inside it (the rate look-up shows its own message first).
TEST(Recount, AMissingRateIsToldAfterTheTransaction) {
  std::string text = order_fixture("USD", 0) + "table cerate.m\n";
  const std::string currencies = "table cencur.m\n";
  text.insert(text.find(currencies) + currencies.size(), "row\n  0 \"     USD  \"\n  11 \"Dollar\"\n  79 2\n");
  fixture::RunCompany company(text, "recount-no-rate", {}, "<ENTER>\n<ENTER>\n");
  const std::string told = "No exchange rate";
  ASSERT_GE(dbi_beginx(), 0);
  recount("000101");
  EXPECT_EQ(company.capture().find(told), std::string::npos) << company.capture();
  EXPECT_GE(dbi_commitx(), 0);
  EXPECT_NE(company.capture().find(told), std::string::npos) << company.capture();
}

TEST(Recount, MissingCustomerLeavesTheHeader) {
  fixture::RunCompany company(order_fixture("", 0), "recount-no-customer");
  recount("000102");
  const ophead_rec header = stored_header(company, "000102");
  EXPECT_DOUBLE_EQ(header.net_value, 77);
  EXPECT_DOUBLE_EQ(header.gross_value, 0);
}

TEST(Recount, OrderCurrencyOfTheContext) {
  fixture::RunCompany company(order_fixture("", 0), "recount-currency");
  currency_ctx currency{};
  currency.local_decimals = 2;
  oi_order_currency(&currency, "", -1);
  EXPECT_EQ(currency.value_decimals, 2);
  EXPECT_STREQ(currency.value_format, "%20.2f");
  EXPECT_STREQ(currency.value_field, "N20.2");
  EXPECT_STREQ(currency.currency_code, "");
}

// With surcharges (DA0690) the recount writes the surcharge totals into the
// header's extension row; the caller's copy of the extension takes them and
// keeps its other columns.
TEST(Recount, SurchargeTotalsKeepTheOtherExtensionColumns) {
  fixture::RunCompany company(order_fixture("", 0) + "table opheads.m\ntable opdets.m\n", "recount-surcharge",
                         {"DA0690"});
  give_line_a_surcharge();  // 2 per unit, 5 ordered; assessable 9

  ophead_rec header{};
  char header_key[121] = "000101    ";
  ASSERT_TRUE(FileRead(ophead_file, 1, "D", 1, header_key, 0, &header, 0));
  ophead_xstruct extension{};
  std::snprintf(extension.vat_register, sizeof extension.vat_register, "V1");
  std::snprintf(extension.partial_release, sizeof extension.partial_release, "Y");
  opheadl_rec tax_details{};
  oi_recount_order(&header, &extension, &tax_details);
  EXPECT_DOUBLE_EQ(extension.tot_surcharge, 10);
  EXPECT_DOUBLE_EQ(extension.tot_assess_value, 45);
  EXPECT_STREQ(extension.vat_register, "V1");
  EXPECT_STREQ(extension.partial_release, "Y");

  ophead_xstruct stored{};
  FXSelect(ophead_file, 869);
  ASSERT_TRUE(FileReadx(ophead_file, 1, -1, "D", 1, header_key, 0, &header, &stored, 0, 0, sizeof stored));
  EXPECT_DOUBLE_EQ(stored.tot_surcharge, 10);
  EXPECT_DOUBLE_EQ(stored.tot_assess_value, 45);
}

// Where a read of the lines brings the totals their extension columns (the
// surcharges here), lines in hand do not stand for them: the lines are read.
TEST(Recount, LinesInHandGiveWayToAReadOfTheirExtensions) {
  fixture::RunCompany company(order_fixture("", 0) + "table opheads.m\ntable opdets.m\n", "recount-in-hand-ext",
                              {"DA0690"});
  give_line_a_surcharge();

  const std::vector<opdet_rec> lines = read_order_lines(FileHandle(opdet_file, 1), "000101");
  ophead_rec header = stored_header(company, "000101");
  ophead_xstruct extension{};
  opheadl_rec tax_details{};
  ASSERT_TRUE(oi_recount_into_header(&header, &extension, &tax_details, &lines));
  EXPECT_DOUBLE_EQ(extension.tot_surcharge, 10);
  EXPECT_DOUBLE_EQ(extension.tot_assess_value, 45);
}

// Order 000101's totals counted with no transaction open, at 2 decimals.
order_totals count_order_000101(ophead_rec& header) {
  currency_ctx currency{};
  currency.value_decimals = currency.stock_value_decimals = currency.stock_qty_decimals = 2;
  order_totals totals{};
  opheadl_rec tax_details{};
  ophead_xstruct extension{};
  int lines = 0, open = 0, back = 0;
  oi_count_totals(&header, 0x12, &totals, "000101", FileHandle(opdet_file, 1), &lines, &open, &back, &currency,
                  &tax_details, &extension);
  return totals;
}

// A customer row that cannot be read is no customer without a currency:
// counted with no transaction open (the totals on the header form), the
// header keeps its stored totals rather than take base-currency totals of
// nothing, and the run's log says the customer was not read.
TEST(Recount, AnUnreadableCustomerLeavesTheStoredTotals) {
  fixture::RunCompany company(order_fixture("", 0), "recount-damaged-customer");
  ASSERT_EQ(fixture::damage_rows(company.file("sl/slcust.m")), 1);
  ophead_rec header = stored_header(company, "000101");
  const order_totals totals = count_order_000101(header);
  EXPECT_NEAR(totals.net_value, 90, 1e-9);
  const ophead_rec stored = stored_header(company, "000101");
  EXPECT_DOUBLE_EQ(stored.net_value, 77);
  EXPECT_DOUBLE_EQ(stored.gross_value, 0);
  EXPECT_NE(fixture::run_log_text().find("customer not read"), std::string::npos) << fixture::run_log_text();
}

// Lines that could not all be read give no totals of the order: counted
// with no transaction open, the header keeps its stored totals rather than
// take those of the lines read before the damaged one.
TEST(Recount, ADamagedLineLeavesTheStoredTotals) {
  fixture::RunCompany company(order_fixture("", 0), "recount-damaged-line");
  ASSERT_EQ(fixture::damage_rows(company.file("op/opdet.m"), "WHERE CAST(k1 AS TEXT) LIKE '000101       2%'"), 1);
  ophead_rec header = stored_header(company, "000101");
  count_order_000101(header);
  EXPECT_DOUBLE_EQ(header.net_value, 77);
  EXPECT_DOUBLE_EQ(stored_header(company, "000101").net_value, 77);
  EXPECT_NE(fixture::run_log_text().find("order line not read"), std::string::npos) << fixture::run_log_text();
}
