// Order entry run end to end from keystroke scripts: a new sales order
// through its header forms, one line and completion; a quotation converted
// into a new order; an order deleted under "OPMARKDEL".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "platform/core/output/sysopen.h"
#include "src/audit/header_audit_tables.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/orderentry/credit/advance_rows.h"
#include "src/purchasing/po_header_table.h"
#include "src/release/transport/transport_tables.h"
#include "src/release/order_links.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/stock_table.h"
#include "tools/header_extension.h"
#include "tools/kill_points.h"
#include "tools/other_process.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"
#include "src/orderentry/tests/order_entry_company.h"

namespace {

using namespace order_entry_company;

// Quotation Q1 of C1: two lines of P1 at 10, 3 and 2 of them; order
// 000050 at "6" with a despatched line.
const std::string quotation_rows = std::string(R"(
table ophead.m
row
  order_no "000050"
  customer "C1"
  status "6"
  434 "n"
)") + quotation_q1_header + R"(table opdet.m
row
  order_no "000050"
  lineno "   1"
  16 "P"
  78 "D"
)" + quotation_q1_lines;

std::string system_log(const fixture::RunCompany& company) {
  std::ifstream file(company.file("system.log"));
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace

// A new order of 5 of P1 is released with F9, or held with F1 and F9. F1
// on the hold question goes back to the completion prompt, whose legend it
// agrees with ("F1 No, go back"): F1 F1 never releases an order the
// operator meant to hold.
TEST(OrderEntryCycle, NewSalesOrderReleasedOrHeld) {
  struct Case {
    const char* name;
    const char* completion;
    const char* hold;
    bool hold_asked;
  };
  const Case cases[] = {
      {"released with F9", "<F9>\n", "", false},
      {"held with F1 and F9", "<F1>\n<F9>\n", "H", true},
      {"F1 then F1 goes back, then held", "<F1>\n<F1>\n<F1>\n<F9>\n", "H", true},
      {"F1 then F1 goes back, then released", "<F1>\n<F1>\n<F9>\n", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::RunCompany company(
        priced_company_text("table cevatmat.m\nrow\n  0 \"          \"\n  10 \"          \"\n  52 \"V20\"\n"
                            "system OPSUPPVAT \"NO\"\nsystem PL_INSTAL \"NO\"\nsystem CEMINUNIT \"0\"\n"),
        "oe-cycle-new");
    const fixture::ProgramRun run =
        order_entry(company, header_keys + "01\nP1<F9>\n5<F9>\n<F9>\n<F9>\n<F1>\n" + c.completion + "<F1>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_NE(run.capture.find("No credit check"), std::string::npos) << run.capture;
    EXPECT_EQ(run.capture.find("Hold the order?   F1 No, go back   F9 Yes, hold it") != std::string::npos,
              c.hold_asked)
        << run.capture;
    bool found = false;
    const ophead_rec header = stored_header("000043", &found);
    ASSERT_TRUE(found) << run.capture;
    EXPECT_STREQ(header.status, "5");
    EXPECT_STREQ(header.hold_indicator, c.hold);
    EXPECT_DOUBLE_EQ(header.net_value, 50);
    EXPECT_STREQ(header.customer, "C1      ");  // key texts are stored blank-padded
    EXPECT_EQ(std::string(header.address[0]), "First Customer");
    EXPECT_STREQ(header.date_required, "15/01/26");
  }
}

// A new order whose lines are left without any is never released with
// nothing on it: its completion offers to hold it or to close it, and F9
// closes it as deleted ("9"), as an order whose last line has gone. Its
// customer's open orders stay as they were.
TEST(OrderEntryCycle, AnOrderWithoutLinesIsClosedOrHeldNotReleased) {
  const struct {
    const char* completion;
    const char* status;
    const char* hold;
  } cases[] = {{"<F9>\n", "9", ""}, {"<F1>\n<F9>\n", "5", "H"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.completion);
    const fixture::RunCompany company(company_text(), "oe-cycle-empty");
    const double open_orders = stored_customer().order_balance;
    const fixture::ProgramRun run = order_entry(company, header_keys + "<F1>\n" + c.completion + "<F1>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_NE(run.capture.find("The order has no lines:   F1 Hold   F9 Close it as deleted"), std::string::npos)
        << run.capture;
    EXPECT_EQ(run.capture.find("F9 Release"), std::string::npos) << run.capture;
    bool found = false;
    const ophead_rec header = stored_header("000043", &found);
    ASSERT_TRUE(found) << run.capture;
    EXPECT_STREQ(header.status, c.status);
    EXPECT_STREQ(header.hold_indicator, c.hold);
    EXPECT_DOUBLE_EQ(header.net_value, 0);
    EXPECT_DOUBLE_EQ(stored_customer().order_balance, open_orders);
  }
}

// A required date beyond the forward days makes a forward order (held: it
// has no lines yet); a promised date before the required one is refused
// first.
TEST(OrderEntryCycle, ForwardOrderAndRefusedPromisedDate) {
  const fixture::RunCompany company(company_text(), "oe-cycle-forward");
  const std::string keys =
      "<F6>\n"
      "N<F9>\n"
      "<DOWN>20/02/26<DOWN>16/02/26<DOWN><DOWN>C1<F9>\n"
      "<ENTER>\n"
      "<CLEAR>20/02/26<F9>\n"
      "<F9>\n<F9>\n<F9>\n<F1>\n<F1>\n<F9>\n<F1>\n";
  const fixture::ProgramRun run = order_entry(company, keys);
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("The promised date is not valid"), std::string::npos) << run.capture;
  bool found = false;
  const ophead_rec header = stored_header("000043", &found);
  ASSERT_TRUE(found) << run.capture;
  EXPECT_STREQ(header.status, "1");
  EXPECT_STREQ(header.hold_indicator, "H");
  EXPECT_STREQ(header.date_promised, "20/02/26");
}

const std::string convert_keys = "<F6>\nN<F9>\n<F4>\nQ1<F9>\n<F1>\n<F9>\n<F1>\n";

const std::string quotation_company =
    company_text(std::string("system OPMARKDEL \"YES\"\nsystem OPINDEMAND \"NOUPDATE\"\n") + quotation_rows);

// F4 on a new order converts quotation Q1: the order takes its lines,
// allocated, and its value in the customer's balance; the quotation goes.
TEST(OrderEntryCycle, QuotationConverted) {
  const fixture::RunCompany company(quotation_company, "oe-cycle-convert");
  const fixture::ProgramRun converted = order_entry(company, convert_keys);
  EXPECT_EQ(converted.status, 0) << converted.output << converted.capture;
  bool found = false;
  const ophead_rec header = stored_header("000043", &found);
  ASSERT_TRUE(found) << converted.capture;
  EXPECT_STREQ(header.orig_order_status, "Q");
  EXPECT_STREQ(header.orig_order_no, "Q1        ");
  EXPECT_STREQ(header.status, "5");
  stored_header("Q1", &found);
  EXPECT_FALSE(found);
  EXPECT_TRUE(stored_lines("Q1").empty());
  const std::vector<opdet_rec> lines = stored_lines("000043");
  ASSERT_EQ(lines.size(), 2u) << converted.capture;
  EXPECT_DOUBLE_EQ(lines[0].qty_allocated + lines[1].qty_allocated, 5.0);
  EXPECT_DOUBLE_EQ(stored_stock().allocated_qty, 5.0);
  EXPECT_DOUBLE_EQ(stored_customer().order_balance, 50.0);
}

// Standard order S1, a copy of quotation Q1 kept as a template.
std::string standard_order_rows() {
  std::string rows = std::string("table ophead.m\n") + quotation_q1_header + "table opdet.m\n" + quotation_q1_lines;
  for (std::size_t at; (at = rows.find("\"Q1\"")) != std::string::npos;) rows.replace(at, 4, "\"S1\"");
  rows.replace(rows.find("status \"Q\""), 10, "status \"S\"");
  return rows;
}

// A converted standard order stays the template it is: its header (not
// marked as converted) and lines remain, and the new order takes a copy.
TEST(OrderEntryCycle, StandardOrderConvertedStaysATemplate) {
  const fixture::RunCompany company(company_text("system OPINDEMAND \"NOUPDATE\"\n" + standard_order_rows()),
                                    "oe-cycle-convert-standard");
  const fixture::ProgramRun run = order_entry(company, "<F6>\nN<F9>\n<F4>\nS1<F9>\n<F1>\n<F9>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  bool found = false;
  const ophead_rec order = stored_header("000043", &found);
  ASSERT_TRUE(found) << run.capture;
  EXPECT_STREQ(order.orig_order_status, "S");
  EXPECT_STREQ(order.orig_order_no, "S1        ");
  EXPECT_EQ(stored_lines("000043").size(), 2u);
  const ophead_rec standard = stored_header("S1", &found);
  ASSERT_TRUE(found);
  EXPECT_STREQ(standard.status, "S");
  EXPECT_EQ(trimmed_right(standard.converted_to), "");
  EXPECT_EQ(stored_lines("S1").size(), 2u);
  EXPECT_DOUBLE_EQ(stored_customer().order_balance, 50.0);
}

// Quotation Q1 of C1: bundle KIT of 5, its component P1 at 2 a bundle.
const std::string bundle_quotation_rows = std::string("table ophead.m\n") + quotation_q1_header + R"(table opdet.m
row
  order_no "Q1"
  lineno "   1"
  16 "B"
  warehouse "01"
  product "KIT"
  202 5.0
  507 5.0
row
  order_no "Q1"
  lineno "   2"
  16 "P"
  warehouse "01"
  product "P1"
  202 10.0
  507 10.0
  226 10.0
  234 10.0
  250 100.0
  732 "B   1"
)";

// A converted bundle takes the whole bundles its component's free stock
// covers (7 of P1 cover 3): the rest of the component and the bundle line
// become back orders, and the quotation's lines go.
TEST(OrderEntryCycle, ConvertedBundleAllocatedInWholeBundles) {
  const fixture::RunCompany company(
      company_text(std::string("system OPINDEMAND \"NOUPDATE\"\n") + bundle_quotation_rows), "oe-cycle-bundle");
  ASSERT_TRUE(fixture::put_syskey(company.file("sysdir.m"), "OPBACKORD", "YES"));
  {
    stock_rec row{};
    char key[121] = "01P1                  ";
    ASSERT_TRUE(FileRead(stock_file, 2, "D", 1, key, 1, &row, 0));
    row.qty_in_stock = 7;
    ASSERT_TRUE(FileRewrite(stock_file, 2, &row));
    FileCloseAll();
  }
  // What is allocated could go now: the back order is offered and F1
  // declines it.
  const fixture::ProgramRun converted = order_entry(company, "<F6>\nN<F9>\n<F4>\nQ1<F9>\n<F1>\n<F1>\n<F9>\n<F1>\n");
  EXPECT_EQ(converted.status, 0) << converted.output << converted.capture;
  EXPECT_NE(converted.capture.find("F6 Create back order"), std::string::npos);
  EXPECT_TRUE(stored_lines("Q1").empty());
  const std::vector<opdet_rec> lines = stored_lines("000043");
  ASSERT_EQ(lines.size(), 2u) << converted.capture;
  EXPECT_DOUBLE_EQ(lines[0].unit_qty_allocated, 3.0);
  EXPECT_EQ(lines[0].order_line_status[0], 'B');
  EXPECT_DOUBLE_EQ(lines[1].qty_allocated, 6.0);
  EXPECT_EQ(lines[1].order_line_status[0], 'B');
  EXPECT_EQ(std::string(lines[1].bundle_link, 5), "B   1");
  EXPECT_DOUBLE_EQ(stored_stock().allocated_qty, 6.0);
  EXPECT_DOUBLE_EQ(stored_stock().back_order_qty, 4.0);
}

// Under "OPMARKDEL" F5 deletes the converted order: status "9", lines
// kept, allocation and balance given back, the deletion logged.
TEST(OrderEntryCycle, OrderDeletedAndMarked) {
  const fixture::RunCompany company(quotation_company, "oe-cycle-delete");
  ASSERT_EQ(order_entry(company, convert_keys).status, 0);
  const fixture::ProgramRun deleted = order_entry(company, "000043<F9>\n<F5>\n<F9>\n<F1>\n");
  EXPECT_EQ(deleted.status, 0) << deleted.capture;
  bool found = false;
  EXPECT_STREQ(stored_header("000043", &found).status, "9");
  EXPECT_EQ(stored_lines("000043").size(), 2u);
  EXPECT_DOUBLE_EQ(stored_stock().allocated_qty, 0.0);
  EXPECT_DOUBLE_EQ(stored_customer().order_balance, 0.0);
  const std::string log = system_log(company);
  EXPECT_NE(log.find("Document deleted"), std::string::npos) << log;
  EXPECT_NE(log.find("000043"), std::string::npos) << log;
}

// Another user holds the stock row of P1 while converted order 000043 is
// deleted: after the bounded wait the whole deletion is refused with the
// reason, and the order keeps its header, lines, allocation and balance.
TEST(OrderEntryCycle, DeletionRefusedWholeWhenAStockRowIsHeld) {
  const fixture::RunCompany company(company_text(std::string("system OPINDEMAND \"NOUPDATE\"\n") + quotation_rows),
                                    "oe-cycle-delete-held");
  ASSERT_EQ(order_entry(company, convert_keys).status, 0);
  FileCloseAll();
  stock_rec held{};
  char key[121] = "01P1                  ";
  ASSERT_TRUE(FileRead(stock_file, 4, "D", 1, key, 1, &held, 0));
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:order_entry \"\"",
                                                     "000043<F9>\n<F5>\n<F9>\n<ENTER>\n<F1>\n<F1>\n",
                                                     std::string(now) + " CYCLOR_LOCKWAIT=1");
  FileUnlock(stock_file, 4);
  EXPECT_NE(run.capture.find("Nothing of this change to 000043 was stored: stock row 01P1 held"), std::string::npos)
      << run.capture;
  bool found = false;
  EXPECT_STREQ(stored_header("000043", &found).status, "5");
  EXPECT_TRUE(found);
  EXPECT_EQ(stored_lines("000043").size(), 2u);
  EXPECT_DOUBLE_EQ(stored_stock().allocated_qty, 5.0);
  EXPECT_DOUBLE_EQ(stored_customer().order_balance, 50.0);
}

// Declining the confirmation keeps the order; an order at "6" with a
// despatched line is refused.
TEST(OrderEntryCycle, DeletionDeclinedOrRefused) {
  const fixture::RunCompany company(quotation_company, "oe-cycle-delete-refused");
  ASSERT_EQ(order_entry(company, convert_keys).status, 0);
  const fixture::ProgramRun declined = order_entry(company, "000043<F9>\n<F5>\n<F1>\n<F1>\n<F1>\n");
  EXPECT_EQ(declined.status, 0) << declined.capture;
  bool found = false;
  EXPECT_STREQ(stored_header("000043", &found).status, "5");
  const fixture::ProgramRun refused = order_entry(company, "000050<F9>\n<F5>\n<ENTER>\n<F1>\n");
  EXPECT_EQ(refused.status, 0) << refused.capture;
  EXPECT_NE(refused.capture.find("partly despatched"), std::string::npos) << refused.capture;
  EXPECT_STREQ(stored_header("000050", &found).status, "6");
}

// A stopped account (limit -1) stops a new order at "2"; under "OPCRLIM"
// F9 on the override releases it to "5". Each is then held (it has no
// lines: F9 would close it).
TEST(OrderEntryCycle, CreditStopAndOverride) {
  struct Case {
    const char* override_setting;
    const char* completion;
    const char* status;
  };
  const Case cases[] = {
      {"NO", "<F1>\n<F9>\n", "2"},
      {"YES", "<F9>\n<F1>\n<F9>\n", "5"},
      {"YES", "<F1>\n<F1>\n<F9>\n", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.override_setting) + " " + c.completion);
    const fixture::RunCompany company(
        company_text(std::string("system OPCRLIM \"") + c.override_setting + "\"\n" + no_orders),
        "oe-cycle-credit");
    std::string keys = header_keys;
    keys.replace(keys.find("C1<F9>"), 6, "C2<F9>");
    const fixture::ProgramRun run = order_entry(company, keys + "<F1>\n" + c.completion + "<F1>\n");
    EXPECT_EQ(run.status, 0) << run.capture;
    bool found = false;
    EXPECT_STREQ(stored_header("000043", &found).status, c.status) << run.capture;
  }
}

// An amended forward order whose required date comes inside the forward
// days is released: its line allocated, its status "5"; an order whose
// date moves beyond them becomes forward after the operator's F9 (and is
// held: it has no lines).
TEST(OrderEntryCycle, AmendedOrderMovesBetweenForwardAndLive) {
  const fixture::RunCompany company(company_text(R"(
table ophead.m
row
  order_no "000060"
  customer "C1"
  434 "n"
  747 "Y"
  32 "Kept Street"
  status "1"
  242 "15/01/26"
  date_required "20/03/26"
  511 "N"
  519 "15/01/26"
  541 "N"
  545 "Y"
)" + entered_order_row("000061") + R"(table opdet.m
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
)"),
                                    "oe-cycle-forward-amend");
  const fixture::ProgramRun released =
      order_entry(company, "000060<F9>\n<DOWN><CLEAR>15/01/26<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n");
  EXPECT_EQ(released.status, 0) << released.capture;
  bool found = false;
  const ophead_rec header = stored_header("000060", &found);
  EXPECT_STREQ(header.status, "5") << released.capture;
  EXPECT_STREQ(header.address[0], "Kept Street");  // the same customer copies no defaults
  const std::vector<opdet_rec> lines = stored_lines("000060");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0].qty_allocated, 4.0);
  EXPECT_DOUBLE_EQ(stored_stock().allocated_qty, 4.0);

