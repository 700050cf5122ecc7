// Order to cash on the demonstration company, each program run for real
// from a keystroke script as docs/order-to-cash.md tells an operator to:
// order entry, the picking list, despatch confirmation (the whole order, or
// part of it with a back order), invoice entry's F10 posting to the sales
// ledger and the order enquiry; and an order made by "op:opogen O" taken
// through the same steps without typing what generation filled in. After
// every step each order's stored totals are its lines' and no key of any
// table holds a zero byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/tests/program_runner.h"
#include "src/despatch/picking/pick_row.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slitem_table.h"
#include "tools/fixture.h"
#include "tools/key_blanks.h"
#include "tools/recurring_company.h"
#include "tools/table_rows.h"
#include "tools/test_company.h"
#include "tools/test_rows.h"

namespace {

const std::string now = "CYCLOR_NOW='2025-01-31 10:00:00'";

// A keystroke script of the walk-through (tools/demo/cycle), for order
// 000101 or, with another number, for that order.
std::string script(const char* name, const std::string& order = "000101") {
  std::string keys = fixture::read_file(CYCLOR_SOURCE_DIR "/tools/demo/cycle/" + std::string(name) + ".keys");
  for (std::size_t at = 0; (at = keys.find("000101", at)) != std::string::npos; at += order.size())
    keys.replace(at, 6, order);
  return keys;
}

ProgramRun suite(const fixture::TestCompany& company, const std::string& command, const std::string& keys) {
  return fixture::run_suite(company.path(), command, keys, now);
}

struct stored_order {
  ophead_rec header{};
  std::vector<opdet_rec> lines;
};

// The sales orders (not the standard orders) with their lines.
std::vector<stored_order> sales_orders(const fixture::TestCompany& company) {
  std::vector<stored_order> orders;
  for (const ophead_rec& header : fixture::rows_of<ophead_rec>(company.file("op/ophead.m")))
    if (header.status[0] != 'S') orders.push_back({header, {}});
  for (const opdet_rec& line : fixture::rows_of<opdet_rec>(company.file("op/opdet.m")))
    for (stored_order& order : orders)
      if (std::memcmp(line.order_no, order.header.order_no, 10) == 0) order.lines.push_back(line);
  return orders;
}

const stored_order* find_order(const std::vector<stored_order>& orders, const std::string& number) {
  for (const stored_order& order : orders)
    if (field_text(order.header.order_no, 10) == number) return &order;
  return nullptr;
}

// Every sales order's header holds its lines' net and gross value, and no
// key of any table holds a zero byte.
void expect_consistent(const fixture::TestCompany& company, const std::string& step) {
  SCOPED_TRACE(step);
  for (const stored_order& order : sales_orders(company)) {
    SCOPED_TRACE(field_text(order.header.order_no, 10));
    double net = 0, tax = 0;
    for (const opdet_rec& line : order.lines) {
      net += line.value;
      tax += line.vat_amount;
    }
    EXPECT_NEAR(order.header.net_value, net, 0.005);
    EXPECT_NEAR(order.header.gross_value, net + tax, 0.005);
  }
  EXPECT_EQ(fixture::zero_bytes_in_keys(company.path()), "");
}

// The status of an order, "" when it is not on file.
std::string status_of(const fixture::TestCompany& company, const std::string& number) {
  const std::vector<stored_order> orders = sales_orders(company);
  const stored_order* order = find_order(orders, number);
  return order ? field_text(order->header.status, 2) : "";
}

slcust_rec customer(const fixture::TestCompany& company, const char* key) {
  slcust_rec row{};
  EXPECT_TRUE(fixture::read_row(company.file("sl/slcust.m"), key, &row, sizeof row)) << key;
  return row;
}

// The invoice posted: the order invoiced, one open item of the gross
// value in the customer's ledger under the invoice's number, and the
// customer's open orders down to what is still to go.
void expect_posted(const fixture::TestCompany& company, const std::string& order, const char* account, double gross,
                   double open_orders) {
  EXPECT_EQ(status_of(company, order), "8");
  const std::vector<slitem_rec> items = fixture::rows_of<slitem_rec>(company.file("sl/slitem.m"));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(field_text(items[0].account, 8), account);
  EXPECT_EQ(field_text(items[0].reference, 10), "OP/0000001");
  EXPECT_EQ(field_text(items[0].item_type, 4), "INV");
  EXPECT_NEAR(items[0].outstanding_amount, gross, 0.005);
  EXPECT_EQ(field_text(items[0].open_indicator, 2), "O");
  char key[9];
  std::snprintf(key, sizeof key, "%-8.8s", account);
  EXPECT_DOUBLE_EQ(customer(company, key).order_balance, open_orders);
}

// The reports of the release of stopped orders in the spool.
std::string release_reports(const fixture::TestCompany& company) {
  std::string text;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(company.path() + "/spool", ignored))
    if (entry.path().filename().string().rfind("release_stopped_ords", 0) == 0)
      text += fixture::read_file(entry.path().string());
  return text;
}

