// A bundle despatched line by line beyond what was ordered, one component
// short: the short fall waits with the order's document rolled back
// (another user can take the stock row an earlier line issued from), and
// the despatch run again takes the answer given and writes what one
// despatch writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/despatch/tests/despatch_confirmation_company.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stkhst_table.h"
#include "src/stock/rows/stock_table.h"
#include "tools/child_at_terminal.h"
#include "tools/read_when_free.h"
#include "tools/test_rows.h"

namespace {

const std::string short_key_f1 = "\033OP", short_key_f5 = "\033[15~", short_key_f7 = "\033[18~",
                  short_key_f8 = "\033[19~", short_key_f9 = "\033[20~";

std::string short_stock_item(const char* product, double in_stock, double allocated, char batches = 'N') {
  return std::string("row\n  0 \"01\"\n  2 \"") + product + "\"\n  602 \"" + batches + "\"\n  618 " +
         std::to_string(in_stock) + "\n  626 " + std::to_string(allocated) + "\n  674 2.0\n";
}

std::string short_queue_record(const char* product, int number, const char* batch, double quantity) {
  char key[40];
  std::snprintf(key, sizeof key, "01%-20s%06d", product, number);
  const std::string qty = std::to_string(quantity);
  return std::string("row\n  queue_key \"") + key + "\"\n  batch \"" + batch + "\"\n  qty_remaining " + qty +
         "\n  qty_free " + qty + "\n  unit_cost 2.0\n  inspected \"Y\"\n";
}

std::string short_order_line(int number, const char* type, const char* product, double quantity,
                             const char* bundle_link = "") {
  char key[16];
  std::snprintf(key, sizeof key, "0000000100%4d", number);
  const std::string qty = std::to_string(quantity);
  return std::string("row\n  0 \"") + key + "\"\n  16 \"" + type + "\"\n  18 \"01\"\n  22 \"" + product +
         "\"\n  202 " + qty + "\n  210 " + qty + "\n  234 10.0\n  507 " + qty + "\n  515 " + qty +
         "\n  539 10.0\n  730 \"L\"\n  732 \"" + bundle_link + "\"\n";
}

// Order 100: line 1 takes 1 of P3; line 2 is 2 kits, each of one P1 and
// one P2 (lines 3 and 4, allocated). P2 has one more in hand than the
// order holds, P1 plenty. Traced: stock leaves by FIFO queues, P1's from
// batches B1 (5) and B2 (3) that the operator chooses.
std::string short_bundle_company(bool traced) {
  std::string text = "system OPALLCONF \"YES\"\nsystem OPBACKORD \"YES\"\nsystem OPINDEMAND \"NOUPDATE\"\n";
  if (traced)
    text += "system STLIFOFIFO \"FIFO\"\nsystem STBATINFO \"YES\"\ntable stque.m\n" +
            short_queue_record("P1", 1, "B1", 5) + short_queue_record("P1", 2, "B2", 3) +
            short_queue_record("P2", 1, "B8", 3) + short_queue_record("P3", 1, "B9", 10);
  return text +
         "table ophead.m\nrow\n  0 \"0000000100\"\n  22 \"C1\"\n  32 \"Acme Ltd\"\n  338 \"6\"\n  747 \"N\"\n"
         "table slcust.m\nrow\n  0 \"C1\"\n"
         "table stock.m\n" +
         short_stock_item("P1", 20, 2, traced ? 'B' : 'N') + short_stock_item("P2", 3, 2) +
         short_stock_item("P3", 10, 1) + short_stock_item("KIT", 0, 0) + "table opdet.m\n" +
         short_order_line(1, "P", "P3", 1) + short_order_line(2, "B", "KIT", 2) +
         short_order_line(3, "P", "P1", 2, "B   2") + short_order_line(4, "P", "P2", 2, "B   2");
}

std::function<int()> despatch_confirm_in(const std::string& directory) {
  return [directory] {
    if (chdir(directory.c_str()) != 0) return 9;
    setenv("CYCLOR_NOW", "2025-03-14 10:00:00", 1);
    setenv("CYCLOR_RESOURCES", CYCLOR_SOURCE_DIR "/resources", 1);
    execl(SUITE_PROGRAM, "suite", "-d", directory.c_str(), "op:despatch_confirm", "",
          static_cast<char*>(nullptr));
    return 10;
  };
}

double in_stock(const despatch_fixture::DespatchCompany& company, const char* product) {
  char key[121];
  std::snprintf(key, sizeof key, "01%-20s", product);
  stock_rec row{};
  EXPECT_TRUE(fixture::read_row(company.file("st/stock.m"), key, &row, sizeof row)) << product;
  return row.qty_in_stock;
}

opdet_rec order_line_of(const despatch_fixture::DespatchCompany& company, int number) {
  char key[121];
  std::snprintf(key, sizeof key, "0000000100%4d", number);
  opdet_rec row{};
  EXPECT_TRUE(fixture::read_row(company.file("op/opdet.m"), key, &row, sizeof row)) << number;
  return row;
}

// Order 100 opened, taken line by line (F7), and line 1 taken in full.
void take_line_one_by_line(fixture::ChildAtTerminal& child) {
  ASSERT_TRUE(child.shows("Order number"));
  child.type("0000000100" + short_key_f9);
  ASSERT_TRUE(child.shows("F7 Despatch by line"));
  child.type(short_key_f7);
  ASSERT_TRUE(child.shows("F9 Accept"));
  child.type("1" + short_key_f9);
}

}  // namespace