  const fixture::ProgramRun made_forward =
      order_entry(company, "000061<F9>\n<DOWN><CLEAR>20/03/26<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F1>\n<F9>\n<F1>\n");
  EXPECT_EQ(made_forward.status, 0) << made_forward.capture;
  EXPECT_STREQ(stored_header("000061", &found).status, "1") << made_forward.capture;
}

// An order moved between forward and live is stored whole: when the stock
// of its second line is held past the wait, the run ends and neither its
// first line's allocation nor its stock nor its status was kept. Released:
// forward "1" with its date brought in; made forward: "5" allocated, its
// date moved out and the conversion confirmed.
TEST(OrderEntryCycle, AnOrderMovedBetweenForwardAndLiveIsStoredWholeOrNotAtAll) {
  const struct {
    const char* name;
    const char* status;
    double allocated;
    const char* date;
    const char* keys;
  } cases[] = {
      {"released", "1", 0.0, "20/03/26", "000060<F9>\n<DOWN><CLEAR>15/01/26<F9>\n<ENTER>\n<ENTER>\n"},
      {"made forward", "5", 4.0, "15/01/26", "000060<F9>\n<DOWN><CLEAR>20/03/26<F9>\n<F9>\n<ENTER>\n<ENTER>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string allocated = std::to_string(c.allocated);
    std::string text = company_text(std::string(R"(
table ophead.m
row
  order_no "000060"
  customer "C1"
  434 "n"
  747 "Y"
  status ")") + c.status + R"("
  242 "15/01/26"
  date_required ")" + c.date + R"("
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
  qty_allocated )" + allocated + R"(
  226 10.0
  234 10.0
  250 40.0
row
  order_no "000060"
  lineno "   2"
  16 "P"
  warehouse "01"
  product "P2"
  202 2.0
  226 10.0
  234 10.0
  250 20.0
)");
    const std::string p1 = "  selling_price 10.0\n";
    text.replace(text.find(p1), p1.size(),
                 p1 + "  allocated_qty " + allocated + "\nrow\n  warehouse \"01\"\n  product \"P2\"\n"
                      "  description \"Product two\"\n  unit \"EACH\"\n  qty_in_stock 100.0\n  selling_price 10.0\n");
    const fixture::RunCompany company(text, "oe-cycle-forward-whole");
    fixture::ProgramRun run;
    fixture::while_row_held_elsewhere(company.file("st/stock.m"), "01P2                  ", [&] {
      run = fixture::run_suite(company.path(), "op:order_entry \"\"", c.keys,
                               std::string(now) + " CYCLOR_LOCKWAIT=0.2");
    });
    EXPECT_NE(run.status, 0) << run.capture;
    bool found = false;
    EXPECT_STREQ(stored_header("000060", &found).status, c.status) << run.capture;
    const std::vector<opdet_rec> lines = stored_lines("000060");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_DOUBLE_EQ(lines[0].qty_allocated, c.allocated) << run.capture;
    EXPECT_DOUBLE_EQ(stored_stock().allocated_qty, c.allocated) << run.capture;
    EXPECT_DOUBLE_EQ(stored_stock().forward_order_qty, 0.0) << run.capture;
  }
}

// A new quotation is valid for "OPQUOTDAYS" days and takes status "Q"; a
// quote flag other than Q or P is refused.
TEST(OrderEntryCycle, NewQuotationValidForTheQuotationDays) {
  const fixture::RunCompany company(
      company_text(std::string("system OPQUOTDAYS \"30\"\nsystem OPLASTQUOT \"000200\"\n") + no_orders),
      "oe-cycle-quotation");
  const std::string keys =
      "<F6>\nN<F9>\n<DOWN><DOWN><DOWN><DOWN>C1<F9>\n<F9>\n"
      "<F9>\n<ENTER>\nQ<F9>\n<F1>\n<F1>\n";
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:order_entry Q", keys, now);
  EXPECT_EQ(run.status, 0) << run.capture;
  EXPECT_NE(run.capture.find("The quotation flag must be Q or P"), std::string::npos) << run.capture;
  bool found = false;
  const ophead_rec header = stored_header("000201", &found);
  ASSERT_TRUE(found) << run.capture;
  EXPECT_STREQ(header.status, "Q");
  EXPECT_STREQ(header.quote, "Q");
  EXPECT_STREQ(header.due_date, "14/02/26");
}

// Gives the customer its advance percentage (the extension row of the
// advance feature).
void set_advance_percentage(const char* customer, double percentage) {
  slcust_rec row{};
  slcust_xstruct extension{};
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", customer);
  constexpr int advance_extension = 874;
  FXSelect(slcust_file_no, advance_extension);
  ASSERT_TRUE(FileReadx(slcust_file_no, 2, -1, "D", 1, key, 1, &row, &extension, 0, 0, sizeof extension));
  extension.min_adv_req = percentage;
  FXSelect(slcust_file_no, advance_extension);
  ASSERT_TRUE(FileRewritex(slcust_file_no, 2, -1, &row, &extension, key, 0, sizeof extension));
  FileUnlock(slcust_file_no, 2);
}

// Advance payments: 20 % of an order of 500 must be allocated from the
// customer's advances before it is released; 600 is refused, 150 asks, 100
// is taken as it stands.
TEST(OrderEntryCycle, AdvancePaymentsCoverTheRelease) {
  const std::string rows = std::string(R"(
table ophead.m
row
  order_no "Q2"
  customer "C1"
  747 "Y"
  status "Q"
  date_required "20/01/26"
  434 "n"
  511 "N"
  541 "N"
  545 "Y"
table opdet.m
row
  order_no "Q2"
  lineno "   1"
  16 "P"
  warehouse "01"
  product "P1"
  202 50.0
  226 10.0
  234 10.0
  250 500.0
table slcadv.m
table opadvh.m
row
  0 "C1      A1        "
  20 300.0
table opadvd.m
table ophadv.m
)");
  struct Case {
    const char* name;
    const char* allocation;
    double balance_after;
    const char* hold;
    const char* shown;  // a text the run must show
  };
  const Case cases[] = {
      {"the minimum is taken as it stands", "100<F9>\n", 200.0, "", "Minimum advance             100.00"},
      {"more than the order value is refused, above the minimum asked",
       "600<F9>\n<ENTER>\n<CLEAR>150<F9>\n<F9>\n", 150.0, "", "More than the order value is allocated"},
      {"leaving the allocation holds the order", "<F1>\n<ENTER>\n<ENTER>\n", 300.0, "H",
       "The order is held until advance payments cover it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fixture::RunCompany company(company_text("system OPINDEMAND \"NOUPDATE\"\n" + rows), "oe-cycle-advance",
                                      {"DA0688"});
    set_advance_percentage("C1", 20.0);
    const fixture::ProgramRun run =
        order_entry(company, std::string("<F6>\nN<F9>\n<F4>\nQ2<F9>\n<F1>\n<F9>\n") + c.allocation + "<F1>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_NE(run.capture.find(c.shown), std::string::npos) << run.capture;
    bool found = false;
    EXPECT_STREQ(stored_header("000043", &found).hold_indicator, c.hold) << run.capture;
    opadvh_rec advance{};
    char key[121] = "C1      A1        ";
    ASSERT_TRUE(FileRead(opadvh_file, 2, "D", 1, key, 0, &advance, 0));
    EXPECT_DOUBLE_EQ(advance.balance, c.balance_after);
  }
}

// A conversion that the customer checks refuse writes no order and leaves
// the quotation whole.
TEST(OrderEntryCycle, RefusedConversionKeepsTheQuotation) {
  // Q3's customer C5 names a statistical customer that is not on file; the
  // converted order takes the three customer codes from the customer's row.
  std::string text = company_text(std::string("system OPINDEMAND \"NOUPDATE\"\n") + R"(
table ophead.m
row
  order_no "Q3"
  customer "C5"
  747 "Y"
  status "Q"
  434 "n"
table opdet.m
row
  order_no "Q3"
  lineno "   1"
  16 "P"
  warehouse "01"
  product "P1"
  202 1.0
)");
  const std::string c2 = "row\n  customer \"C2\"\n";
  text.replace(text.find(c2), c2.size(), "row\n  customer \"C5\"\n  name \"Fifth Customer\"\n  272 \"ZZ\"\n" + c2);
  const fixture::RunCompany company(text, "oe-cycle-convert-refused");
  const fixture::ProgramRun run = order_entry(company, "<F6>\nN<F9>\n<F4>\nQ3<F9>\n<ENTER>\n<F1>\n<F1>\n");
  EXPECT_EQ(run.status, 0) << run.capture;
  EXPECT_NE(run.capture.find("Statistical customer ZZ"), std::string::npos) << run.capture;
  bool found = false;
  EXPECT_STREQ(stored_header("Q3", &found).status, "Q");
  EXPECT_EQ(stored_lines("Q3").size(), 1u);
  stored_header("000043", &found);
  EXPECT_FALSE(found);
}

// Another user holds quotation Q1 and sales order 000050 while a new order
// is converted: Q1 is in use and may be tried again, 000050 is refused for
// what it is; leaving the form writes nothing and Q1 stays whole.
TEST(OrderEntryCycle, ConversionSourceHeldByAnotherUser) {
  const fixture::RunCompany company(quotation_company, "oe-cycle-convert-held");
  FileCloseAll();
  ophead_rec held_quotation{}, held_order{};
  char quotation_key[121] = "Q1        ";
  char order_key[121] = "000050    ";
  ASSERT_TRUE(FileRead(ophead_file, 3, "D", 1, quotation_key, 1, &held_quotation, 0));
  ASSERT_TRUE(FileRead(ophead_file, 4, "D", 1, order_key, 1, &held_order, 0));
  const fixture::ProgramRun run = fixture::run_suite(
      company.path(), "op:order_entry \"\"",
      "<F6>\nN<F9>\n<F4>\nQ1<F9>\n<ENTER>\n000050<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n",
      std::string(now) + " CYCLOR_LOCKWAIT=1");
  FileUnlock(ophead_file, 3);
  FileUnlock(ophead_file, 4);
  EXPECT_NE(run.capture.find("Order Q1 is in use by another user"), std::string::npos) << run.capture;
  EXPECT_NE(run.capture.find("The order is neither a standard order nor a quotation"), std::string::npos)
      << run.capture;
  EXPECT_EQ(run.capture.find("Order 000050 is in use"), std::string::npos) << run.capture;
  bool found = false;
  EXPECT_STREQ(stored_header("Q1", &found).status, "Q");
  EXPECT_EQ(stored_lines("Q1").size(), 2u);
  stored_header("000043", &found);
  EXPECT_FALSE(found);
}

// An amended back-to-back order ("c") released at completion buys its line
// from the line's supplier; held with F1 and F9 it raises nothing, held
// with F4 it still does.
TEST(OrderEntryCycle, BackToBackPurchaseOrdersAtCompletion) {
  const struct {
    const char* what;
    const char* completion;
    std::size_t orders;
    const char* hold;
  } cases[] = {
      {"released", "<F9>\n<F1>\n", 1, ""},
      {"held", "<F1>\n<F9>\n", 0, "H"},
      {"held, raising", "<F1>\n<F4>\n<F1>\n", 1, "H"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fixture::RunCompany company(company_text(R"(
system OPPOBACK "YES"
system PLFILESDD "pl/"
system POFILESDD "po/"
system STSUPPSEL "P"
system POLASTORD "000041                        "
table plsupp.m
row
  supplier "A"
  name "Supplier A"
table pohead.m
table podet.m
table posinf.m
table ponlcode.m
table podetc.m
table optopo.m
table opxref.m
table ophead.m
row
  order_no "000061"
  customer "C1"
  434 "n"
  747 "Y"
  status "5"
  242 "15/01/26"
  date_required "15/01/26"
  511 "c"
  519 "15/01/26"
  541 "N"
  545 "Y"
table opdet.m
row
  order_no "000061"
  lineno "   1"
  16 "P"
  warehouse "01"
  product "P1"
  202 4.0
  226 10.0
  234 10.0
  250 40.0
  748 "A"
)"),
                                      "oe-cycle-b2b");
    const fixture::ProgramRun run =
        order_entry(company, std::string("000061<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n") + c.completion + "<F1>\n");
    EXPECT_EQ(run.status, 0) << run.capture;
    bool found = false;
    EXPECT_STREQ(stored_header("000061", &found).hold_indicator, c.hold) << run.capture;
    EXPECT_EQ(fixture::rows_of<pohead_rec>(company.file("po/pohead.m")).size(), c.orders) << run.capture;
  }
}

// Without back-to-back orders an amended back-to-back order gives up its
// purchase cross reference and link with the header that stores its flag
// "N"; an amendment abandoned on the main form keeps both and the flag.
TEST(OrderEntryCycle, BackToBackLinksOfAnAmendmentGoWithItsHeader) {
  const struct {
    const char* what;
    const char* keys;
    const char* flag;
    std::size_t rows;
  } cases[] = {
      {"abandoned", "000061<F9>\n<F1>\n<F1>\n", "y", 1},
      {"completed", "000061<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n", "N", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fixture::RunCompany company(company_text(R"(
table optopo.m
row
  0 "000061       1"
  16 "PO0001     1"
  32 "N"
table opxref.m
row
  0 "000061       1"
  15 "PO0001"
table ophead.m
row
  order_no "000061"
  customer "C1"
  434 "n"
  747 "Y"
  status "5"
  242 "15/01/26"
  date_required "15/01/26"
  511 "y"
  519 "15/01/26"
  541 "N"
  545 "Y"
table opdet.m
)"),
                                      "oe-cycle-b2b-off");
    const fixture::ProgramRun run = order_entry(company, c.keys);
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    bool found = false;
    EXPECT_STREQ(stored_header("000061", &found).back_to_back, c.flag) << run.capture;
    EXPECT_EQ(fixture::rows_of<optopo_rec>(company.file("op/optopo.m")).size(), c.rows) << run.capture;
    EXPECT_EQ(fixture::rows_of<opxref_rec>(company.file("op/opxref.m")).size(), c.rows) << run.capture;
  }
}

// An amendment's main form shows the order's first page of lines and its
// value before any key, and with currency conversions (DA0659) the
// customer's currency.
TEST(OrderEntryCycle, AnAmendmentShowsItsLinesAndValueOnTheMainForm) {
  std::string text = company_text(R"(
table ophead.m
row
  order_no "000061"
  customer "C1"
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
  order_no "000061"
  lineno "   1"
  16 "P"
  warehouse "01"
  product "P1"
  202 4.0
  226 10.0
  234 10.0
  250 40.0
)");
  const std::string c1 = "customer \"C1\"\n";
  text.replace(text.find(c1), c1.size(), c1 + "  234 \"GBP\"\n");
  for (const bool conversions : {false, true}) {
    SCOPED_TRACE(conversions ? "DA0659" : "plain");
    const fixture::RunCompany company(text, "oe-cycle-amendment-lines",
                                      conversions ? std::vector<std::string>{"DA0659"} : std::vector<std::string>{});
    const fixture::ProgramRun run = order_entry(company, "000061<F9>\n<F1>\n<F1>\n");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    const std::size_t main_form = run.capture.find("GET order_header_main");
    ASSERT_NE(main_form, std::string::npos) << run.capture;
    const std::string shown = run.capture.substr(main_form, run.capture.find("--- ", main_form) - main_form);
    EXPECT_NE(shown.find("P1"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Order value                 40.00"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("GBP Pound Sterling") != std::string::npos, conversions) << shown;
  }
}

// Under transport planning an amendment whose required date changed sends
// its plan back for re-planning, also when the operator went back from the
// details to the main form after the change.
TEST(OrderEntryCycle, AChangedRequiredDateIsReplannedAfterADetour) {
  for (const char* detour : {"", "<F1>\n<F9>\n"}) {
    SCOPED_TRACE(*detour ? "back to the main form once" : "straight on");
    const fixture::RunCompany company(company_text(R"(
table ophdrpc.m
table ophdtp.m
table opdttp.m
table opordtp.m
row
  0 "000061        "
  28 5
table opldhd.m
table opdmsup.m
table slcsttp.m
table optrnsd.m
row
  0 "000061        "
  16 "0"
  18 "00000001LOAD0001001"
table tpexpb.m
row
  0 "00000001"
  101 "2"
table ophead.m
row
  order_no "000061"
  customer "C1"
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
)"),
                                      "oe-cycle-replan", std::vector<std::string>{"DA0746", "DA0820"});
    fixture::set_planning_level("000061", '0', '2');
    const fixture::ProgramRun run = order_entry(
        company, std::string("000061<F9>\n<DOWN><CLEAR>20/01/26<F9>\n") + detour + "<F9>\n<F9>\n<F9>\n<ENTER>\n<F1>\n<F9>\n<F1>\n");
    EXPECT_EQ(run.status, 0) << run.output << run.capture;
    bool found = false;
    EXPECT_STREQ(stored_header("000061", &found).date_required, "20/01/26") << run.capture;
    const std::vector<tpexpb_rec> batches = fixture::rows_of<tpexpb_rec>(company.file("op/tpexpb.m"));
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_STREQ(batches[0].status, "3") << run.capture;  // the batch is to be planned again
  }
}

// Pick confirmation of an order with a serial-tracked line asks for its
// serial numbers: F8 opens their window, F9 finishes when they may stand.
TEST(OrderEntryCycle, PickConfirmationAsksForSerialNumbers) {
  std::string text = company_text(R"(
system STPSERIAL "YES"
system OPSNBLANK "BLANK"
table ophead.m
row
  order_no "000062"
  customer "C1"
  434 "n"
  747 "N"
  status "6"
  242 "15/01/26"
  date_required "15/01/26"
  511 "N"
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
  150 "P"
  202 2.0
  210 2.0
  226 10.0
  234 10.0
  250 20.0
)");
  // Serial numbers are asked with the cost queues (FIFO), which need back orders.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"system STLIFOFIFO \"\"\n", "system STLIFOFIFO \"FIFO\"\n"},
                                 {"system OPBACKORD \"NO\"\n", "system OPBACKORD \"YES\"\n"}})
    text.replace(text.find(from), from.size(), to);
  const fixture::RunCompany company(text, "oe-cycle-pick-serials");
  const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:order_entry P",
                                                     "000062<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F1>\n<F9>\n<F1>\n", now);
  EXPECT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("F8 Serial numbers   F9 Finished"), std::string::npos) << run.capture;
}

namespace {

// Order 000050 of C1, despatched ("7"): with original orders (DA0282) it is
// shown for viewing, only its required and promised dates open, and a
// change of the promised date is audited.
const std::string view_only_company = company_text(std::string(R"(
system CEAUSEQNO "41"
table ophead.m
row
  order_no "000050"
  customer "C1"
  status "7"
  date_received "01/01/26"
  date_required "01/01/26"
  date_promised "        "
  434 "n"
table opdet.m
table opaud.m
table opaudr.m
table opaudd.m
row
  table_name "sop_order_header"
  column_name "date_promised"
  create_flag "N"
  amend_flag "Y"
  delete_flag "N"
)"));

const char* const view_only_keys = "000050<F9>\n<DOWN>20/02/26<F9>\n<F1>\n";

// The promised date stored and the number of audit rows.
std::pair<std::string, std::size_t> view_only_state(const fixture::RunCompany& company) {
  FileCloseAll();
  bool found = false;
  const std::string promised = stored_header("000050", &found).date_promised;
  return {promised, fixture::rows_of<opaud_rec>(company.file("op/opaud.m")).size()};
}

}  // namespace

// The dates of an order shown for viewing are rewritten with their audit
// rows in one transaction: killed before any table change, the run leaves
// the new date with its audit row or neither.
TEST(OrderEntryCycle, ViewOnlyDatesStoredWholeOrNotAtAll) {
  long steps = 0;
  {
    const fixture::RunCompany company(view_only_company, "oe-view-only-count", {"DA0282"});
    const std::string count_file = company.file("steps.count");
    const fixture::ProgramRun run = fixture::run_suite(company.path(), "op:order_entry \"\"", view_only_keys,
                                                       std::string(now) + " " + fixture::count_steps_into(count_file));
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    EXPECT_EQ(view_only_state(company), std::make_pair(std::string("20/02/26"), std::size_t{1})) << run.capture;
    steps = fixture::steps_counted(count_file);
  }
  ASSERT_GT(steps, 1);
  for (long step : fixture::spread_of_steps(1, steps)) {
    SCOPED_TRACE("killed before table change " + std::to_string(step) + " of " + std::to_string(steps));
    const fixture::RunCompany company(view_only_company, "oe-view-only-kill", {"DA0282"});
    const fixture::ProgramRun killed = fixture::run_suite(company.path(), "op:order_entry \"\"", view_only_keys,
                                                          std::string(now) + " " + fixture::kill_at_step(step));
    ASSERT_NE(killed.status, 0) << killed.output;
    const auto after = view_only_state(company);
    EXPECT_TRUE(after == std::make_pair(std::string("        "), std::size_t{0}) ||
                after == std::make_pair(std::string("20/02/26"), std::size_t{1}))
        << "promised " << after.first << ", " << after.second << " audit rows";
  }
}