// The spool file whose name begins with the program's, "" when none.
std::string spool_of(const fixture::TestCompany& company, const std::string& program) {
  for (const auto& entry : std::filesystem::directory_iterator(company.path() + "/spool"))
    if (entry.path().filename().string().rfind(program + "-", 0) == 0) return fixture::read_file(entry.path());
  return "";
}

// Whether showrows of the table shows the column's line.
bool shows_row(const fixture::TestCompany& company, const char* table, const std::string& line) {
  return fixture::table_rows_text(company.file(table)).find("\n  " + line + "\n") != std::string::npos;
}

}  // namespace

// A new order of 5 WIDGET at 11.00 and one MAINT at 55.00 (110.00, 132.00
// with VAT) picked, despatched whole, invoiced with F10 and posted, then
// found by the order enquiry by its customer and by its product.
TEST(DemoOrderToCash, NewOrderPickedDespatchedInvoicedAndFound) {
  fixture::TestCompany company(fixture::demo_company_text(), "demo-cash");

  const ProgramRun entered = suite(company, "op:order_entry \"\"", script("order_entry"));
  ASSERT_EQ(entered.status, 0) << entered.output << entered.capture;
  ASSERT_EQ(status_of(company, "000101"), "5") << entered.capture;
  // The order's totals stand in full beside the completion prompt.
  EXPECT_NE(entered.capture.find("Order value                110.00\n"), std::string::npos) << entered.capture;
  EXPECT_NE(entered.capture.find("Gross value                132.00\n"), std::string::npos) << entered.capture;
  EXPECT_DOUBLE_EQ(sales_orders(company)[0].header.net_value, 110);
  EXPECT_DOUBLE_EQ(customer(company, "CUST01  ").order_balance, 110);
  expect_consistent(company, "order entry");

  const ProgramRun picked = suite(company, "op:op_pick_list", script("pick_list"));
  ASSERT_EQ(picked.status, 0) << picked.output << picked.capture;
  EXPECT_EQ(fixture::rows_of<oppick_rec>(company.file("op/oppick.m")).size(), 2u);
  expect_consistent(company, "picking list");

  // The despatch note heads each column it prints.
  EXPECT_NE(spool_of(company, "op_pick_list").find("Despatched  Back order Batch      Value"), std::string::npos);

  const ProgramRun despatched = suite(company, "op:despatch_confirm", script("despatch_whole"));
  ASSERT_EQ(despatched.status, 0) << despatched.output << despatched.capture;
  EXPECT_EQ(status_of(company, "000101"), "7") << despatched.capture;
  // The header shows the order's totals while the operator chooses; the
  // ship note is despatch confirmation's spool file.
  EXPECT_NE(despatched.capture.find(" Value                       110.00    Gross                   132.00"),
            std::string::npos)
      << despatched.capture;
  EXPECT_NE(spool_of(company, "despatch_confirm").find("SHIP NOTE"), std::string::npos);
  EXPECT_EQ(spool_of(company, "op_pick_list").find("SHIP NOTE"), std::string::npos);
  expect_consistent(company, "despatch");

  const ProgramRun invoiced = suite(company, "op:invoice_entry I", script("invoice_entry"));
  ASSERT_EQ(invoiced.status, 0) << invoiced.output << invoiced.capture;
  EXPECT_NE(invoiced.capture.find("F10 Reprint invoice"), std::string::npos) << invoiced.capture;
  expect_posted(company, "000101", "CUST01", 132, 0);
  expect_consistent(company, "invoice");

  for (const char* keys : {"enquiry_by_customer", "enquiry_by_product"}) {
    SCOPED_TRACE(keys);
    const ProgramRun enquiry = suite(company, "op:order_enquiry \"\"", script(keys));
    EXPECT_EQ(enquiry.status, 0) << enquiry.output << enquiry.capture;
    EXPECT_EQ(enquiry.capture.find("No record for"), std::string::npos) << enquiry.capture;
    EXPECT_NE(enquiry.capture.find(" Order  000101      Order invoiced"), std::string::npos) << enquiry.capture;
    // The quantity column is headed before anything is printed.
    EXPECT_NE(enquiry.capture.find("Line Wh Product          Despatched   Price"), std::string::npos)
        << enquiry.capture;
  }

  // The customer's payment goes into the cash book and the bank; its
  // invoice's item stays open: no program allocates a receipt to it.
  const ProgramRun received = suite(company, "cb:pay_receipt_entry R", script("cash_receipt"));
  ASSERT_EQ(received.status, 0) << received.output << received.capture;
  EXPECT_TRUE(shows_row(company, "cb/cbbank.m", "current_bal 132.00"))
      << fixture::table_rows_text(company.file("cb/cbbank.m"));
  EXPECT_TRUE(shows_row(company, "cb/cbtran.m", "reference \"OP/0000001\""));
  EXPECT_TRUE(shows_row(company, "cb/cbtran.m", "amount 132.00"));
  EXPECT_TRUE(shows_row(company, "cb/cbbatch.m", "status \"y\""));
  EXPECT_TRUE(shows_row(company, "sl/slitem.m", "outstanding_amount 132.00"));
}

