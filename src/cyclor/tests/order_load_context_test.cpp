// The order context the load builds for the order-input library.
#include <gtest/gtest.h>

#include <memory>

#include "src/cyclor/load/order_load_state.h"

// Seeds a run's state, builds one order context from it and checks that the context points back at
// the run's own records and carries its mode and settings.
TEST(OrderLoadContext, PointsAtTheRunsRecordsWithAZeroedTotal) {
  auto run = std::make_unique<order_load_state>();
  run->mode_word = order_mode::load_invoices;
  run->settings.unit_mode = 1;
  run->settings.back_orders = -1;
  run->settings.list_unit_price = 1;
  // Non-zero beforehand, so the zero expected below can only come from building the context.
  run->totals.net_value = 99;
  run->files.ophead = 7;
  const order_ctx order = load_order_context(*run);
  EXPECT_EQ(order.header, &run->header);
  EXPECT_EQ(order.customer, &run->customer);
  EXPECT_EQ(order.currency, &run->currency);
  EXPECT_EQ(order.files->ophead, 7);
  EXPECT_EQ(order.modules, &run->modules);
  EXPECT_EQ(order.totals->net_value, 0);
  EXPECT_EQ(order.mode, 0x0005u);
  EXPECT_EQ(order.unit_mode, 1);
  EXPECT_EQ(order.back_orders, -1);
  EXPECT_EQ(order.list_unit_price, 1);
  EXPECT_EQ(order.rate, nullptr);
  EXPECT_EQ(order.header_ext, &run->header_ext);
  EXPECT_EQ(order.period_dates, run->period_dates);
  // Counting through the context must reach the run's own counter, which make_unique started at
  // zero.
  ++*order.back_order_lines;
  EXPECT_EQ(run->back_order_lines, 1);
}
