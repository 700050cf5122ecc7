// A line the entry by line accepted, kept until the entry ends: nothing of
// an order is written while its operator is still typing, so that its lines
// are despatched together in one document afterwards.
#pragma once

#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"

struct despatch_entry {
  opdet_rec line{};            // as the operator left it: despatched quantities, package and labels
  opdet_rec shown{};           // settled at what was typed, as the form shows it meanwhile
  opdet_xstruct shown_ext{};   // the extension the form's row and totals take
  int auto_issue = 0;          // the answer to the issue question (cost queues)
  double despatched_before = 0;  // the line's despatched quantity when it was asked
  int qty_decimals = 0;        // of its stock-unit quantities
  int unit_decimals = 0;       // of its order-unit quantities
};
