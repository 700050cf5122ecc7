// The EC statistics rows of invoiced lines and stock transfers, and the
// unique numbers of isstatu.m rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/salesledger/number_ranges.h"
#include "src/tax/ec/statistics/ec_stat_post.h"
#include "src/tax/ec/statistics/ec_stat_rows.h"
#include "src/tax/ec/ec_trade.h"
#include "src/tax/tests/ec_fixture.h"
#include "tools/other_process.h"
#include "tools/test_rows.h"

namespace {

using ec_fixture::EcCompany;

// Order ORD1 (customer in FR) and the credit note CN1 (customer with no
// statistical state), each with one filled line.
const std::string invoiced = R"(
system ISSUMMRUN "YES"
table opheade.m
row
  doc_key "ORD1"
  client_ssd_state "FR"
row
  doc_key "CN1"
  client_ssd_state "FR"
row
  doc_key "HOME1"
table opdete.m
row
  line_key "ORD1         1"
  stat_ind "Y"
  item_filled "1"
  our_ssd_state "GB"
  commodity_code "84719000"
  deliv_terms "EXW"
  country_of_origin "DE"
  process_value 5.0
  weight 2.0
  supp_units 1.0
row
  line_key "CN1          1"
  stat_ind "Y"
  item_filled "1"
  our_ssd_state "GB"
  commodity_code "84719000"
  process_value 5.0
  weight 2.0
  supp_units 1.0
row
  line_key "HOME1        1"
  stat_ind "Y"
  item_filled "1"
  commodity_code "84719000"
row
  line_key "ORD1         2"
  stat_ind "N"
  item_filled "1"
  our_ssd_state "GB"
)";

int post(const char* line_key, double quantity, const char* document) {
  return ec_stat_post_line("OP", quantity, "01", "WIDGET", line_key, "", "D", document, "15/01/25", 2, 2,
                           150.0, 1.25, "EUR", "CUST01", "", 0, 0, "31/01/25");
}

std::string day_key(const char* state, const char* date, const char* commodity) {
  char key[32];
  std::snprintf(key, sizeof key, "%-3.3s%08ld%-12.12s", state, datchk(date), commodity);
  return key;
}

TEST(EcStatistics, NumberedSalesLineRow) {
  EcCompany company("system ISUK2001 \"YES\"\nsystem ISUNIQUENO \"41\"\n" + invoiced, "ec-stat-numbered");
  ASSERT_EQ(ec_trade_active(), -1);
  ASSERT_EQ(post("ORD1         1", 3, "INV1"), -1);
  EXPECT_EQ(company.count("is/isstat.m"), 0);
  ASSERT_EQ(company.count("is/isstatu.m"), 1);
  const auto row = company.row_by<isstatu_rec>("is/isstatu.m", 3, "0000000042");
  EXPECT_STREQ(row.unique_no, "0000000042");
  EXPECT_STREQ(SysKeyValue("ISUNIQUENO", "10"), "0000000042");
  EXPECT_STREQ(SysKeyValue("ISSUMMRUN", "10"), "NO");
  EXPECT_STREQ(row.stat.stat_key, "GB 84719000    ");
  EXPECT_STREQ(row.stat.partner_state, "FR");
  EXPECT_STREQ(row.stat.source, "OP");
  EXPECT_EQ(row.stat.flow[0], 'D');
  EXPECT_EQ(row.stat.posted[0], '1');
  EXPECT_STREQ(row.stat.deliv_terms, "EXW");
  EXPECT_STREQ(row.stat.country_of_origin, "DE");
  EXPECT_DOUBLE_EQ(row.stat.net_mass, 6.0);
  EXPECT_DOUBLE_EQ(row.stat.supp_units, 3.0);
  EXPECT_DOUBLE_EQ(row.stat.value, 150);
  EXPECT_DOUBLE_EQ(row.stat.value_base, 120);
  EXPECT_DOUBLE_EQ(row.stat.process_value, 5);
  EXPECT_DOUBLE_EQ(row.stat.process_value_base, 4);
  EXPECT_STREQ(row.period_date, "31/01/25");
  EXPECT_STREQ(row.commodity_8, "84719000");
  EXPECT_EQ(std::string(row.date_key), day_key("GB", "15/01/25", "84719000"));
  EXPECT_EQ(std::string(row.period_key), day_key("GB", "31/01/25", "84719000"));
}

