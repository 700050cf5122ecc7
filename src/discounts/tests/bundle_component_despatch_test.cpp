// Despatch confirmation of a bundle line: its component lines despatch
// their share of the bundles, in full or in part, and their stock leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/discounts/bundles/bundle_explode.h"
#include "src/discounts/bundles/bundle_component_despatch.h"
#include "src/discounts/tests/bundle_test_rows.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/queues/receipts/receipt_attributes.h"
#include "src/stock/queues/stock_questions.h"
#include "src/stock/rows/stkhst_table.h"
#include "src/stock/rows/stmem_table.h"
#include "src/stock/stock_settings.h"
#include "tools/order_contexts.h"
#include "tools/other_process.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

TEST(BundleComponentDespatch, ComponentsFollowTheBundlesDespatched) {
  const struct {
    double bundles;      // despatched on the bundle line (2 ordered, none before)
    double despatched;   // of the component: 2 per bundle
    char status;
    double in_stock;
  } cases[] = {{2, 4, 'D', 6}, {1, 2, 'P', 8},
               {3, 6, 'D', 4}};  // beyond the order: the short fall finds the extra bundle first
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bundles);
    std::string text(ledger_currency);
    text += "system OPWTCOST \"YES\"\nsystem LEGALPAPER \"NONE\"\n";
    text += "table stock.m\nrow\n warehouse \"01\"\n product \"A\"\n qty_in_stock 10.0\n";
    text += " allocated_qty 4.0\n average_cost 3.0\n";
    text += "table opdet.m\ntable slcust.m\ntable stkhst.m\ntable opmem.m\n";
    fixture::RunCompany company(text, "bundle_component_despatch");
    stock_settings = stock_settings_rec{};
    stock_settings.qty_dec = stock_settings.value_dec = 2;
    opdet_rec bundle = bundle_order_line(1, 'B', "KIT", 2);
    bundle.qty_despatched = bundle.unit_qty_despatched = c.bundles;
    opdet_rec component = bundle_order_line(2, 'P', "A", 4);
    component.qty_allocated = component.unit_qty_allocated = 4;
    for (const opdet_rec* line : {&bundle, &component})
      ASSERT_TRUE(fixture::write_row(company.file("op/opdet.m"), line, sizeof *line));
    ophead_rec header{};
    set_row_text(header.order_no, "ORD1");
    set_row_text(header.customer, "C1");
    set_row_text(header.vehicle_ref, "VAN1");
    set_row_text(header.date_despatched, "16/12/26");
    bundle_despatch_args args;
    args.header = &header;
    args.with_operator = false;
    EXPECT_EQ(bundle_allocate(0, FileHandle(opdet_file, 2), &bundle, 0, 2, nullptr, nullptr, nullptr, 0, &args), -1);
    const opdet_rec stored = stored_line("ORD1", 2);
    EXPECT_DOUBLE_EQ(stored.qty_despatched, c.despatched);
    EXPECT_EQ(stored.order_line_status[0], c.status);
    EXPECT_EQ(std::string(stored.dt_vehicle_ref, 4), "VAN1");
    EXPECT_DOUBLE_EQ(stored.cost, 3);  // the weighted average cost
    EXPECT_DOUBLE_EQ(warehouse_01_stock(company, "A").qty_in_stock, c.in_stock);
    // Nothing more despatched: nothing changes.
    EXPECT_EQ(bundle_allocate(0, FileHandle(opdet_file, 2), &bundle, c.bundles, 2, nullptr, nullptr, nullptr, 0,
                              &args),
              -1);
    EXPECT_DOUBLE_EQ(stored_line("ORD1", 2).qty_despatched, c.despatched);
  }
}

