// A bundle typed on an invoice in the invoice-entry program: its product
// components leave stock through the cost queues as the invoice's own lines
// do, when the bundle line is written and when its quantity is changed, and
// a component that cannot leave in full takes the whole bundle back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "src/cyclor/rows/order_line.h"
#include "src/orderentry/tests/invoice_entry_company.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"
#include "tools/invoice_entry_terminal.h"
#include "tools/program_run.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"
#include "src/discounts/tests/bundle_test_rows.h"
#include "src/stock/rows/stmem_table.h"

namespace {

using namespace invoice_entry_company;

// KIT of warehouse 01, 20.00 on C1's price list: two A and one B a bundle. A and B have 10 in stock
// each, on one FIFO queue record each at 1.50 (B's record holds the
// quantity given).
std::string bundle_company(double b_queued) {
  std::string text = price_list_company(
      "system OPINDEMAND \"NOUPDATE\"\nsystem OPSUPPVAT \"NO\"\nsystem PL_INSTAL \"NO\"\nsystem CEMINUNIT \"0\"\n");
  const std::string method = "system STLIFOFIFO \"\"";
  text.replace(text.find(method), method.size(), "system STLIFOFIFO \"FIFO\"");
  std::string stock = "table stock.m\n";
  for (const char* product : {"KIT", "A", "B"}) {
    stock += std::string("row\n  warehouse \"01\"\n  product \"") + product + "\"\n  description \"" + product +
             "\"\n  unit \"EACH\"\n  average_cost 2.0\n";
    stock += std::strcmp(product, "KIT") == 0 ? "  stock_type \"B\"\n" : "  qty_in_stock 10.0\n";
  }
  text.replace(text.find("table stock.m\n"), std::strlen("table stock.m\n"), stock);
  char queues[400];
  std::snprintf(queues, sizeof queues,
                "table stque.m\nrow\n  queue_key \"01A                   000001\"\n  qty_remaining 10.0\n"
                "  qty_free 10.0\n  unit_cost 1.5\n  inspected \"Y\"\nrow\n"
                "  queue_key \"01B                   000001\"\n  qty_remaining %.1f\n  qty_free %.1f\n"
                "  unit_cost 1.5\n  inspected \"Y\"\n",
                b_queued, b_queued);
  text.replace(text.find("table stque.m\n"), std::strlen("table stque.m\n"), queues);
  const std::string p1_price = "product \"P1\"\n  price 12.5\n";
  text.replace(text.find(p1_price), p1_price.size(),
               p1_price + "row\n  list_code \"L\"\n  product \"KIT\"\n  price 20.0\n");
  text += "table bmassd.m\n";
  for (const auto& [slot, component, quantity] :
       std::vector<std::tuple<const char*, const char*, double>>{{"001", "A", 2}, {"002", "B", 1}}) {
    char row[240];
    std::snprintf(row, sizeof row,
                  "row\n  assembly_key \"01%-20.20s%-3.3s0000000\"\n  component \"01%s\"\n  unit \"EACH\"\n"
                  "  component_type \"P\"\n  description \"%s\"\n  qty_per_bundle %.3f\n",
                  "KIT", slot, component, component, quantity);
    text += row;
  }
  return text;
}

// A new invoice for C1 with one line: 3 of KIT at the list price, F9 at
// the components' browse; out of the lines, F9 at the completion menu.
const std::string kit_invoice_keys =
    "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n<F9>\n01\nKIT<F9>\n3<F9>\n<F9>\n<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n";

struct Invoiced {
  fixture::RunCompany company;
  fixture::ProgramRun run;
  Invoiced(double b_queued, const char* tag, const std::vector<std::string>& features = {},
           const std::string& keys = kit_invoice_keys)
      : company(bundle_company(b_queued), tag, features) {
    run = invoice_entry(company, "I", keys);
  }
  std::vector<opdet_rec> lines() const { return fixture::rows_of<opdet_rec>(company.file("op/opdet.m")); }
  std::vector<stque_rec> queues() const { return fixture::rows_of<stque_rec>(company.file("st/stque.m")); }
  std::vector<stmem_rec> memos() const { return fixture::rows_of<stmem_rec>(company.file("op/opmem.m")); }
  stock_rec stock(const char* product) const { return warehouse_01_stock(company, product); }
};

// The bundle company with A kept in traced batches: B1 (record 000001, 5
// free) and B2 (000002, 3 free), where its one queue record stood.
std::string batch_traced_company() {
  std::string text = bundle_company(10);
  const std::string a_queue =
      "row\n  queue_key \"01A                   000001\"\n  qty_remaining 10.0\n  qty_free 10.0\n";
  text.replace(text.find(a_queue), a_queue.size(),
               "row\n  queue_key \"01A                   000001\"\n  batch \"B1\"\n  qty_remaining 5.0\n"
               "  qty_free 5.0\n  unit_cost 1.5\n  inspected \"Y\"\n"
               "row\n  queue_key \"01A                   000002\"\n  batch \"B2\"\n  qty_remaining 3.0\n"
               "  qty_free 3.0\n");
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"system STBATINFO \"NO\"\n", "system STBATINFO \"YES\"\n"},
        {"  product \"A\"\n", "  product \"A\"\n  602 \"B\"\n"}})
    text.replace(text.find(from), from.size(), to);
  return text;
}