// CUST03 buys in euros at the demonstration's rate of 1.25 to the pound:
// its order is priced from its euro list and its invoice's item holds the
// euro amount and the pounds.
TEST(DemoOrderToCash, ACustomerInEurosIsInvoicedInEurosAndPounds) {
  fixture::TestCompany company(fixture::demo_company_text(), "demo-cash-euro");
  const ProgramRun entered = suite(company, "op:order_entry \"\"", script("order_entry_euro"));
  ASSERT_EQ(entered.status, 0) << entered.output << entered.capture;
  EXPECT_EQ(entered.capture.find("No exchange rate"), std::string::npos) << entered.capture;
  ASSERT_EQ(status_of(company, "000101"), "5") << entered.capture;
  EXPECT_DOUBLE_EQ(sales_orders(company)[0].header.net_value, 75);
  EXPECT_DOUBLE_EQ(customer(company, "CUST03  ").order_balance, 75);

  ASSERT_EQ(suite(company, "op:op_pick_list", script("pick_list")).status, 0);
  ASSERT_EQ(suite(company, "op:despatch_confirm", script("despatch_whole")).status, 0);
  const ProgramRun invoiced = suite(company, "op:invoice_entry I", script("invoice_entry"));
  ASSERT_EQ(invoiced.status, 0) << invoiced.output << invoiced.capture;
  EXPECT_EQ(status_of(company, "000101"), "8");
  for (const char* line : {"currency \"EUR\"", "amount 90.00", "outstanding_amount 90.00", "base_value 72.00",
                           "original_amount 72.00"})
    EXPECT_TRUE(shows_row(company, "sl/slitem.m", line)) << line << fixture::table_rows_text(company.file("sl/slitem.m"));
  expect_consistent(company, "invoice in euros");
}