// A customer in another currency: the component's cost comes out in the
// customer's currency, the same with dated conversions and with the rate
// read on its own ("*" 2: base amount = foreign amount x 2).
TEST(BundleComponentDespatch, AForeignCustomersCostIsInTheirCurrency) {
  for (const bool conversions : {false, true}) {
    SCOPED_TRACE(conversions ? "DA0659" : "rate");
    std::string text(ledger_currency);
    text += "row\n  0 \"GBP25USD01\"\n  11 \"US Dollar\"\n  43 \"*\"\n  79 2\n";
    text += "table cerate.m\nrow\n  0 \"GBP25USD01\"\n  21 2.0\n";
    text += "system OPWTCOST \"YES\"\nsystem LEGALPAPER \"NONE\"\n";
    text += "table stock.m\nrow\n warehouse \"01\"\n product \"A\"\n qty_in_stock 10.0\n";
    text += " allocated_qty 4.0\n average_cost 3.0\n";
    text += "table opdet.m\ntable stkhst.m\ntable opmem.m\n";
    text += "table slcust.m\nrow\n  0 \"C1\"\n  234 \"USD\"\n";
    fixture::RunCompany company(text, "bundle_component_despatch_currency",
                                conversions ? std::vector<std::string>{"DA0659"} : std::vector<std::string>{});
    stock_settings = stock_settings_rec{};
    stock_settings.qty_dec = stock_settings.value_dec = 2;
    opdet_rec bundle = bundle_order_line(1, 'B', "KIT", 2);
    bundle.qty_despatched = bundle.unit_qty_despatched = 2;
    opdet_rec component = bundle_order_line(2, 'P', "A", 4);
    component.qty_allocated = component.unit_qty_allocated = 4;
    for (const opdet_rec* line : {&bundle, &component})
      ASSERT_TRUE(fixture::write_row(company.file("op/opdet.m"), line, sizeof *line));
    ophead_rec header{};
    set_row_text(header.order_no, "ORD1");
    set_row_text(header.customer, "C1");
    set_row_text(header.date_despatched, "16/12/26");
    bundle_despatch_args args;
    args.header = &header;
    args.with_operator = false;
    bundle_despatch_rate(&args);
    ASSERT_STREQ(args.currency_code, "USD");
    EXPECT_EQ(bundle_allocate(0, FileHandle(opdet_file, 2), &bundle, 0, 2, nullptr, nullptr, nullptr, 0, &args), -1);
    EXPECT_DOUBLE_EQ(stored_line("ORD1", 2).cost, 1.5);
  }
}

// With projects, a component's stock leaves for the project of its line:
// the stock history of the issue carries it.
TEST(BundleComponentDespatch, AComponentIssuesForItsLinesProject) {
  std::string text(ledger_currency);
  text += "system OPWTCOST \"YES\"\nsystem LEGALPAPER \"NONE\"\nsystem PR_INSTAL \"YES\"\n";
  text += "table stock.m\nrow\n warehouse \"01\"\n product \"A\"\n qty_in_stock 10.0\n";
  text += " allocated_qty 4.0\n average_cost 3.0\n";
  text += "table opdet.m\ntable slcust.m\ntable stkhst.m\ntable stkhstsr.m\ntable opmem.m\n";
  text += "table stresrv.m\ntable stockrv.m\ntable strsvaud.m\n";
  text += "table opdetpr.m\nrow\n line_key \"ORD1         2\"\n project_code \"PRJ1\"\n";
  fixture::RunCompany company(text, "bundle_component_project", {"DA0558"});
  stock_settings = stock_settings_rec{};
  stock_settings.qty_dec = stock_settings.value_dec = 2;
  opdet_rec bundle = bundle_order_line(1, 'B', "KIT", 2);
  bundle.qty_despatched = bundle.unit_qty_despatched = 2;
  opdet_rec component = bundle_order_line(2, 'P', "A", 4);
  component.qty_allocated = component.unit_qty_allocated = 4;
  for (const opdet_rec* line : {&bundle, &component})
    ASSERT_TRUE(fixture::write_row(company.file("op/opdet.m"), line, sizeof *line));
  ophead_rec header{};
  set_row_text(header.order_no, "ORD1");
  set_row_text(header.customer, "C1");
  set_row_text(header.date_despatched, "16/12/26");
  bundle_despatch_args args;
  args.header = &header;
  args.with_operator = false;
  EXPECT_EQ(bundle_allocate(0, FileHandle(opdet_file, 2), &bundle, 0, 2, nullptr, nullptr, nullptr, 0, &args), -1);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 2).qty_despatched, 4);
  struct history_project {
    char key[36];
    char project_code[22];
  };
  const auto projects = fixture::rows_of<history_project>(company.file("st/stkhstsr.m"));
  ASSERT_EQ(projects.size(), 1u);
  EXPECT_STREQ(projects[0].project_code, "PRJ1");
}

