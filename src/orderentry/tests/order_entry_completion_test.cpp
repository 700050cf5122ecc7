// Order entry end to end: the credit override recorded in the audit trail,
// the ship note of a back-to-back pick confirmation, the price date and
// converted-to field of a converted order, and a deletion that asks once
// for the lines' period demand and takes the Australian tax rows along.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "src/datafile/audit/audit_rows.h"
#include "src/orderentry/tests/order_entry_company.h"
#include "src/tax/australian/australian_tax_rows.h"

using namespace order_entry_company;

namespace {

constexpr int audit_special_file = 184;  // ceaucts.m, the special audit events switched on

// Quotation Q1 of C1 required on 20/01/26 with two lines of P1, 3 and 2.
const std::string quotation_q1 =
    std::string("table ophead.m\n") + quotation_q1_header + "table opdet.m\n" + quotation_q1_lines;

const std::string convert_q1 = "<F6>\nN<F9>\n<F4>\nQ1<F9>\n<F1>\n<F9>\n<F1>\n";

}  // namespace

// Under "OPCRLIM" the operator's release of a credit-stopped order is
// recorded as the audit event "OPCREDOVER" of its header; leaving the order
// stopped records nothing. The order, without lines, is then held.
TEST(OrderEntryCompletion, CreditOverrideIsAudited) {
  const struct {
    const char* completion;
    const char* status;
    std::size_t events;
  } cases[] = {{"<F9>\n<F1>\n<F9>\n", "5", 1}, {"<F1>\n<F1>\n<F9>\n", "2", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.completion);
    const fixture::RunCompany company(
        company_text(std::string("system OPCRLIM \"YES\"\nsystem AU_ON \"YES\"\nsystem AUFILESDD \"au/\"\n") +
                     "table ceaueve.m\ntable ceaukon.m\ntable ceauktw.m\ntable ceauvf.m\ntable ceauvm.m\n"
                     "table ceauvc.m\ntable ceauvo.m\ntable ceaunot.m\ntable ceauctl.m\n"
                     "table ceaucts.m\n" + no_orders),
        "oe-completion-override");
    std::string keys = header_keys;
    keys.replace(keys.find("C1<F9>"), 6, "C2<F9>");
    char special[38] = {};
    std::snprintf(special, sizeof special, "%-10.10s", "OPCREDOVER");
    special[11] = 'E';
    ASSERT_EQ(FileWrite(audit_special_file, 2, special, 0), 1);
    FileCloseAll();
    const fixture::ProgramRun run = order_entry(company, keys + "<F1>\n" + c.completion + "<F1>\n");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    bool found = false;
    EXPECT_STREQ(stored_header("000043", &found).status, c.status) << run.capture;
    std::size_t events = 0;
    for (const AuditEventRow& event : fixture::rows_of<AuditEventRow>(company.file("au/ceaueve.m")))
      if (event.audit_event == 'S' && std::strcmp(event.event_code, "OPCREDOVER") == 0) ++events;
    EXPECT_EQ(events, c.events);
  }
}

// A pick confirmation of a back-to-back order whose ship-note flag offers no
// key: F2 browses its lines' purchase orders and F1 leaves, holding the ship
// note and the order.
TEST(OrderEntryCompletion, BackToBackShipNoteBrowsedAndLeft) {
  const fixture::RunCompany company(company_text(R"(
system OPPOBACK "YES"
table opxref.m
table optopo.m
table ophead.m
row
  order_no "000062"
  customer "C1"
  434 "n"
  747 "N"
  status "6"
  242 "15/01/26"
  date_required "15/01/26"
  511 "y"
  519 "15/01/26"
  541 "N"
  545 "Y"
table opdet.m
row
  order_no "000062"
  lineno "   1"
  16 "P"
  warehouse "01"
  product "P1"
  202 2.0
  210 2.0
  226 10.0
  234 10.0
  250 20.0
)"),
                                    "oe-completion-ship-note");
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:order_entry P",
                                                     "000062<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F1>\n<F2>\n<F1>\n<F1>\n<F1>\n", now);
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("F2 Purchase orders"), std::string::npos) << run.capture;
  bool found = false;
  const ophead_rec header = stored_header("000062", &found);
  EXPECT_STREQ(header.ship_flag, "H") << run.capture;
  EXPECT_STREQ(header.hold_indicator, "H");
}

