// For tests of the order-input library: the order and line contexts of
// order ORD1 (status "5" unless given) as an order program holds them, with
// the line array on rows 1 to 8 and the order lines on one instance.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "src/cyclor/oi/lines/oi_line_amounts.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

struct OrderContexts {
  ophead_rec header = ophead_new();
  ophead_xstruct header_ext{};
  slcust_xstruct customer_ext{};
  currency_ctx currency{};
  order_files files{};
  order_totals totals{};
  rate_rec rate{};
  order_ctx order{};
  line_ctx line{};

  explicit OrderContexts(unsigned mode = order_mode::load_orders, int line_instance = 1, char status = '5') {
    set_row_text(header.order_no, "ORD1");
    set_row_text(header.warehouse, "W2");
    header.status[0] = status;
    currency.value_decimals = 2;
    currency.stock_qty_decimals = 2;
    std::strcpy(currency.value_format, "%20.2f");
    files.opdet = FileHandle(opdet_file, line_instance);
    order.header = &header;
    order.header_ext = &header_ext;
    order.customer_ext = &customer_ext;
    order.currency = &currency;
    order.files = &files;
    order.totals = &totals;
    order.rate = &rate;
    order.first_row = 1;
    order.last_row = 8;
    order.mode = mode;
    line.toggle = 1;
  }
};

// The stored line of the order (instance 1 of opdet.m).
inline opdet_rec stored_line(const char* order_no, int lineno) {
  opdet_rec line{};
  std::string key = opdet_key(order_no, lineno);
  EXPECT_TRUE(FileRead(opdet_file, 1, "D", 1, key.data(), 0, &line, 0)) << key;
  return line;
}

// The line key the line array keeps for a row (slot 1 to 8).
inline std::string saved_line_key(int slot) {
  char text[17] = {};
  oi_saved_fields(slot, text, 1);
  return text;
}
