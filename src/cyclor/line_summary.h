// The summary of an order line as it was before the current change: the
// stock routines move only the difference between a line and its summary,
// and line entry takes the line's old share off the order totals with it.
#pragma once

#include <cstddef>

#pragma pack(push, 1)
struct line_summary {
  double qty_ordered;
  double qty_moved;          // order mode: allocated; otherwise despatched
  double cost;
  double value;
  double vat_amount;
  double svat_amount;
  double list_price;
  double net_price;
  double weight;
  double conv_factor;
  double unit_qty_ordered;
  double unit_qty_moved;     // order mode: allocated; otherwise despatched
  double unit_list_price;
  double unit_net_price;
  double unit_cost;
  double search_list_price;
  double search_net_price;
  char qty_dec;
  char conv_operator;
  char unit[7];
  char line_type[2];
  char line_status[2];
  char stock_key[23];        // warehouse and product
  char queue_ref[12];        // outside order mode: the line's queue reference
  char pick_flag[2];         // back-order pick flag of the line extension
  char bundle_link[6];
  double lp_difference;      // legal-paper amounts 91 less 99
  double lp_india;
  double bo_pick_qty[2];
  char crsd[10];             // requested ship date
  char ext_text[2];
  unsigned char order_type_row[145];
  unsigned char reserved[30];
};
#pragma pack(pop)
static_assert(sizeof(line_summary) == 411);
static_assert(offsetof(line_summary, qty_dec) == 136);
static_assert(offsetof(line_summary, lp_difference) == 192);
static_assert(offsetof(line_summary, order_type_row) == 236);
