// Creating a back order: the part of an order that cannot go now split into
// a new order of its own (or, with numbering 0, cancelled).
#pragma once

struct ophead_rec;
struct ophead_xstruct;
struct opheadl_rec;
struct order_ctx;

// Whether both orders' discounts are worked out again after an order-entry
// split (stored discounts, DA0514): "OPCALSPLIT" "YES", or "MANUAL" and the
// operator takes F9 at "recalculate_discount". Asked before a transaction:
// create_back_order asks it before its own, and a caller whose transaction
// is open asks it first and hands the answer in the order context
// (`split_recalculation`).
bool recalculate_after_split(bool operator_present);

// The source header (in and out) is rewritten as held, read again with lock
// and, when numbering is not 0, given a back order numbered by part suffix or
// from its series; the lines divide as the kind says (0 release, 1 order
// entry, 2 and 3 despatch confirmation, 4 despatch group); the order
// discount is shared by value. Afterwards the header holds the source read
// again with lock, its latest back-order number, its discount and the status
// it keeps, for the caller to rewrite. back_order_value receives the value
// moved, number (11 bytes, when given) the back-order number or "" with
// numbering 0. -1 when done; 0 when stopped (no number left, a number too
// long: the source header's rewrite stands) or refused.
// The back order is one document: the source header, its lines, the back
// order's header and lines, its number, the moved allocations, discounts
// and side rows are written in one transaction (the caller's when one is
// open). A row another user holds is waited for (an operator is told; a run
// without one, the order context's no-operator mode, waits up to its
// bound); a row that cannot be read or written, or a wait that gives up,
// refuses it: nothing of it is kept (the caller's transaction is marked
// failed) and "back_order_refused" tells the order and the reason. The
// release (kind 0) logs the back order's number itself, once committed.
// Split mode (an order that goes out in parts; oporigx and opsect its open
// cross-reference and section handles): the lines with an allocation go to
// a new part order awaiting despatch, a line allocated in part staying in
// the source on back order with the rest; the cross references and
// sections follow. Kind 4 in split mode takes the lines named by the
// despatch group's work file (work_text: its name in the work directory,
// in; the part order's number, out); kind 1 the lines whose section is
// fully allocated. 0 with "no_ood_lines" and work_text emptied when no line
// may go.
int create_back_order(ophead_rec* header, int ophead, int opdet, int decimals, int kind, double* back_order_value,
                      int despatched, opheadl_rec* legal_paper, int hold, int messages, char* number,
                      int numbering, order_ctx* order, ophead_xstruct* header_ext, int split_mode, int oporigx,
                      int opsect, char* work_text);