const std::string f1_key = "\033OP", f4_key = "\033OS", f6_key = "\033[17~", f9_key = "\033[20~";

// At the invoice program's first screen: a new invoice for C1 with one
// KIT, through to the components' browse, taken with F9.
void one_kit_to_the_browse(fixture::ChildAtTerminal& child) {
  const std::string &f6 = f6_key, &f9 = f9_key;
  ASSERT_TRUE(child.shows("New number"));
  child.type(f6);
  ASSERT_TRUE(child.shows("000021"));
  child.type("\r\r\rC1" + f9);
  ASSERT_TRUE(child.shows("FIRST"));
  child.type(f9);
  ASSERT_TRUE(child.shows("Ship text"));
  child.type(f9);
  ASSERT_TRUE(child.shows("F5 Delete"));
  child.type("01\rKIT" + f9);
  ASSERT_TRUE(child.shows("V20"));
  child.type("1" + f9);
  ASSERT_TRUE(child.shows("F8 Price"));
  child.type(f9 + f9);
  ASSERT_TRUE(child.shows("Components: F9"));
  child.type(f9);
}

// At A's issue question ("Issue 01A: F4 Automatically"): another user
// finds its stock row free meanwhile; F4 issues it automatically, and F4
// at B's question, which follows in the same pop-up, B.
void both_issued_automatically(fixture::ChildAtTerminal& child, const fixture::RunCompany& company) {
  ASSERT_TRUE(child.shows("Automatically"));
  stock_rec meanwhile{};
  EXPECT_GE(fixture::read_locked_when_free(company.file("st/stock.m"), "01A                   ", meanwhile), 0)
      << "the stock row is free while the question waits";
  child.type(f4_key + f4_key);
}

// Out of the lines (a new line's row taken first), the invoice confirmed,
// back at the first screen.
void invoice_confirmed(fixture::ChildAtTerminal& child, bool new_line = true) {
  child.type(new_line ? f9_key + f1_key : f1_key);
  ASSERT_TRUE(child.shows("F9 Confirm"));
  child.type(f9_key);
  ASSERT_TRUE(child.shows("New number"));
}

}  // namespace

