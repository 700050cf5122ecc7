// Discount rules of opdscnt.m applied to a whole order: the order-level
// discount proposed from the net value, and the repricing of lines by the
// summed quantity of their discount group.
#pragma once

#include "src/cyclor/oi/order_context.h"
#include "src/pricing/prices/price_tables.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

// The rate of the last break point not above the figure: the scan stops at
// a break point and rate both zero, at a break point above the figure, or
// after the seventh; 0 when it stops at the first.
double discount_band_rate(const discount_matrix_rec& rule, double figure);

// Reads the rule of the key into *rule: 1 found, 0 not (none either without
// the table: a negative handle); -1 when the read failed (the open
// transaction marked failed, or the run's log told).
int discount_rule_read(int discount_handle, const char* key, discount_matrix_rec* rule);

// Looks up the group rule of a discount code, group and band, trying
// (code, group, band), (code, group, -), (code, -, band), (code, -, -),
// (-, group, band), (-, group, -), (-, -, band): 1 with the first found;
// -1 when a read failed.
int discount_group_rule(int discount_handle, const char* discount_code, const char* group, const char* band,
                        discount_matrix_rec* rule);

// Proposes the order discount of the header's discount code for the net
// value, lets the operator change it (field "order_discount" of "main",
// F9 accepts) and stores it negated in the header, moving the totals'
// net and gross values. With ask set, the operator first confirms the
// rule's use; refusing changes nothing. A rule that cannot be read is
// reported ("system_error") and changes nothing either.
void oi_order_discount(order_totals* totals, ophead_rec* header, int discount_handle, int ask,
                       int value_decimals, const char* form_format, const char* print_format);

// Asks the operator to confirm the repricing by discount group with F9
// ("f1_f9pcd"): 1 confirmed, 0 not. Asked before the transaction that
// reprices, which waits for no key.
int oi_reprice_confirm();

// Sums the ordered quantities of the order's lines per discount group, finds
// each group's rate under its type "4" rule and reprices every line of such
// a group (lines marked "M"); lines repriced before whose group lost its
// rule go back to list price. The totals follow each line; "order_value",
// "order_value_g" and "order_cost" of "main" show the result. A line or rule
// that cannot be read, or a change that fails, fails the open transaction and
// ends the repricing. False when some group found no room among the 40 of
// the table (its lines keep their prices): the caller tells
// "too_many_discount_groups" once the transaction is over.
bool oi_reprice_order(order_totals* totals, ophead_rec* header, int discount_handle, int line_handle,
                      int value_decimals, int tax_decimals, const char* print_format,
                      opheadl_rec* tax_details);
