// The order totals and the credit position on the header form, read from
// the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/screen/forms.h"
#include "src/cyclor/oi/oi_credit_check.h"
#include "src/cyclor/oi/totals/oi_order_totals.h"
#include "src/cyclor/oi/totals/oi_totals_show.h"
#include "src/cyclor/tests/test_resources.h"
#include "src/datafile/access/file_open.h"
#include "tools/run_company.h"

namespace {

// The header form of order entry, as much of it as the totals use.
constexpr const char* kHeaderForm = R"(form main
  field  date_entered 1 2 10
  field  page_count 1 40 20
  field  order_val_msg 3 2 16
  field  order_value 3 20 20
  field  order_value_g 3 45 20
  field  order_wgt_msg 4 2 16
  field  order_weight 4 20 20
  field  order_margin_prompt 5 2 16
  field  order_margin 5 20 20
  field  order_cost 6 20 20
  field  order_disc_prompt 7 2 16
  field  order_discount 7 20 20
  field  cr_limit_prompt 9 2 16
  field  credit_limit 9 20 20
  field  sl_bal_prompt 10 2 16
  field  sl_balance 10 20 20
  field  outstanding_prompt 11 2 20
  field  outstanding_balance 11 24 20
end
)";

// Resources of the test: the project's messages and the header form.
class HeaderFormScreen {
 public:
  // resources_ is built before the body runs, so the form text is in place when openform looks for
  // "main". The company has to exist first, because the resources go into its directory.
  explicit HeaderFormScreen(const fixture::RunCompany& company) : resources_(company.file("resources"), kHeaderForm) {
    EXPECT_GE(openform("main"), 0);
  }
  // Rows count from 1, as in the form. A field at column 2 therefore has one blank before it in
  // the text, and trailing blanks are not part of the expected lines.
  std::string line(int number) const { return screen_line(number); }

 private:
  TestResources resources_;
};

// Builds one customer, one order 000101 and count lines of type C for it. The ledger currency
// comes first in the text, for the currency context that the reset test starts.
std::string comment_order_lines(int count) {
  std::string text = std::string(ledger_currency) + "table slcust.m\nrow\n  customer \"CUST01\"\ntable ophead.m\nrow\n"
                     "  order_no \"000101\"\n  customer \"CUST01\"\n  status \"5\"\ntable opdet.m\n";
  for (int i = 1; i <= count; ++i) {
    char row[160];
    // The line number is right-aligned in four characters, so the keys sort as text in number
    // order: "   9" comes before "  10".
    std::snprintf(row, sizeof row,
                  "row\n  order_no \"000101\"\n  lineno \"%4d\"\n  16 \"C\"\n", i);
    text += row;
  }
  return text;
}

}  // namespace

// Checks figures by their place on the screen. A value at column 20, printed with "%20.2f", ends
// at column 39, and the gross value at column 45 ends at 64.
TEST(TotalsShow, FiguresMarginAndARoundedDiscount) {
  fixture::RunCompany company("", "totals-show", {}, "<F1>\n");
  HeaderFormScreen screen(company);
  order_totals totals{};
  totals.net_value = 90;
  totals.gross_value = 108;
  totals.weight = 7.5;
  totals.cost = 60;
  totals.margin_percent = 33.33333;
  ophead_rec header{};
  std::snprintf(header.date_entered, sizeof header.date_entered, "01/02/25");
  // The header holds a discount as a negative amount and the form shows it without the sign: -12.5
  // reads 12.50. This one is small enough to round to zero, where a stray minus would show.
  header.order_discount = -0.004;
  oi_show_totals(&totals, &header, -1, -1, "%20.2f", 2, 0);
  EXPECT_EQ(screen.line(1), " 01/02/25");
  EXPECT_EQ(screen.line(3), " Order value                      90.00                   108.00");
  EXPECT_EQ(screen.line(4), " Order weight                   7.50000");
  EXPECT_EQ(screen.line(5), " Margin                        33.33333");
  EXPECT_EQ(screen.line(6), "                                  60.00");
  EXPECT_EQ(screen.line(7), " Order discount                    0.00");  // not -0.00
  header.order_discount = -12.5;
  // With 0 in place of the first -1 the margin figure goes blank while its prompt stays. The form
  // still held 33.33333 from the call before, so this also checks that the old figure is cleared.
  oi_show_totals(&totals, &header, 0, -1, "%20.2f", 2, 0);
  EXPECT_EQ(screen.line(5), " Margin");
  EXPECT_EQ(screen.line(7), " Order discount                   12.50");
}