// A credit note's values are negative, its masses positive; a domestic
// sale and a line left out of the statistics write nothing.
TEST(EcStatistics, CreditsDomesticSalesAndLinesLeftOut) {
  EcCompany company(invoiced, "ec-stat-plain");
  ASSERT_EQ(ec_trade_active(), -1);
  ASSERT_EQ(post("CN1          1", -3, "CRN1"), -1);
  EXPECT_EQ(post("HOME1        1", 1, "INV2"), 0);
  EXPECT_EQ(post("ORD1         2", 1, "INV3"), 0);
  EXPECT_EQ(ec_stat_post_line("PO", 1, "", "X", "", "PI1          1", "A", "PI1", "15/01/25", 2, 2, 1, 1, "", "S1",
                              "V", 0, 0, ""),
            0);  // a purchase line of type V
  ASSERT_EQ(company.count("is/isstat.m"), 1);
  const auto row = company.row_by<isstat_rec>("is/isstat.m", 1, "");
  EXPECT_STREQ(row.document, "CRN1");
  EXPECT_DOUBLE_EQ(row.value, -150);
  EXPECT_DOUBLE_EQ(row.value_base, -120);
  EXPECT_DOUBLE_EQ(row.process_value, -5);
  EXPECT_DOUBLE_EQ(row.process_value_base, -4);
  EXPECT_DOUBLE_EQ(row.net_mass, 6.0);
  EXPECT_DOUBLE_EQ(row.supp_units, 3.0);
}

// A statistics row the table refuses is not passed over: the invoice whose
// transaction it is part of fails, numbered or not.
TEST(EcStatistics, ARowNotWrittenFailsTheInvoice) {
  for (const bool numbered : {false, true}) {
    SCOPED_TRACE(numbered);
    EcCompany company(numbered ? "system ISUK2001 \"YES\"\nsystem ISUNIQUENO \"41\"\n" + invoiced : invoiced,
                      numbered ? "ec-stat-refused-numbered" : "ec-stat-refused");
    ASSERT_EQ(ec_trade_active(), -1);
    ASSERT_TRUE(fixture::refuse_changes(company.file(numbered ? "is/isstatu.m" : "is/isstat.m")));
    ASSERT_EQ(dbi_beginx(), 0);
    EXPECT_EQ(post("ORD1         1", 3, "INV1"), 0);
    EXPECT_NE(dbi_failedx(), nullptr);
    dbi_abortx();
  }
}

// Between two warehouses of our state nothing is written and the flags
// stay; to another EC state a despatch keyed by our state is written.
TEST(EcStatistics, TransfersBetweenWarehouses) {
  EcCompany company(R"(
table stkwhe.m
row
  warehouse "01"
  our_ssd_state "GB"
row
  warehouse "02"
row
  warehouse "03"
  our_ssd_state "FR"
table stocke.m
row
  item "01WIDGET"
  commodity_code "84719000"
  country_of_origin "DE"
  weight 0.5
table stkaude.m
row
  line_key "TR1       0"
  stat_ind "Y"
  deliv_terms "DAP"
)",
                    "ec-stat-transfer");
  ASSERT_EQ(ec_trade_active(), -1);
  int despatch = 0, border = 0;
  EXPECT_EQ(ec_stat_post_transfer("TR1       0", "01", "02", "WIDGET", 2, "TR1", "15/01/25", 4, 99.999, &despatch,
                                  &border, 1),
            0);
  EXPECT_EQ(despatch, 0);
  EXPECT_EQ(border, 0);
  EXPECT_EQ(ec_stat_post_transfer("TR1       0", "01", "03", "WIDGET", 2, "TR1", "15/01/25", 4, 99.999, &despatch,
                                  &border, 1),
            -1);
  EXPECT_EQ(despatch, -1);
  EXPECT_EQ(border, -1);
  const auto row = company.row_by<isstat_rec>("is/isstat.m", 1, "");
  EXPECT_EQ(row.flow[0], 'D');
  EXPECT_STREQ(row.stat_key, "GB 84719000    ");
  EXPECT_STREQ(row.partner_state, "FR");
  EXPECT_STREQ(row.source, "IN");
  EXPECT_STREQ(row.deliv_terms, "DAP");
  EXPECT_STREQ(row.warehouse, "01");
  EXPECT_STREQ(row.account, "");
  EXPECT_DOUBLE_EQ(row.net_mass, 2.0);
  EXPECT_DOUBLE_EQ(row.value, 100.0);
  EXPECT_DOUBLE_EQ(row.value_base, 100.0);
}

// The number from the range "ISUNIQUENO"; a number already used or a
// missing key writes nothing.
TEST(EcStatistics, NumbersFromTheRangeAndRefusedNumbers) {
  EcCompany company("system ISUK2001 \"YES\"\nsystem ISUNIQUENO \"ISUNIQUENO\"\n" + invoiced + R"(
table cerefa.m
table ceirang.m
row
  range_key "ISUNIQUENOISUNIQUENO"
  prefix_length 0
  number_length 10
  mask "##########"
table ceirand.m
row
  range_key "ISUNIQUENOISUNIQUENO"
  effective_from "0"
  next_number "0000000007"
)",
                    "ec-stat-range", {}, "<ENTER>\n<ENTER>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  ASSERT_EQ(post("ORD1         1", 1, "INV1"), -1);
  const auto row = company.row_by<isstatu_rec>("is/isstatu.m", 1, "");
  EXPECT_STREQ(row.unique_no, "0000000007");

  // The counter gives a number already on file: refused.
  SysKeySet("ISUNIQUENO", "6");
  EXPECT_EQ(post("ORD1         1", 1, "INV2"), 0);
  EXPECT_NE(company.capture().find("Statistics number 0000000007 is already in use"), std::string::npos)
      << company.capture();
  EXPECT_EQ(company.count("is/isstatu.m"), 1);
}