// Despatched line by line: 3 of the 5 WIDGET go (one label), the service
// is left, and F6 puts the rest on back order 000102; both orders hold
// their own lines' totals, and the despatched part is invoiced alone
// (33.00, 39.60 with VAT) while the back order stays in the customer's open
// orders.
TEST(DemoOrderToCash, PartDespatchWithABackOrderInvoicesWhatWent) {
  fixture::TestCompany company(fixture::demo_company_text(), "demo-cash-back");
  ASSERT_EQ(suite(company, "op:order_entry \"\"", script("order_entry")).status, 0);
  ASSERT_EQ(suite(company, "op:op_pick_list", script("pick_list")).status, 0);

  const ProgramRun despatched = suite(company, "op:despatch_confirm", script("despatch_back_order"));
  ASSERT_EQ(despatched.status, 0) << despatched.output << despatched.capture;
  EXPECT_NE(despatched.capture.find("Back order 000102 created"), std::string::npos) << despatched.capture;
  const std::vector<stored_order> orders = sales_orders(company);
  const stored_order* part = find_order(orders, "000101");
  const stored_order* back = find_order(orders, "000102");
  ASSERT_TRUE(part && back);
  EXPECT_EQ(field_text(part->header.status, 2), "7");
  EXPECT_DOUBLE_EQ(part->header.net_value, 33);
  EXPECT_DOUBLE_EQ(back->header.net_value, 77);
  // Nothing leaves the open orders before it is invoiced.
  EXPECT_DOUBLE_EQ(customer(company, "CUST01  ").order_balance, 110);
  expect_consistent(company, "despatch with a back order");

  const ProgramRun invoiced = suite(company, "op:invoice_entry I", script("invoice_entry"));
  ASSERT_EQ(invoiced.status, 0) << invoiced.output << invoiced.capture;
  expect_posted(company, "000101", "CUST01", 39.60, 77);
  EXPECT_NE(status_of(company, "000102"), "8");
  expect_consistent(company, "invoice");
}

// "op:opogen O" on 31/01/25 makes order 000102 of CUST02 from standard
// order STD002 (MAINT at 50.00, 2 WIDGET at 10.00: 140.00, 168.00 with
// VAT); picked, despatched and invoiced with the keys of any order, nothing
// typed into its forms.
TEST(DemoOrderToCash, GeneratedOrderDespatchedAndInvoicedAsGenerated) {
  fixture::TestCompany company(fixture::demo_company_text(), "demo-cash-generated");
  const ProgramRun generated =
      run_cyclor(company.path(), "op:opogen O", fixture::read_file(CYCLOR_SOURCE_DIR "/tools/demo/opogen.keys"), now);
  ASSERT_EQ(generated.status, 0) << generated.output << generated.capture;
  ASSERT_EQ(status_of(company, "000102"), "5");
  expect_consistent(company, "generation");

  ASSERT_EQ(suite(company, "op:op_pick_list", script("pick_list", "000102")).status, 0);
  expect_consistent(company, "picking list");
  const ProgramRun despatched = suite(company, "op:despatch_confirm", script("despatch_whole", "000102"));
  ASSERT_EQ(despatched.status, 0) << despatched.output << despatched.capture;
  EXPECT_EQ(status_of(company, "000102"), "7") << despatched.capture;
  expect_consistent(company, "despatch");

  const ProgramRun invoiced = suite(company, "op:invoice_entry I", script("invoice_entry", "000102"));
  ASSERT_EQ(invoiced.status, 0) << invoiced.output << invoiced.capture;
  expect_posted(company, "000102", "CUST02", 168, 0);
  expect_consistent(company, "invoice");
}

