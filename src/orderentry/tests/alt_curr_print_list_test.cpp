// The alternative-currency texts of a printed document: the currency codes,
// converted line amounts and totals as the print settings ask, a list that
// keeps its items in place as it grows, and the print rate fixed on a header.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/paths.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/orderentry/invoice/print/alt_curr_print_list.h"
#include "src/salesledger/tables/slcust_table.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

constexpr int slcusteu = 891;

// The ledger's pound, the euro and the dollar; customers are written by
// the test with their alternative-currency extension.
std::string currencies() {
  std::string text(ledger_currency);
  text += R"(row
  0 "     EUR  "
  11 "Euro"
  79 2
row
  0 "     USD  "
  11 "Dollar"
  79 2
table cencure.m
row
  cencur_key "EURUSD"
  currency_pair_key "EURUSD"
table slcust.m
table slcusteu.m
table ophead.m
table opheadeu.m
)";
  return text;
}

void write_customer(const char* account, const char* currency, const char* alternative, char print_flag) {
  slcust_rec row{};
  std::snprintf(row.customer, sizeof row.customer, "%-8.8s", account);
  std::snprintf(row.currency, sizeof row.currency, "%s", currency);
  slcust_xstruct extension{};
  std::snprintf(extension.alt_currcode, sizeof extension.alt_currcode, "%s", alternative);
  extension.print_base_curr[0] = print_flag;
  FXSelect(slcust_file_no, slcusteu);
  ASSERT_EQ(FileWritex(slcust_file_no, 2, -1, &row, &extension, 0, sizeof row, sizeof extension), 1);
}

ophead_rec header_for(const char* account) {
  ophead_rec header{};
  std::snprintf(header.order_no, sizeof header.order_no, "%-10.10s", "000017");
  std::snprintf(header.customer, sizeof header.customer, "%-8.8s", account);
  return header;
}

// "P" and "I" for a document whose header names the alternative currency
// at rate and operator.
void start(const ophead_rec& header, const char* alternative, double rate) {
  ophead_xstruct extension{};
  std::snprintf(extension.alt_currcode, sizeof extension.alt_currcode, "%s", alternative);
  extension.alt_rate1 = rate;
  extension.alt_op1[0] = '*';
  alt_curr_print_list(&extension, 'P', 0);
  alt_curr_print_list(&header, 'I', 0);
}

std::string item(const char* text) { return text; }

}  // namespace

TEST(AltCurrPrintList, NothingBeforeTheFirstDocument) {
  fixture::RunCompany company(currencies(), "altcurr-none", {"DA0659"});
  for (char action : {'C', 'A', 'D', 'T'}) EXPECT_EQ(item(alt_curr_print_list("1.00", action, 0)), std::string(29, ' '));
}

TEST(AltCurrPrintList, TheDocumentCurrencyCode) {
  const struct {
    const char* currency;
    char print_flag;
    const char* printed;
  } cases[] = {{"GBP", ' ', ""}, {"", ' ', ""}, {"GBP", 'y', "GBP"}, {"GBP", 'Y', "GBP"}, {"USD", ' ', "USD"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.currency) + c.print_flag);
    fixture::RunCompany company(currencies(), "altcurr-code", {"DA0659"});
    write_customer("C1", c.currency, "", c.print_flag);
    start(header_for("C1"), "", 0);
    EXPECT_EQ(item(alt_curr_print_list(nullptr, 'C', 0)), c.printed);
    // Without an alternative currency nothing is converted.
    EXPECT_EQ(item(alt_curr_print_list(nullptr, 'A', 0)), "");
  }
}