// F7: line 1 taken in full, the kit 4 (2 beyond the order). P2 supplies one
// kit more: "4 wanted, 3 supplied" waits with nothing of the document held
// (line 1's stock row is free to another user); F9 accepts, and the run
// again takes the answer: 3 kits go, each component 3, and line 1 is issued
// once. Traced, P1's batch choice is put off in its turn and the document
// runs again once more: the short fall is still asked once.
TEST(DespatchBundleShortFall, TheShortFallWaitsWithTheDocumentRolledBack) {
  for (const bool traced : {false, true}) {
    SCOPED_TRACE(traced ? "traced" : "plain");
    const despatch_fixture::DespatchCompany company(short_bundle_company(traced), "desp-bundle-short-fall");
    fixture::ChildAtTerminal child(despatch_confirm_in(company.path()));
    ASSERT_TRUE(child.started());
    ASSERT_NO_FATAL_FAILURE(take_line_one_by_line(child));
    if (traced) {
      ASSERT_TRUE(child.shows("automatically?"));
      child.type(short_key_f9);
    }
    child.type("4" + short_key_f9);
    ASSERT_TRUE(child.shows("Bundles wanted 4, can be supplied 3"));
    stock_rec meanwhile{};
    EXPECT_GE(fixture::read_locked_when_free(company.file("st/stock.m"), "01P3                  ", meanwhile), 0)
        << "the stock row of line 1 is free while the short fall waits";
    child.type(short_key_f9);
    if (traced) {
      ASSERT_TRUE(child.shows("Automatically")) << "the run again takes the short fall's answer";
      child.type(short_key_f8);
      ASSERT_TRUE(child.shows("Batch"));
      child.type("\t" + short_key_f5 + short_key_f9);
      ASSERT_TRUE(child.shows("Issue the records?"));
      child.type(short_key_f9);
    }
    ASSERT_TRUE(child.shows("despatched in full")) << "the run again takes the answers given";
    child.type(short_key_f9);
    ASSERT_TRUE(child.shows("Order number"));
    child.type(short_key_f1);
    EXPECT_EQ(child.exit_code(), exit_status::done);
    for (const auto& [number, despatched] : {std::pair{1, 1.0}, {2, 3.0}, {3, 3.0}, {4, 3.0}})
      EXPECT_DOUBLE_EQ(order_line_of(company, number).qty_despatched, despatched) << number;
    for (const auto& [product, left] : {std::pair{"P3", 9.0}, {"P1", 17.0}, {"P2", 0.0}})
      EXPECT_DOUBLE_EQ(in_stock(company, product), left) << product;
    EXPECT_EQ(fixture::rows_of<stkhst_rec>(company.file("st/stkhst.m")).size(), 3u) << "one history row an issue";
    if (traced)
      for (const auto& [batch, free] : {std::pair{1, 5.0}, {2, 0.0}}) {
        char key[121];
        std::snprintf(key, sizeof key, "01%-20s%06d", "P1", batch);
        stque_rec record{};
        ASSERT_TRUE(fixture::read_row(company.file("st/stque.m"), key, &record, sizeof record)) << batch;
        EXPECT_DOUBLE_EQ(record.qty_free, free) << "B" << batch << " chosen and taken once";
      }
  }
}

// F1 refuses the short fall: the run again takes the refusal, the kit
// cannot follow (told) and nothing of the order's document is kept.
TEST(DespatchBundleShortFall, ARefusedShortFallLeavesTheOrderAsItWas) {
  const despatch_fixture::DespatchCompany company(short_bundle_company(false), "desp-bundle-short-refused");
  fixture::ChildAtTerminal child(despatch_confirm_in(company.path()));
  ASSERT_TRUE(child.started());
  ASSERT_NO_FATAL_FAILURE(take_line_one_by_line(child));
  child.type("4" + short_key_f9);
  ASSERT_TRUE(child.shows("Bundles wanted 4, can be supplied 3"));
  child.type(short_key_f1);
  ASSERT_TRUE(child.shows("was not despatched: nothing of it was kept"));
  ASSERT_TRUE(child.shows("cannot follow its despatch"));
  child.type("\r");
  ASSERT_TRUE(child.shows("Order number"));
  child.type(short_key_f1);
  EXPECT_EQ(child.exit_code(), exit_status::with_errors) << "the refused order is in the run's report";
  for (int number = 1; number <= 4; ++number)
    EXPECT_DOUBLE_EQ(order_line_of(company, number).qty_despatched, 0) << number;
  for (const auto& [product, left] : {std::pair{"P3", 10.0}, {"P1", 20.0}, {"P2", 3.0}})
    EXPECT_DOUBLE_EQ(in_stock(company, product), left) << product;
  EXPECT_TRUE(fixture::rows_of<stkhst_rec>(company.file("st/stkhst.m")).empty());
}