TEST(BundleInvoiceEntry, ComponentsLeaveThroughTheCostQueues) {
  // Stock updated at once, or gathered and applied once the lines stand.
  for (const std::vector<std::string>& features : {std::vector<std::string>{}, std::vector<std::string>{"DA0651"}}) {
    SCOPED_TRACE(features.empty() ? "at once" : "deferred");
    const Invoiced invoice(10, "bundle-invoice-queues", features);
    ASSERT_EQ(invoice.run.status, 0) << invoice.run.output << invoice.run.capture;
    const std::vector<opdet_rec> lines = invoice.lines();
    ASSERT_EQ(lines.size(), 3u) << invoice.run.capture;
    const opdet_rec &kit = lines[0], &a = lines[1], &b = lines[2];
    EXPECT_EQ(std::string(a.order_no, 14), opdet_key("000021", 2));
    EXPECT_EQ(std::string(a.bundle_link, 5), "B   1");
    EXPECT_DOUBLE_EQ(a.qty_despatched, 6);
    EXPECT_DOUBLE_EQ(b.qty_despatched, 3);
    // Each component's cost is the cost of its issue, and the bundle's the
    // components' costs by their share of a bundle (2 x 1.50 + 1.50).
    EXPECT_DOUBLE_EQ(a.cost, 1.5);
    EXPECT_DOUBLE_EQ(b.cost, 1.5);
    EXPECT_DOUBLE_EQ(kit.cost, 4.5);
    const std::vector<stque_rec> queues = invoice.queues();
    ASSERT_EQ(queues.size(), 2u);
    EXPECT_DOUBLE_EQ(queues[0].qty_remaining, 4);  // A
    EXPECT_DOUBLE_EQ(queues[1].qty_remaining, 7);  // B
    for (const auto& [product, left] : {std::pair{"A", 4.0}, std::pair{"B", 7.0}}) {
      SCOPED_TRACE(product);
      EXPECT_DOUBLE_EQ(invoice.stock(product).qty_in_stock, left);
      EXPECT_DOUBLE_EQ(invoice.stock(product).allocated_qty, 0);  // nothing left provisionally allocated
    }
    // Each issue keeps its memo row under its component line.
    std::vector<std::string> references;
    for (const stmem_rec& memo : invoice.memos()) references.emplace_back(memo.reference, 14);
    EXPECT_EQ(references, (std::vector<std::string>{opdet_key("000021", 2), opdet_key("000021", 3)}));
  }
}

TEST(BundleInvoiceEntry, AComponentThatCannotLeaveInFullTakesTheBundleBack) {
  // B's queue holds 1 of the 3 wanted although its stock row shows 10: B
  // cannot leave in full, so A, issued first, is put back with the lines.
  // The operator is told (once where the transaction is started again;
  // otherwise of each try's shortage, the issue trying again for the rest)
  // and is back at the bundle line, which is given up with F1.
  const struct {
    std::vector<std::string> features;
    const char* told;
  } cases[] = {{{"DA0651"}, "<ENTER>\n"}, {{}, "<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    const Invoiced invoice(1, "bundle-invoice-short-queue", c.features,
                           "<F6>\n<ENTER>\n<ENTER>\n<ENTER>\nC1<F9>\n<F9>\n<F9>\n01\nKIT<F9>\n3<F9>\n<F9>\n<F9>\n<F9>\n" +
                               std::string(c.told) + "<F1>\n<F1>\n<F1>\n<F1>\n<F9>\n<F1>\n");
    ASSERT_EQ(invoice.run.status, 0) << invoice.run.output << invoice.run.capture;
    EXPECT_NE(invoice.run.capture.find("A bundle component must be issued in full"), std::string::npos)
        << invoice.run.capture;
    EXPECT_TRUE(invoice.lines().empty()) << invoice.run.capture;
    const std::vector<stque_rec> queues = invoice.queues();
    ASSERT_EQ(queues.size(), 2u);
    EXPECT_DOUBLE_EQ(queues[0].qty_remaining, 10);
    EXPECT_DOUBLE_EQ(queues[1].qty_remaining, 1);
    for (const char* product : {"A", "B"}) {
      SCOPED_TRACE(product);
      EXPECT_DOUBLE_EQ(invoice.stock(product).qty_in_stock, 10);
      EXPECT_DOUBLE_EQ(invoice.stock(product).allocated_qty, 0);
    }
    EXPECT_TRUE(invoice.memos().empty());
  }
}