// With DA0432 on, the prompt reads "Order cost" in both calls. The last argument picks the figure
// beside it: 1 shows the cost of 60, 0 the net value of 90. The gross value stays 108 either way.
TEST(TotalsShow, AnOrderValuedAtCostShowsItsCostAsTheValue) {
  fixture::RunCompany company("", "totals-show-cost", {"DA0432"}, "<F1>\n");
  HeaderFormScreen screen(company);
  order_totals totals{};
  totals.net_value = 90;
  totals.gross_value = 108;
  totals.cost = 60;
  ophead_rec header{};
  oi_show_totals(&totals, &header, 0, 0, "%20.2f", 2, 1);
  EXPECT_EQ(screen.line(3), " Order cost                       60.00                   108.00");
  oi_show_totals(&totals, &header, 0, 0, "%20.2f", 2, 0);
  EXPECT_EQ(screen.line(3), " Order cost                       90.00                   108.00");
}

TEST(TotalsShow, ResetCountsSeventeenLinesOnThreePages) {
  fixture::RunCompany company(comment_order_lines(17), "totals-reset", {}, "<F1>\n");
  HeaderFormScreen screen(company);
  currency_ctx currency{};
  // The context must be started before oi_reset_totals, which is handed its address.
  currency_ctx_start(currency, FileHandle(0, 1));
  order_totals totals{};
  totals.net_value = 55;  // zeroed before the count
  ophead_rec header{};
  std::snprintf(header.order_no, sizeof header.order_no, "000101");
  std::snprintf(header.customer, sizeof header.customer, "CUST01");
  int read = 0, open = 0, back = 0, page = 0, pages = 0;
  // Starts at -1 so that the 0 expected below can only have been written by the call.
  double value = -1;
  opheadl_rec tax_details{};
  ophead_xstruct extension{};
  oi_reset_totals(0x12, &header, &totals, &currency, "000101", FileHandle(opdet_file, 1), &read,
                  &open, &back, &page, &pages, 0, 0, &value, &tax_details, &extension, 0);
  EXPECT_EQ(read, 17);
  EXPECT_EQ(open, 0);  // comment lines are no open lines
  EXPECT_EQ(pages, 3);
  EXPECT_DOUBLE_EQ(value, 0);
  // page_count stands at column 40 of the form, which is index 39 in the string.
  EXPECT_EQ(screen.line(1).substr(39), "Page 1 of 3");
}

// The customer amount in the header decides what is shown: -2 gives "No credit check" without
// figures, 250 is shown as the limit. Both ledger tables are empty, so the balances come out as
// 0.00.
TEST(TotalsShow, NoCreditCheckBlanksTheFigures) {
  fixture::RunCompany company("table slcust.m\ntable slitem.m\n", "totals-credit", {}, "<F1>\n");
  HeaderFormScreen screen(company);
  // Old text is put in both fields first, so that the empty places checked below prove the call
  // cleared them.
  putfield("main", "credit_limit", "old", "sl_balance", "old", 0);
  ophead_rec header{};
  header.customer_amount = -2;
  slcust_rec customer{};
  slitem_rec item{};
  char key[121] = {}, limit[32] = {}, ledger[32] = {}, orders[32] = {};
  int over = 0;
  double balance = 0;
  long day = 0;
  oi_credit_check(FileHandle(slcust_file_no, 1), &header, &customer, 0, &over, &balance, -1,
                  FileHandle(slitem_file_no, 1), key, &day, 0, limit, ledger, orders, "%20.2f", 0, 0,
                  &item, "D", 0, "");
  EXPECT_EQ(screen.line(9), " No credit check");
  EXPECT_EQ(screen.line(10), "");
  // The same form is used again, so this also checks that the prompts and figures come back after
  // they were blanked.
  header.customer_amount = 250;
  oi_credit_check(FileHandle(slcust_file_no, 1), &header, &customer, 0, &over, &balance, -1,
                  FileHandle(slitem_file_no, 1), key, &day, 0, limit, ledger, orders, "%20.2f", 0, 0,
                  &item, "D", 0, "");
  EXPECT_EQ(screen.line(9), " Credit limit                    250.00");
  EXPECT_EQ(screen.line(10), " Ledger balance                    0.00");
  EXPECT_EQ(screen.line(11), " Orders outstanding                    0.00");
}