// A range that asks before a date earlier than its last one, met by a
// line's row inside an invoice that can be run again: nothing is asked or
// told inside it; once rolled back and asked, the invoice run again numbers
// its row from the range.
TEST(EcStatistics, TheRangesDateQuestionWaitsForTheInvoicesRunAgain) {
  EcCompany company("system ISUK2001 \"YES\"\nsystem ISUNIQUENO \"ISUNIQUENO\"\n" + invoiced + R"(
table cerefa.m
table ceirang.m
row
  range_key "ISUNIQUENOISUNIQUENO"
  date_warning "Y"
  prefix_length 0
  number_length 10
  mask "##########"
table ceirand.m
row
  range_key "ISUNIQUENOISUNIQUENO"
  effective_from "0"
  last_date "28/02/25"
  next_number "0000000007"
)",
                    "ec-stat-range-date", {}, "<F9>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  const range_date_rerun_scope rerun;
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(post("ORD1         1", 1, "INV1"), 0);
  EXPECT_TRUE(range_date_question_waiting());
  dbi_abortx();
  EXPECT_EQ(company.capture().find("before the last date used"), std::string::npos) << company.capture();
  EXPECT_EQ(company.capture().find("No number could be taken"), std::string::npos) << company.capture();
  ASSERT_TRUE(range_date_ask_waiting());
  EXPECT_NE(company.capture().find("before the last date used"), std::string::npos) << company.capture();
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(post("ORD1         1", 1, "INV1"), -1);
  ASSERT_EQ(dbi_commitx(), 0);
  EXPECT_EQ(company.count("is/isstatu.m"), 1);
  EXPECT_STREQ(company.row_by<isstatu_rec>("is/isstatu.m", 1, "").unique_no, "0000000007");
}

TEST(EcStatistics, MissingSummaryKeyWritesNothing) {
  EcCompany company("system ISUK2001 \"YES\"\nsystem ISUNIQUENO \"1\"\n" + invoiced.substr(invoiced.find('\n', 1)),
                    "ec-stat-no-summary", {}, "<ENTER>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  EXPECT_EQ(post("ORD1         1", 1, "INV1"), 0);
  EXPECT_NE(company.capture().find("System key ISSUMMRUN is missing"), std::string::npos) << company.capture();
  EXPECT_EQ(company.count("is/isstatu.m"), 0);
}

// Inside an invoice's transaction the message waits for its end: no
// pop-up stands with the document's rows held.
TEST(EcStatistics, InsideATransactionTheMissingKeyIsToldOnceItEnds) {
  EcCompany company("system ISUK2001 \"YES\"\nsystem ISUNIQUENO \"1\"\n" + invoiced.substr(invoiced.find('\n', 1)),
                    "ec-stat-told-after", {}, "<ENTER>\n");
  ASSERT_EQ(ec_trade_active(), -1);
  ASSERT_EQ(dbi_beginx(), 0);
  EXPECT_EQ(post("ORD1         1", 1, "INV1"), 0);
  EXPECT_EQ(company.capture().find("System key ISSUMMRUN is missing"), std::string::npos) << company.capture();
  ASSERT_EQ(dbi_commitx(), 0);
  EXPECT_NE(company.capture().find("System key ISSUMMRUN is missing"), std::string::npos) << company.capture();
  EXPECT_EQ(company.count("is/isstatu.m"), 0);
}

// A counter another user keeps locked past the run's lock-wait bound: the
// row is not written, the counter keeps its number, and the failure is not
// passed over: logged when no transaction is open (one open is failed).
TEST(EcStatistics, ACounterHeldElsewhereEndsTheWaitAtItsBound) {
  EcCompany company("system ISUK2001 \"YES\"\nsystem ISUNIQUENO \"41\"\n" + invoiced, "ec-stat-held");
  sysdir_rec row{};
  char key[121] = "ISUNIQUENO";
  const int child = fixture::with_row_held([&] { EXPECT_EQ(FileRead(0, 2, "D", 1, key, 1, &row, 0), 1); },
                                           [](char) {},
                                           [&] {
                                             setenv("CYCLOR_LOCKWAIT", "0.2", 1);
                                             const std::size_t logged = fixture::run_log_text().size();
                                             const bool refused = ec_trade_active() == -1 &&
                                                                  post("ORD1         1", 3, "INV1") == 0 &&
                                                                  company.count("is/isstatu.m") == 0;
                                             const bool told =
                                                 fixture::run_log_text().find("ISUNIQUENO", logged) !=
                                                 std::string::npos;
                                             return refused && told ? 0 : 1;
                                           });
  EXPECT_EQ(child, 0);
  FileUnlock(0, 2);
  EXPECT_STREQ(SysKeyValue("ISUNIQUENO", "10"), "41");
}

}  // namespace