TEST(BundleInvoiceEntry, AnAmendedBundleMovesItsComponentsDifference) {
  // The invoice of 3 KIT read again and its line changed to 5 or 1 bundles:
  // the components issue the further bundles' worth from their queues, or
  // take the bundles no longer sold back into new queue records; nothing
  // stays provisionally allocated.
  const struct {
    const char* bundles;
    double a_sold, b_sold;
    std::vector<double> queued;  // A's records, then B's
  } cases[] = {{"5", 10, 5, {0, 5}}, {"1", 2, 1, {4, 4, 7, 2}}};
  const std::string stored = kit_invoice_keys.substr(0, kit_invoice_keys.size() - std::string("<F1>\n").size());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bundles);
    const Invoiced invoice(10, "bundle-invoice-amend", {},
                           stored + "000021<F9>\n<F9>\n<F9>\n<F9>\n<F9>\n" + c.bundles +
                               "<F9>\n<F9>\n<F9>\n<F1>\n<F9>\n<F1>\n");
    ASSERT_EQ(invoice.run.status, 0) << invoice.run.output << invoice.run.capture;
    const std::vector<opdet_rec> lines = invoice.lines();
    ASSERT_EQ(lines.size(), 3u) << invoice.run.capture;
    EXPECT_DOUBLE_EQ(lines[1].qty_despatched, c.a_sold);
    EXPECT_DOUBLE_EQ(lines[2].qty_despatched, c.b_sold);
    for (const auto& [product, sold] : {std::pair{"A", c.a_sold}, std::pair{"B", c.b_sold}}) {
      SCOPED_TRACE(product);
      EXPECT_DOUBLE_EQ(invoice.stock(product).qty_in_stock, 10 - sold);
      EXPECT_DOUBLE_EQ(invoice.stock(product).allocated_qty, 0);
    }
    std::vector<double> queued;
    for (const stque_rec& queue : invoice.queues()) queued.push_back(double{queue.qty_remaining});
    EXPECT_EQ(queued, c.queued);
  }
}

