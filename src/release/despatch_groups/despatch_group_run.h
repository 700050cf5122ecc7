// The despatch-group run: the order lines a group's entries cover, back-order
// creation for each order of the group with those lines, despatch
// confirmation of the orders the group produced, and deleting a group. Each
// order's split commits as one transaction of its own (inside the caller's,
// when the caller holds one).
#pragma once

#include <string>

// The work file of covered lines: 16-byte rows, key 0/14 the line key.
inline constexpr int covered_line_row = 16;
inline constexpr int covered_line_key = 14;

// The group's covered lines collected into a work file "op%05.5dg.t" in the
// work directory, then back-order creation for every order of the group
// (despatch_orders_backorder, with the order-line handle given); the work
// file is dropped on every way out. group_status (2 bytes) receives the
// run's group status. -1 when the group had at least one order; else 0
// (also when the work file cannot be made, after "work_file_error", and
// when the group's lines could not be collected, after
// "group_not_collected": no order is split then).
int despatch_group_backorders(const char* despatch_no, int opdespd_handle, int opdespo_handle, int opdet_handle,
                              char* group_status);

// Fills the work file (open handle) with the lines the group's entries
// cover, and writes the group's order rows; rows already there stay. What
// could not be read or written first (then no order of the group is to be
// split), or empty.
std::string despatch_group_collect(int opdespd_handle, const char* despatch_no, int work_handle,
                                   int opdespo_handle);
// Adds to the work file the component lines that follow the bundle line (a
// failed read is the collection's failure, told by despatch_group_collect).
void bundle_components_collect(int opdet_handle, int work_handle, const char* bundle_line_key);
// The number of order rows of the group.
int despatch_orders_count(const char* despatch_no, int opdespo_handle);
// Back-order creation (kind 4, split mode) for each order row of the group
// with the work file name: the covered lines of the order that are
// allocated go to a new part order, whose number goes into the row. A
// creation that stops, or whose transaction cannot commit, leaves the order
// as it was and erases the row. group_status (2 bytes): "A" when an order
// stays at status 5 or lower, else "P".
void despatch_orders_backorder(const char* despatch_no, int opdespo_handle, int opdet_handle,
                               const std::string& work_file_name, char* group_status);
// An order row (number, order, order) for each entry whose order is a part of
// a split order.
void despatch_split_orders_record(int opdespd_handle, const char* despatch_no, int opdespo_handle);

// Despatch confirmation (whole order, mode "N") of each order the group
// produced; the kept variant only of those marked "T" with status "D".
void despatch_group_confirm(const char* despatch_no, int opdespo_handle);
void despatch_group_confirm_kept(const char* despatch_no, int opdespo_handle);
// Erases the group's entries and the order rows of their orders.
void despatch_group_delete(int opdespd_handle, int opdespo_handle, const char* despatch_no);
