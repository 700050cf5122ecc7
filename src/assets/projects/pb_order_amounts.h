// The amounts that orders add to the project-BOM links they are tied to
// (pborder.m), and the posting references that name the works-order links
// of project stock transactions and purchase-invoice lines (pbpost.m).
#pragma once

struct podet_rec;
struct stprtr_rec;
struct pbldet_rec;

// The operations of pb_order_amount.
namespace pb_order_op {
constexpr int add_ordered = 0;       // ordered quantity += amount
constexpr int remove_link = 1;       // the order link deleted, its quantity taken off
constexpr int remaining = 2;         // amount out = planned - ordered quantity
constexpr int add_actual_value = 3;
constexpr int add_actual_quantity = 4;
constexpr int detail_key = 5;        // reference out = the detail's key (link id, version)
constexpr int add_committed = 9;     // committed order amount += amount
}  // namespace pb_order_op

// Finds the order link of the type ("P", "W", "R") and reference (order 10
// and line number 4; a blank line number reads as 0) and applies the
// operation to its link detail. -1 when the link and its detail were found,
// else 0 and nothing changed. A detail that cannot be written, or a link
// that cannot be deleted, marks the open transaction failed. reference
// holds 13 bytes for operation 5.
int pb_order_amount(const char* type, char* reference, double* amount, int operation);
// The committed order amount of a purchase order line's link.
int pb_commit_order_amount(const char* reference, double amount);
int pb_order_remaining(const char* type, const char* reference, double* amount);
// The line's quantity and value (quantity x base price) onto its "P" link;
// -1 when the quantity was added.
int pb_order_line_add(const podet_rec* line);

// The posting reference of a project stock transaction: its key with the
// links of the works order (line for type "F", header for "F" and "Z").
// Nothing without a project, an expense code (not a revenue code) or a
// project-BOM version. Always 0; an expense/revenue code that cannot be
// read, or a reference that cannot be written, marks the open transaction
// failed.
int pb_post_reference(const stprtr_rec* row, const char* works_order_reference);
// The reference of a purchase-invoice line (its project at byte 152,
// expense code at 174, order line at 204, amount at 220):
// "PI%-4.4s%-18.18s/%03d%04d", the line's "P" link and amount. -1 when
// written, else 0.
int pb_post_invoice_reference(const char* code, const char* reference, int number3, int number4,
                              const void* line);
// The grouped reference of the posting reference row keyed by key:
// "%-10.10s/%03d%04d" of (reference, (n - 1) / group, n) when n passes the
// group size (10 on SQL storage, else 30), else "%-10.10s%4.4s%04d".
void pb_post_reference_group(const char* key, const char* reference, int* number);
// The first requisition link of the reference becomes the purchase order
// line's link ("P", order 10 and line "%4d"). A link another user holds is
// waited for ("pb_order_locked" at a terminal, up to the run's lock-wait
// bound when nobody can answer; then the link is left unchanged).
void pb_order_requisition_to_po(const char* requisition_reference, const char* order_reference);
// The link id (10 bytes out) of the project's first current order node
// ('4') from the key-3 value; -1 found, else 0 with pb_error::not_found, or
// pb_error::read_failed when the details could not be read.
int pb_order_node_find(const char* project, const char* key3_start, char* link_id);