// The generated orders short of stock (docs/order-to-cash.md, "A generated
// order short of stock"): with 3 WIDGET in stock "op:opogen O" makes
// 000101 a back order of 10 with 3 allocated and 000102 one of 4 with none.
// The picking list refuses 000101 saying why and what moves it on; the
// release holds both saying why; order entry's F6 splits what is allocated
// off 000101 (back order 000103 with the 7), which the picking list then
// takes; once stock comes in the release releases 000102 and 000103.
TEST(DemoOrderToCash, GeneratedOrderShortOfStockWaitsAndGoesOn) {
  fixture::TestCompany company(fixture::demo_company_text(), "demo-cash-short");
  ASSERT_EQ(suite(company, "rw:generic_maintenance stock", script("stock_short")).status, 0);
  const ProgramRun generated =
      run_cyclor(company.path(), "op:opogen O", fixture::read_file(CYCLOR_SOURCE_DIR "/tools/demo/opogen.keys"), now);
  ASSERT_EQ(generated.status, 0) << generated.output << generated.capture;
  const std::vector<stored_order> orders = sales_orders(company);
  const stored_order* short_order = find_order(orders, "000101");
  ASSERT_TRUE(short_order && !short_order->lines.empty());
  EXPECT_EQ(field_text(short_order->header.status, 2), "4");
  EXPECT_DOUBLE_EQ(short_order->lines[0].qty_ordered, 10);
  EXPECT_DOUBLE_EQ(short_order->lines[0].qty_allocated, 3);
  EXPECT_EQ(status_of(company, "000102"), "4");

  const ProgramRun refused = suite(company, "op:op_pick_list", script("pick_back_order"));
  EXPECT_EQ(refused.status, 0) << refused.output << refused.capture;
  for (const char* line : {"That order is not awaiting despatch: it is a back order, short of stock",
                           "op:release_stopped_ords releases it once stock comes in; to send what is",
                           "allocated now, F6 at its completion in order entry splits the rest off"})
    EXPECT_NE(refused.capture.find(line), std::string::npos) << line << refused.capture;
  EXPECT_TRUE(fixture::rows_of<oppick_rec>(company.file("op/oppick.m")).empty());

  const ProgramRun held = suite(company, "op:release_stopped_ords", script("release"));
  EXPECT_EQ(held.status, 0) << held.output << held.capture;
  EXPECT_NE(held.capture.find("Why each order is held: in the report and the system log"), std::string::npos)
      << held.capture;
  for (const char* line : {"Order 000101 held: it is a back order, short of stock\n",
                           "Order 000102 held: it is a back order, short of stock\n"})
    EXPECT_NE(release_reports(company).find(line), std::string::npos) << line << release_reports(company);
  EXPECT_EQ(status_of(company, "000101"), "4");

  const ProgramRun split = suite(company, "op:order_entry \"\"", script("split_back_order"));
  ASSERT_EQ(split.status, 0) << split.output << split.capture;
  EXPECT_NE(split.capture.find("Back order 000103 created"), std::string::npos) << split.capture;
  EXPECT_EQ(status_of(company, "000101"), "5");
  EXPECT_EQ(status_of(company, "000103"), "4");
  expect_consistent(company, "split");
  EXPECT_DOUBLE_EQ(find_order(sales_orders(company), "000101")->header.net_value, 27);
  ASSERT_EQ(suite(company, "op:op_pick_list", script("pick_list")).status, 0);
  EXPECT_EQ(status_of(company, "000101"), "6");

  ASSERT_EQ(suite(company, "rw:generic_maintenance stock", script("stock_in")).status, 0);
  const ProgramRun released = suite(company, "op:release_stopped_ords", script("release"));
  EXPECT_EQ(released.status, 0) << released.output << released.capture;
  EXPECT_EQ(status_of(company, "000102"), "5");
  EXPECT_EQ(status_of(company, "000103"), "5");
  for (const char* line : {"Order: 000102     Status: Awaiting despatch", "Order: 000103     Status: Awaiting despatch"})
    EXPECT_NE(release_reports(company).find(line), std::string::npos) << line << release_reports(company);
  expect_consistent(company, "release");
}
