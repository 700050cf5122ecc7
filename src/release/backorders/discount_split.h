// The stored discounts of an order (charge-engine rows of class "DISC")
// divided between the order and its back order: line discounts by value or
// by quantity, free-of-charge lines moved with the line that earned them,
// and order discounts in proportion to the value moved.
#pragma once

#include <optional>
#include <string>

struct back_order_pass;
struct cgrepos_rec;
struct opdet_rec;

// What one line's split works with.
struct line_discount_split {
  const opdet_rec* back_line = nullptr;  // written to the back order
  const char* source_key = nullptr;      // the source line's 14-character key
  double quantity_before = 0;            // the source line's ordered quantity before the split
  double discount_base = 0;              // 0: divide by quantity, else by value over this base
  double source_value_base = 0;          // the source line's list price x what it keeps
  int decimals = 2;
  const back_order_pass* pass = nullptr;  // the pass the free-of-charge lines move in
};

// Divides the source line's discount rows with the back-order line: "FOC"
// rows move with their free-of-charge lines, percentage rows by value, the
// others by quantity (the quantity that stays shared out over the rows of
// each discount reference in key order). Without a discount base the
// rounding left over goes to the last row of each line.
void split_line_discounts(const line_discount_split& split);

// Divides one row by value: with a base (or no quantity to go by) the
// back-order line's value over the base, else the quantity that stays over
// the quantity before. running_total collects the fourth amounts the
// source keeps; with write set the source row is rewritten.
void split_by_value(cgrepos_rec* row, const line_discount_split& split, double* running_total, bool write);

// Moves a free-of-charge row and the line it generated to the back order:
// the line leaves the source order (its batch allocations given back in a
// despatch, a fully-back-ordered comment in its place where the pass writes
// them) and is written under the new order number, back-ordered with
// nothing allocated, with its extensions, legal-paper and EC rows and its
// history row; with back-ordering and stock its stock row moves what it
// held from allocated to back order (at despatch what was not despatched).
// order_level: the row belongs to the order (its lines are
// recorded against the order number and "~~~~"). The number of lines moved
// (0 or 1).
int move_foc_line(const back_order_pass& pass, const cgrepos_rec& row, const char* source_key, const char* new_key,
                  bool order_level);

// Divides the source order's order-level rows in the proportion moved /
// source value; with the pass's numbering the back order gets rows of its
// part and the free-of-charge lines (without a back order they stay). The
// back order's share of the discount value, as a negative amount.
double split_order_discounts(const back_order_pass& pass, double source_value, double moved_value);

// Divides one order-level row by the share rows of its scheme in the source
// order (opheadsc.m, scheme and order): the row keeps what has not moved of
// its four amounts (and of an "AMT" amount text) and is rewritten; shares
// that moved are cleared, the others deleted. With numbering the moved part
// is written as a row of the back entity under its next sequence. The moved
// part of the discount value; none, and the row unchanged, when the order
// has no share rows of the scheme.
std::optional<double> back_order_discount_split(const std::string& scheme, cgrepos_rec* row, int numbering,
                                                const std::string& source_entity, const std::string& back_entity);
