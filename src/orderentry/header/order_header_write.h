// Storing an order's header once its details are accepted, and the reads
// and rewrites of the header with its extension tables that the later
// stages share.
#pragma once

#include "src/orderentry/cycle/order_cycle.h"

// A new order is written new (refused with "order_just_used" when another
// user has taken the number meanwhile), an amendment rewritten; the
// legal-paper row and the audit follow, and for an amendment the lines
// that take a changed partial-release flag and, when its customer changed,
// the value counted moved from the previous customer's order balance to
// the new one's: all in one transaction. A failed write shows the system
// error and ends the run. False when the number was taken or the
// transaction was refused (reported, nothing stored).
bool write_order_header(order_cycle* cycle);

// Inside the transaction that stores the header: an order whose flag became
// "N" for want of back-to-back orders has it "N" again and its purchase
// cross references and back-to-back links erased. False when one could not
// be read or erased (the status code says why).
bool dropped_purchase_links_erased(order_cycle* cycle);

// Rewrites the locked header (made the handle's current row again) with its
// extension tables, its legal-paper row and the audit amendment, and the
// dropped purchase links above; the write's status.
int rewrite_order_header(order_cycle* cycle);

// Reads the order's header by its number with lock (waiting with
// "order_locked" while another user holds it), with its extension tables
// and legal-paper row, and keeps the audit before-image; the read's status.
int lock_order_header(order_cycle* cycle);

// Selects the header's extension tables for the next read or write.
void select_header_extensions();
