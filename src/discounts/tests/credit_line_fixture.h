// For tests of credit lines: credit note CN1, line 1, as line entry stored
// it: 2 of A in warehouse 01, list 50 less 10 % at 45.
#pragma once

#include <cstdio>
#include <cstring>

#include "src/cyclor/rows/order_line.h"

inline opdet_rec credited_line() {
  opdet_rec line = opdet_new();
  opdet_set_key(line, "CN1", 1);
  line.line_type[0] = 'P';
  std::memcpy(line.warehouse, "01", 2);
  std::snprintf(line.product, sizeof line.product, "%-20.20s", "A");
  line.qty_ordered = line.unit_qty_ordered = 2;
  line.list_price = line.unit_list_price = 50;
  line.net_price = line.unit_net_price = 45;
  line.discount = line.unit_discount = -10;
  line.value = 90;
  line.conv_factor = 1;
  line.conv_operator[0] = '*';
  return line;
}
