// Asking how many product labels to print: the number typed, F1 for none,
// and the batch details shown for a cost-queue row.
#include "src/despatch/notes/labels/label_quantity.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "src/cyclor/rows/order_header.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_table.h"
#include "tools/run_company.h"

namespace {

struct Asked {
  int count;
  std::string capture;
};

// Puts the question once in a company of its own, with the keys supplied beforehand, so they have
// to end it with F9 or F1. The records start zeroed and only the fields the checks rely on are
// filled.
Asked ask(const char* tag, const std::string& keys, bool with_queue) {
  fixture::RunCompany company("", tag, {}, keys);
  stock_rec stock{};
  std::memcpy(stock.warehouse, "W1", 2);
  std::snprintf(stock.product, sizeof stock.product, "WIDGET-7");
  ophead_rec header{};
  std::snprintf(header.order_no, sizeof header.order_no, "0000100");
  stque_rec queue{};
  std::snprintf(queue.batch, sizeof queue.batch, "BATCH42");
  std::snprintf(queue.lot_no, sizeof queue.lot_no, "LOT9");
  // The queue row is filled either way but passed only on request; otherwise the question gets a
  // null pointer.
  const int count = ask_label_quantity(&stock, &header, with_queue ? &queue : nullptr, "6.00", "EA");
  return {count, company.capture()};
}

TEST(LabelQuantity, TheNumberTypedOrNoneOnF1) {
  // F1 drops a number already typed: 12 then F1 gives 0, the same count as 0 accepted with F9. The
  // last case has all four digits come back.
  const struct {
    const char* keys;
    int count;
  } cases[] = {{"12<F9>\n", 12}, {"0<F9>\n", 0}, {"12<F1>\n", 0}, {"9999<F9>\n", 9999}};
  for (const auto& c : cases) {
    const Asked asked = ask("label_quantity", c.keys, false);
    EXPECT_EQ(asked.count, c.count) << c.keys;
    EXPECT_NE(asked.capture.find("WIDGET-7"), std::string::npos) << asked.capture;
    EXPECT_NE(asked.capture.find("0000100"), std::string::npos) << asked.capture;
    EXPECT_NE(asked.capture.find("F1 No labels   F9 Print the labels"), std::string::npos) << asked.capture;
    // The batch must stay off the screen when no queue row is passed.
    EXPECT_EQ(asked.capture.find("BATCH42"), std::string::npos) << asked.capture;
  }
}

// Counterpart of the null case above: the batch details appear and the typed count still comes
// back.
TEST(LabelQuantity, ACostQueueRowShowsItsBatchAndLot) {
  const Asked asked = ask("label_quantity_batch", "3<F9>\n", true);
  EXPECT_EQ(asked.count, 3);
  EXPECT_NE(asked.capture.find("BATCH42"), std::string::npos) << asked.capture;
  EXPECT_NE(asked.capture.find("LOT9"), std::string::npos) << asked.capture;
}

}  // namespace