TEST(AltCurrPrintList, ConvertedAmountsAsTheSettingsAsk) {
  const struct {
    const char* settings;  // cealtrp.m rows
    const char* line;      // "D" of "10.00"
    const char* total;     // "T" of "12.50"
  } cases[] = {
      {"", "", ""},
      {"row\n  program \"order_entry\"\n  print_totals \"Y\"\n", "", "               25.00"},
      {"row\n  program \"order_entry\"\n  customer \"C1\"\n  print_lines \"Y\"\n"
       "row\n  program \"order_entry\"\n  print_totals \"Y\"\n",
       "               20.00", ""},
      {"row\n  program \"other\"\n  print_lines \"Y\"\n  print_totals \"Y\"\n", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    fixture::RunCompany company(currencies() + "table cealtrp.m\n" + c.settings, "altcurr-amounts", {"DA0659"});
    write_customer("C1", "USD", "EUR", ' ');
    start(header_for("C1"), "EUR", 2.0);
    EXPECT_EQ(item(alt_curr_print_list(nullptr, 'A', 0)), "EUR");
    EXPECT_EQ(item(alt_curr_print_list("10.00", 'D', -3)), c.line);
    EXPECT_EQ(item(alt_curr_print_list("12.50", 'T', -1)), c.total);
    // The document is finished: nothing more is converted.
    alt_curr_print_list(nullptr, 'N', 0);
    EXPECT_EQ(item(alt_curr_print_list(nullptr, 'A', 0)), "");
  }
}

// A customer that cannot be read is told, and is not taken for a customer
// of the base currency: nothing of the document is converted.
TEST(AltCurrPrintList, AnUnreadableCustomerConvertsNothing) {
  fixture::RunCompany company(
      currencies() + "table cealtrp.m\nrow\n  program \"order_entry\"\n  print_lines \"Y\"\n  print_totals \"Y\"\n",
      "altcurr-unreadable", {"DA0659"}, "<ENTER>\n");
  ASSERT_TRUE(fixture::damage_table(buildpath("SLFILESDD", "slcust.m")));
  start(header_for("C1"), "EUR", 2.0);
  EXPECT_EQ(item(alt_curr_print_list(nullptr, 'A', 0)), "");
  EXPECT_EQ(item(alt_curr_print_list("10.00", 'D', -3)), "");
  EXPECT_EQ(item(alt_curr_print_list("12.50", 'T', -1)), "");
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
}

// Print settings that cannot be read convert nothing, and are told rather
// than taken for a program without settings.
TEST(AltCurrPrintList, UnreadableSettingsAreTold) {
  fixture::RunCompany company(
      currencies() + "table cealtrp.m\nrow\n  program \"order_entry\"\n  print_lines \"Y\"\n  print_totals \"Y\"\n",
      "altcurr-settings-unread", {"DA0659"}, "<ENTER>\n");
  write_customer("C1", "USD", "EUR", ' ');
  ASSERT_EQ(fixture::damage_rows(buildpath("CEFILESDD", "cealtrp.m")), 1);
  start(header_for("C1"), "EUR", 2.0);
  EXPECT_EQ(item(alt_curr_print_list("10.00", 'D', -3)), "");
  EXPECT_EQ(item(alt_curr_print_list("12.50", 'T', -1)), "");
  EXPECT_NE(company.capture().find("Unexpected status"), std::string::npos) << company.capture();
}

TEST(AltCurrPrintList, ItemsStayInPlaceAsTheListGrows) {
  fixture::RunCompany company(currencies() + "table cealtrp.m\nrow\n  program \"order_entry\"\n  print_lines \"Y\"\n",
                              "altcurr-grow", {"DA0659"});
  write_customer("C1", "USD", "EUR", ' ');
  start(header_for("C1"), "EUR", 2.0);
  std::vector<const char*> items;
  for (int i = 1; i <= 2500; ++i) items.push_back(alt_curr_print_list(std::to_string(i).c_str(), 'D', -1));
  EXPECT_EQ(item(items[0]), "                2.00");
  EXPECT_EQ(item(items[998]), "             1998.00");
  EXPECT_EQ(item(items[2499]), "             5000.00");
  // A text that is not a number converts as 0.
  EXPECT_EQ(item(alt_curr_print_list("abc", 'D', -1)), "                0.00");
}

TEST(OrderSetPrintRate, ACustomerWithoutAnAlternativeCurrencyNeedsNothing) {
  // No header row exists: it is not even read.
  fixture::RunCompany company(currencies(), "altcurr-rate-none", {"DA0659"});
  write_customer("C1", "USD", "", ' ');
  int errors = 0;
  const ophead_rec header = header_for("C1");
  EXPECT_EQ(order_set_print_rate(&header, &errors, "GBP", "01", "15/01/25"), 1);
  EXPECT_EQ(errors, 0);
}

TEST(OrderSetPrintRate, NoRateForTheDateIsCountedAndLeavesTheHeaderFree) {
  fixture::RunCompany company(currencies() + "system OP_INSTAL \"YES\"\nsystem RB_INSTAL \"NO\"\n"
                                             "system LEGALPAPER \"NONE\"\nsystem OPPARTREL \"NO\"\n"
                                             "table cerate.m\n",
                              "altcurr-rate-missing", {"DA0659"}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  write_customer("C1", "USD", "EUR", ' ');
  ophead_rec header = header_for("C1");
  ASSERT_TRUE(FileWrite(ophead_file, 2, &header, 0));
  int errors = 0;
  EXPECT_EQ(order_set_print_rate(&header, &errors, "GBP", "01", "15/01/25"), 0);
  EXPECT_EQ(errors, 1);
  EXPECT_NE(company.capture().find("Order 000017"), std::string::npos) << company.capture();
  EXPECT_NE(fixture::run_log_text().find("Order 000017    : no exchange rate"), std::string::npos)
      << fixture::run_log_text();
  // The header is not left locked.
  char key[121] = "000017    ";
  EXPECT_TRUE(FileRead(ophead_file, 2, "D", 1, key, 1, &header, 0));
  FileUnlock(ophead_file, 2);
}

// A header another user holds cannot take the rate: it is counted, told,
// and its extension is left as it was.
TEST(OrderSetPrintRate, AHeaderAnotherUserHoldsIsCountedAndLeftAlone) {
  fixture::RunCompany company(currencies() + "system OP_INSTAL \"YES\"\nsystem RB_INSTAL \"NO\"\n"
                                             "system LEGALPAPER \"NONE\"\nsystem OPPARTREL \"NO\"\n"
                                             "table cerate.m\n",
                              "altcurr-rate-held", {"DA0659"}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  setenv("CYCLOR_LOCKWAIT", "0.2", 1);
  write_customer("C1", "USD", "EUR", ' ');
  ophead_rec header = header_for("C1");
  ASSERT_TRUE(FileWrite(ophead_file, 2, &header, 0));
  int errors = 0;
  fixture::while_row_held_elsewhere(buildpath("OPFILESDD", "ophead.m"), "000017    ", [&] {
    EXPECT_EQ(order_set_print_rate(&header, &errors, "GBP", "01", "15/01/25"), 0);
  });
  EXPECT_EQ(errors, 1);
  EXPECT_NE(company.capture().find("Record 000017     is in use by another user"), std::string::npos)
      << company.capture();
  ophead_rec stored{};
  ophead_xstruct extension{};
  char key[121] = "000017    ";
  FXSelect(ophead_file, 895);
  ASSERT_TRUE(FileReadx(ophead_file, 2, -1, "D", 1, key, 0, &stored, &extension, 0, 0, sizeof extension));
  EXPECT_STREQ(extension.alt_currcode, "") << "no rate was stored";
  unsetenv("CYCLOR_LOCKWAIT");
}

// A header whose row cannot be read is counted and told as a failed table,
// not as one another user holds.
TEST(OrderSetPrintRate, AHeaderThatCannotBeReadIsNotTakenForOneInUse) {
  fixture::RunCompany company(currencies() + "system OP_INSTAL \"YES\"\nsystem RB_INSTAL \"NO\"\n"
                                             "system LEGALPAPER \"NONE\"\nsystem OPPARTREL \"NO\"\n"
                                             "table cerate.m\n",
                              "altcurr-rate-unread", {"DA0659"}, "<ENTER>\n<ENTER>\n<ENTER>\n");
  write_customer("C1", "USD", "EUR", ' ');
  ophead_rec header = header_for("C1");
  ASSERT_TRUE(FileWrite(ophead_file, 2, &header, 0));
  ASSERT_EQ(fixture::damage_rows(buildpath("OPFILESDD", "ophead.m")), 1);
  int errors = 0;
  EXPECT_EQ(order_set_print_rate(&header, &errors, "GBP", "01", "15/01/25"), 0);
  EXPECT_EQ(errors, 1);
  const std::string screen = company.capture();
  EXPECT_EQ(screen.find("is in use by another user"), std::string::npos) << screen;
  EXPECT_NE(screen.find("-9"), std::string::npos) << screen;
}