// A converted standard order: the new order's price date follows
// "OPPRICEDAT" ("Q" the required date, else today), its converted-to field
// is blank, and the standard order stays as it was.
TEST(OrderEntryCompletion, ConvertedOrderPriceDateAndConvertedTo) {
  const struct {
    const char* rule;
    const char* price_date;
  } cases[] = {{"Q", "20/01/26"}, {"", "15/01/26"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    std::string rows = quotation_q1;
    rows.replace(rows.find("status \"Q\""), 10, "status \"S\"\n  714 \"000999\"\n  519 \"01/01/26\"");
    const fixture::RunCompany company(
        company_text(std::string("system OPINDEMAND \"NOUPDATE\"\nsystem OPPRICEDAT \"") + c.rule + "\"\n" + rows),
        "oe-completion-convert-dates");
    const fixture::ProgramRun run = order_entry(company, convert_q1);
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    bool found = false;
    const ophead_rec header = stored_header("000043", &found);
    ASSERT_TRUE(found) << run.capture;
    EXPECT_STREQ(header.orig_order_status, "S");
    EXPECT_STREQ(header.price_date, c.price_date);
    EXPECT_STREQ(header.converted_to, "");
    const ophead_rec standard = stored_header("Q1", &found);
    ASSERT_TRUE(found);
    EXPECT_STREQ(standard.status, "S");
    EXPECT_STREQ(standard.converted_to, "000999");
    EXPECT_EQ(stored_lines("Q1").size(), 2u);
  }
}

// Deleting an order asks once, for the whole order, whether the period
// demand of its products goes down ("list_48d"): F4 takes both lines'
// quantities off, F8 leaves the demand as it was.
TEST(OrderEntryCompletion, DeletionAsksOnceForThePeriodDemand) {
  const struct {
    const char* answer;
    double demand;
  } cases[] = {{"<F4>\n", 0.0}, {"<F8>\n", 5.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const fixture::RunCompany company(company_text(std::string("system OPINDEMAND \"UPDATE\"\n") + quotation_q1),
                                      "oe-completion-delete-demand");
    ASSERT_EQ(order_entry(company, convert_q1).status, 0);
    ASSERT_DOUBLE_EQ(stored_stock().period_demand[0], 5.0);
    ASSERT_TRUE(fixture::put_syskey(company.file("sysdir.m"), "OPINDEMAND", "ASK"));
    const fixture::ProgramRun run = order_entry(company, std::string("000043<F9>\n<F5>\n<F9>\n") + c.answer + "<F1>\n");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_NE(run.capture.find("Update the period demand of the products of this document?"), std::string::npos)
        << run.capture;
    EXPECT_EQ(run.capture.find("Update the period demand of 01"), std::string::npos) << run.capture;
    bool found = false;
    stored_header("000043", &found);
    EXPECT_FALSE(found);
    EXPECT_TRUE(stored_lines("000043").empty());
    EXPECT_DOUBLE_EQ(stored_stock().allocated_qty, 0.0);
    EXPECT_DOUBLE_EQ(stored_stock().period_demand[0], c.demand);
  }
}

// Under DA0418 an erased order takes its tax registration and its lines'
// taxable values with it.
TEST(OrderEntryCompletion, DeletionErasesTheAustralianTaxRows) {
  const fixture::RunCompany company(company_text(R"(
system OPINDEMAND "NOUPDATE"
table ophead.m
)" + entered_order_row("000060") + R"(table opdet.m
row
  order_no "000060"
  lineno "   1"
  16 "P"
  warehouse "01"
  product "P1"
  202 4.0
  226 10.0
  234 10.0
  250 40.0
table ophdaus.m
row
  0 "000060"
  12 "REG1"
table opdtaus.m
row
  0 "000060       1"
  16 40.0
table stockaus.m
)"),
                                    "oe-completion-delete-aus", {"DA0418"});
  const fixture::ProgramRun run = order_entry(company, "000060<F9>\n<F5>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  bool found = false;
  stored_header("000060", &found);
  EXPECT_FALSE(found) << run.capture;
  EXPECT_TRUE(fixture::rows_of<ophdaus_rec>(company.file("op/ophdaus.m")).empty());
  EXPECT_TRUE(fixture::rows_of<opdtaus_rec>(company.file("op/opdtaus.m")).empty());
}

// The free-quantity formula of "OPCALCFQTY" is read once for the run's
// order context (sales orders under DA0283 with DA0546): a formula that does
// not parse ends the run before any order is asked for.
TEST(OrderEntryCompletion, FreeQuantityFormulaIsCheckedAtStart) {
  const struct {
    const char* formula;
    bool refused;
  } cases[] = {{"P-A", false}, {"P-?", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    const fixture::RunCompany company(company_text(std::string("system OPCALCFQTY \"") + c.formula + "\"\n" + no_orders),
                                      "oe-completion-free-qty", {"DA0283", "DA0546"});
    const fixture::ProgramRun run = order_entry(company, "<F1>\n");
    EXPECT_EQ(run.status != 0, c.refused) << run.output << run.capture;
    const std::string refusal = std::string("System key OPCALCFQTY holds a value that cannot be used: ") + c.formula;
    EXPECT_EQ((run.output + run.capture).find(refusal) != std::string::npos, c.refused) << run.output << run.capture;
  }
}

// Under "OPSTATORD" an order whose customer is changed gives its value back
// to the statistical customer that counted it, and the new customer takes
// it.
TEST(OrderEntryCompletion, ChangedCustomerGivesTheValueBackToItsStatisticalCustomer) {
  std::string text = company_text(R"(
system OPSTATORD "YES"
system OPINDEMAND "NOUPDATE"
table ophead.m
row
  order_no "000060"
  customer "C1"
  212 "C3"
  434 "n"
  747 "Y"
  status "5"
  242 "15/01/26"
  date_required "15/01/26"
  511 "N"
  519 "15/01/26"
  541 "N"
  545 "Y"
table opdet.m
row
  order_no "000060"
  lineno "   1"
  16 "P"
  warehouse "01"
  product "P1"
  202 4.0
  226 10.0
  234 10.0
  250 40.0
)");
  // C3 counts the order's 40 as its statistical customer; C4 is the new one.
  const std::string customers = "table slcust.m\n";
  text.replace(text.find(customers), customers.size(),
               customers + "row\n  customer \"C3\"\n  name \"Statistics\"\n  credit_limit -2.0\n  423 40.0\n"
                           "  456 \"Y\"\n  458 \"N\"\nrow\n  customer \"C4\"\n  name \"Fourth Customer\"\n"
                           "  credit_limit -2.0\n  456 \"Y\"\n  458 \"N\"\n  998 \"Y\"\n");
  // Straight from the main form to the details, or back to the main form
  // once and on again: the value goes from C3 to C4 either way.
  for (const char* detour : {"", "<F1>\n<F9>\n"}) {
    SCOPED_TRACE(*detour ? "back to the main form once" : "straight on");
    const fixture::RunCompany company(text, "oe-completion-statistical");
    const fixture::ProgramRun run =
        order_entry(company, std::string("000060<F9>\n<DOWN><DOWN><DOWN><DOWN><CLEAR>C4<F9>\n") + detour +
                                 "<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    bool found = false;
    EXPECT_STREQ(stored_header("000060", &found).customer, "C4      ") << run.capture;
    const auto balance = [](const char* code) {
      slcust_rec row{};
      char key[121];
      std::snprintf(key, sizeof key, "%-8.8s", code);
      EXPECT_TRUE(FileRead(slcust_file_no, 2, "D", 1, key, 0, &row, 0)) << code;
      return row.order_balance;
    };
    EXPECT_DOUBLE_EQ(balance("C3"), 0.0);
    EXPECT_DOUBLE_EQ(balance("C1"), 0.0);
    EXPECT_DOUBLE_EQ(balance("C4"), 40.0);
  }
}

// Without "OPORDDISC", "OPPRODDISC" and the charge engine the order discount
// an amended order held is cleared once its lines are left.
TEST(OrderEntryCompletion, OrderDiscountClearedAfterTheLines) {
  const fixture::RunCompany company(company_text(R"(
table ophead.m
row
  order_no "000061"
  customer "C1"
  434 "n"
  747 "Y"
  status "5"
  242 "15/01/26"
  date_required "15/01/26"
  374 5.0
  511 "N"
  519 "15/01/26"
  541 "N"
  545 "Y"
table opdet.m
)"),
                                    "oe-completion-discount");
  const fixture::ProgramRun run = order_entry(company, "000061<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  bool found = false;
  EXPECT_DOUBLE_EQ(stored_header("000061", &found).order_discount, 0.0) << run.capture;
}