TEST(BundleInvoiceEntry, AnAmendedBundleWhoseComponentFallsShortStaysAsStored) {
  // B's queue holds 4: the invoice of 3 KIT takes 3, and 5 KIT would need 2
  // more. The change is given up whole; the invoice stays at 3 KIT.
  const std::string stored = kit_invoice_keys.substr(0, kit_invoice_keys.size() - std::string("<F1>\n").size());
  const Invoiced invoice(4, "bundle-invoice-amend-short", {"DA0651"},
                         stored + "000021<F9>\n<F9>\n<F9>\n<F9>\n<F9>\n5<F9>\n<F9>\n<F9>\n<ENTER>\n" +
                             "<F1>\n<F1>\n<F1>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(invoice.run.status, 0) << invoice.run.output << invoice.run.capture;
  EXPECT_NE(invoice.run.capture.find("A bundle component must be issued in full"), std::string::npos);
  const std::vector<opdet_rec> lines = invoice.lines();
  ASSERT_EQ(lines.size(), 3u) << invoice.run.capture;
  EXPECT_DOUBLE_EQ(lines[0].qty_despatched, 3);  // the bundle line too
  EXPECT_DOUBLE_EQ(lines[1].qty_despatched, 6);
  EXPECT_DOUBLE_EQ(lines[2].qty_despatched, 3);
  for (const auto& [product, left] : {std::pair{"A", 4.0}, std::pair{"B", 7.0}}) {
    SCOPED_TRACE(product);
    EXPECT_DOUBLE_EQ(invoice.stock(product).qty_in_stock, left);
    EXPECT_DOUBLE_EQ(invoice.stock(product).allocated_qty, 0);
  }
  std::vector<double> queued;
  for (const stque_rec& queue : invoice.queues()) queued.push_back(double{queue.qty_remaining});
  EXPECT_EQ(queued, (std::vector<double>{4, 1}));
}

// The components' batch choice ("select_batches" and the batch screen)
// waits with nothing of the row held: another user takes the component's
// stock row and queue record meanwhile. The bundle line is then stored
// again with each answer, its review taken as accepted: both components
// leave, A from B2, and nothing is asked twice.
TEST(BundleInvoiceEntry, AComponentsBatchChoiceWaitsWithNothingHeld) {
  const fixture::RunCompany company(batch_traced_company(), "bundle-batch-choice");
  fixture::ChildAtTerminal child(fixture::invoice_entry_in(company.path()));
  ASSERT_TRUE(child.started());
  ASSERT_NO_FATAL_FAILURE(one_kit_to_the_browse(child));
  ASSERT_NO_FATAL_FAILURE(
      fixture::choose_the_second_batch(child, company.file("st/stock.m"), company.file("st/stque.m"), "01A"));
  // The row stored again meets B's question, which waits the same way.
  ASSERT_TRUE(child.shows("Issue 01B"));
  stock_rec meanwhile{};
  EXPECT_GE(fixture::read_locked_when_free(company.file("st/stock.m"), "01B                   ", meanwhile), 0);
  child.type(f4_key);
  ASSERT_NO_FATAL_FAILURE(invoice_confirmed(child));
  child.type(f1_key);
  EXPECT_EQ(child.exit_code(), 0);
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_DOUBLE_EQ(lines[1].qty_despatched, 2);
  EXPECT_DOUBLE_EQ(lines[2].qty_despatched, 1);
  ASSERT_NO_FATAL_FAILURE(fixture::expect_the_second_batch_issued(company.file("st/stque.m"), "01A"));
  EXPECT_DOUBLE_EQ(warehouse_01_stock(company, "A").qty_in_stock, 8);
  EXPECT_DOUBLE_EQ(warehouse_01_stock(company, "B").qty_in_stock, 9);
}

// The invoice of 1 KIT read again and its line changed to 2: the
// components' issues of the further bundle ask their questions with
// nothing of the row held, and the line is stored again with the answers:
// A and B each leave once more.
TEST(BundleInvoiceEntry, AnAmendedBundlesQuestionsWaitWithNothingHeld) {
  const fixture::RunCompany company(batch_traced_company(), "bundle-batch-amend");
  fixture::ChildAtTerminal child(fixture::invoice_entry_in(company.path()));
  ASSERT_TRUE(child.started());
  ASSERT_NO_FATAL_FAILURE(one_kit_to_the_browse(child));
  ASSERT_NO_FATAL_FAILURE(both_issued_automatically(child, company));
  ASSERT_NO_FATAL_FAILURE(invoice_confirmed(child));
  const std::string f9 = f9_key;
  child.type("000021" + f9);
  ASSERT_TRUE(child.shows("FIRST"));
  // Its header screens taken as they stand, onto its line.
  for (const char* next : {"Territory", "Shippers", "Previous", "Description"}) {
    child.type(f9);
    ASSERT_TRUE(child.shows(next)) << next;
  }
  child.type("2" + f9);
  ASSERT_TRUE(child.shows("F8 Price"));
  child.type(f9 + f9);
  ASSERT_NO_FATAL_FAILURE(both_issued_automatically(child, company));
  ASSERT_NO_FATAL_FAILURE(invoice_confirmed(child, false));
  child.type(f1_key);
  EXPECT_EQ(child.exit_code(), 0);
  const std::vector<opdet_rec> lines = fixture::rows_of<opdet_rec>(company.file("op/opdet.m"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_DOUBLE_EQ(lines[0].qty_despatched, 2);
  EXPECT_DOUBLE_EQ(lines[1].qty_despatched, 4);
  EXPECT_DOUBLE_EQ(lines[2].qty_despatched, 2);
  EXPECT_DOUBLE_EQ(warehouse_01_stock(company, "A").qty_in_stock, 6);
  EXPECT_DOUBLE_EQ(warehouse_01_stock(company, "B").qty_in_stock, 8);
}