namespace {

// Order ORD1: bundle line 1 of 2 kits, components A (2 a kit) and B (1 a
// kit), each with stock and one FIFO queue record (of 10, B's of b_queued);
// A kept in traced batches (its record batch B1) where asked.
struct queued_bundle {
  explicit queued_bundle(const std::string& name, const std::vector<std::string>& features = {},
                         double b_queued = 10, bool a_traced = false)
      : company(rows(a_traced), name, features) {
    stock_settings = stock_settings_rec{};
    char s[15][32] = {};
    LoadStockSettings(-1, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11], s[12], s[13],
                      s[14]);
    bundle = bundle_order_line(1, 'B', "KIT", 2);
    bundle.qty_despatched = bundle.unit_qty_despatched = 2;
    opdet_rec a = bundle_order_line(2, 'P', "A", 4), b = bundle_order_line(3, 'P', "B", 2);
    a.qty_allocated = a.unit_qty_allocated = 4;
    b.qty_allocated = b.unit_qty_allocated = 2;
    for (opdet_rec* line : {&bundle, &a, &b})
      EXPECT_TRUE(fixture::write_row(company.file("op/opdet.m"), line, sizeof *line));
    for (const char* product : {"A", "B"}) {
      stque_rec queue{};
      std::snprintf(queue.queue_key, sizeof queue.queue_key, "01%-20.20s%s", product, "000001");
      std::snprintf(queue.product, sizeof queue.product + sizeof queue.serial_no, "%-20.20s%-20.20s", product, "");
      queue.qty_remaining = queue.qty_free = product[0] == 'B' ? b_queued : 10;
      queue.unit_cost = 3;
      if (a_traced && product[0] == 'A') std::snprintf(queue.batch, sizeof queue.batch, "B1");
      std::snprintf(queue.inspected, sizeof queue.inspected, "Y");
      FillQueueDateKeys(&queue, false);
      EXPECT_TRUE(fixture::write_row(company.file("st/stque.m"), &queue, sizeof queue));
    }
    set_row_text(header.order_no, "ORD1");
    set_row_text(header.customer, "C1");
    set_row_text(header.address[0], "Kits Limited");
    set_row_text(header.date_despatched, "16/12/26");
    set_row_text(header.date_entered, "15/12/26");
    args.header = &header;
    args.with_operator = false;
    args.history_type = "SALE";
    args.memo_text = "0000000042";
    args.time_text = "10:11:12";
  }
  static std::string rows(bool a_traced) {
    // The library's stock settings, with FIFO cost queues: a key given
    // first stands.
    const std::string settings = "system OPWTCOST \"YES\"\nsystem STLIFOFIFO \"FIFO\"\nsystem STBATINFO \"YES\"\n"
                                 "system BMWOBOMODE \"YES\"\n" + std::string(ledger_currency) +
                                 std::string(library_stock_settings);
    std::string text, line;
    std::istringstream lines(settings);
    while (std::getline(lines, line)) {
      const std::string name = line.rfind("system ", 0) == 0 ? line.substr(0, line.find(' ', 7)) + " " : "";
      if (name.empty() || text.find("\n" + name) == std::string::npos) text += line + "\n";
    }
    text = "\n" + text + "table stock.m\n";
    for (const char* product : {"A", "B"})
      text += std::string("row\n warehouse \"01\"\n product \"") + product +
              "\"\n  602 \"" + (a_traced && product[0] == 'A' ? "B" : "N") +
              "\"\n qty_in_stock 10.0\n allocated_qty 4.0\n average_cost 3.0\n";
    text += "table opdet.m\ntable slcust.m\ntable stkhst.m\ntable opmem.m\ntable stque.m\ntable stalloc.m\n";
    text += "table stmem.m\n";
    return text;
  }
  int despatch() {
    return bundle_allocate(0, FileHandle(opdet_file, 2), &bundle, 0, 2, nullptr, nullptr, nullptr, 0, &args);
  }
  fixture::RunCompany company;
  opdet_rec bundle{};
  ophead_rec header{};
  bundle_despatch_args args;
};

}  // namespace

// The components' issues carry the despatch's texts: their memo rows its
// memo number (which the despatch note looks for) and the order's date
// entered, their history rows its movement text and description (a file's
// HEADER comment when it gave one, else the order's name).
TEST(BundleComponentDespatch, TheIssuesCarryTheDespatchsTexts) {
  for (const char* comment : {static_cast<const char*>(nullptr), "FROM THE FILE"}) {
    SCOPED_TRACE(comment ? comment : "no comment");
    queued_bundle b("bundle_component_texts");
    if (comment) b.args.description = comment;
    ASSERT_EQ(b.despatch(), -1);
    EXPECT_DOUBLE_EQ(stored_line("ORD1", 2).qty_despatched, 4);
    const auto memos = fixture::rows_of<stmem_rec>(b.company.file("op/opmem.m"));
    ASSERT_EQ(memos.size(), 2u);
    for (const stmem_rec& memo : memos) {
      EXPECT_STREQ(memo.memo_text, "0000000042");
      EXPECT_STREQ(memo.batch, "15/12/26");
    }
    const auto history = fixture::rows_of<stkhst_rec>(b.company.file("st/stkhst.m"));
    ASSERT_EQ(history.size(), 2u);
    for (const stkhst_rec& row : history) {
      EXPECT_STREQ(row.history_type, "SALE");
      EXPECT_EQ(trimmed_right(row.narrative), comment ? comment : "Kits Limited");
    }
  }
}

// In transaction mode an issue whose stock row another user holds rolls
// the document's transaction back: the document has failed (so that what
// its caller writes after it does not stand) and the next component is not
// issued outside it.
TEST(BundleComponentDespatch, AnIssueThatLosesTheTransactionFailsTheDocument) {
  queued_bundle b("bundle_component_lost", {"DA0651"});
  b.args.lock_stock = false;
  ASSERT_GE(dbi_beginx(), 0);
  int result = -1;
  bool failed = false;
  fixture::while_row_held_elsewhere(b.company.file("st/stock.m"), "01A                   ", [&] {
    result = b.despatch();
    failed = dbi_failedx() != nullptr;
  });
  if (dbi_in_transaction()) dbi_abortx();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(b.args.transaction_lost);
  EXPECT_TRUE(failed);
  EXPECT_DOUBLE_EQ(warehouse_01_stock(b.company, "B").qty_in_stock, 10);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 3).qty_despatched, 0);
}

// Without an operator a component the queues cannot issue in full fails
// the bundle's despatch and the document with it: the first component's
// issue and the second's part do not stand without the bundle.
TEST(BundleComponentDespatch, WithoutAnOperatorAShortComponentFailsTheDocument) {
  queued_bundle b("bundle_component_short", {}, 1);
  stock_settings.stock_run_mode = 2;  // a despatch from a file: the stock routines log
  ASSERT_GE(dbi_beginx(), 0);
  const int result = b.despatch();
  const std::string failed = dbi_failedx() ? dbi_failedx() : "";
  dbi_abortx();
  EXPECT_EQ(result, 0);
  EXPECT_NE(failed.find("must be issued in full"), std::string::npos) << failed;
  EXPECT_DOUBLE_EQ(warehouse_01_stock(b.company, "A").qty_in_stock, 10);
  EXPECT_DOUBLE_EQ(warehouse_01_stock(b.company, "B").qty_in_stock, 10);
}

namespace {

// Turns that put every question off, as a despatch that can run its
// document again would hand the stock library.
std::vector<std::string> put_off_names;
const StockQuestionTurns put_off_always{
    [] { return true; },
    [](const std::string&, int*, bool) { return false; },
    [](const std::string&, std::string*) { return false; },
    [](const std::string&) {},
    [](const std::string& name, std::function<int()>) { put_off_names.push_back(name); },
    [](const std::string& name, std::function<std::string()>) { put_off_names.push_back(name); }};

}  // namespace

// A component's batch choice met while the despatch's document can be run
// again is put off: the bundle's despatch stops there, nothing told and the
// document not failed; neither component line nor any stock has moved.
TEST(BundleComponentDespatch, AQuestionPutOffStopsTheBundleCleanly) {
  queued_bundle b("bundle_component_put_off", {}, 10, true);
  b.args.with_operator = true;
  std::vector<std::string> told;
  b.args.tell = [&](const std::string& text) { told.push_back(text); };
  put_off_names.clear();
  SetStockQuestionTurns(&put_off_always);
  ASSERT_GE(dbi_beginx(), 0);
  const int put_off_before = StockQuestionsPutOff();
  const int result = b.despatch();
  const bool failed = dbi_failedx() != nullptr;
  const int put_off = StockQuestionsPutOff() - put_off_before;
  // B, after A, is not despatched inside the document either.
  const double b_despatched = stored_line("ORD1", 3).qty_despatched;
  dbi_abortx();
  SetStockQuestionTurns(nullptr);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(put_off, 1);
  EXPECT_EQ(put_off_names.size(), 1u);
  EXPECT_TRUE(told.empty()) << told.front();
  EXPECT_FALSE(failed);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 2).qty_despatched, 0);
  EXPECT_DOUBLE_EQ(b_despatched, 0);
  EXPECT_DOUBLE_EQ(stored_line("ORD1", 3).qty_despatched, 0);
  for (const char* product : {"A", "B"}) EXPECT_DOUBLE_EQ(warehouse_01_stock(b.company, product).qty_in_stock, 10);
}
