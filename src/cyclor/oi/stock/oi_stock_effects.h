// The stock figures an order line holds: allocated, back-ordered and
// forward-ordered quantities of its stock row, its batch allocations in the
// cost queues, its queue memo rows, and the period-demand decision.
#pragma once

#include <cstddef>
#include <string>

#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/stock/queues/queue_records.h"

struct order_ctx;
struct line_ctx;

// Applies the line's allocation to its stock row (read here with lock; the
// caller rewrites it): a forward order only its forward quantity; otherwise
// the allocation, cut to the free quantity with back orders allowed under
// cost queues ("reducing_allocated", status "B"), and the back order. 1 done
// or nothing to do; 0 when a stock row could not be read.
int oi_line_stock_update(order_ctx* order, line_ctx* line, stock_context* stock);

// Allocates the line's quantity in the cost queues, first releasing what the
// line held on another row or above its allocation; with manual batch
// selection the operator chooses (F9) whether to allocate now. Inside a row
// the row loop can run again (oi_line_questions.h) that question and the
// screen are put off, as are the automatic allocation's reservation
// questions: false, the work stops; the row run again applies the
// operator's choice (or asks again when stock it chose has gone). True
// otherwise.
bool oi_batch_allocate(opdet_rec* line, stock_context* stock, const char* order_no, int stock_handle,
                       int line_changed, int line_no, double quantity, double previous, const char* old_key,
                       const char* new_key, const char* reference);

// Allocates a new line from free stock by rule "A", "B", "E" or other (with
// DA0546 always as "N"): 1 when (partly) back-ordered, 0 when fully allocated.
int oi_allocate_by_rule(const char* rule, stock_rec* stock, opdet_rec* line, double free, int default_decimals);

// Deletes every queue memo row of the line (opmem.m, by line key) with its
// extension rows.
void oi_queue_memo_delete(const char* line_key);
// Takes the quantity off the line's memo rows, oldest key first.
void oi_queue_memo_consume(const char* line_key, double quantity);
// -1 and the queue row when every memo row of the line with a queue key names
// the same queue record; 0 otherwise (the row zeroed when it is missing).
int oi_line_queue_record(const char* order_no, const char* line_key, stque_rec* queue_row);

// Whether a movement updates period demand: 4 update, 8 not, 0 nothing to do.
int oi_demand_decision(double quantity, int applies, const char* demand_mode, int may_ask, int decided,
                       const stock_context* product);

// Reads the order header again with lock and, when it stands stored, the
// line with its extension columns: an existing line, or (`stored`) a line
// new to the row that the order's commit has stored, so that a change
// another user made to it meanwhile is seen. A header another user holds
// is waited on: outside a transaction with "order_locked" per try; inside
// one for a bounded while, nobody asked, and past the bound the transaction
// is marked failed and "order_locked" told once it ends. A header that
// cannot be read marks the transaction failed (or is logged without one).
void oi_reread_order_line(order_ctx* order, line_ctx* line, bool stored = false);

// A restart of the line's stock work: the transaction aborted (when asked),
// the message told with the stock key before the transaction is begun
// again, the order re-read under lock; -2.
int oi_restart_line(order_ctx* order, line_ctx* line, const char* message, const char* stock_key, bool abort);
// The stock row of the key read again with lock: 1, or -2 when another user
// holds it ("stock_locked" told once the open transaction ends); other
// failures end the run.
int oi_relock_stock(order_ctx* order, stock_context* stock, const char* stock_key);
// The project reservation returned goods go back into: with DA0558 and a
// line project the operator is asked ("return_to_res", F9 yes); else empty.
// Inside the row's transaction of line entry the question is put off
// (oi_line_questions.h): false, nothing chosen, and the receipt stops; the
// row is run again with the answer, which is then taken for the line.
bool oi_return_reservation(const line_ctx* line, char (&reservation)[22]);

// "S" and the line key.
allocation_reference oi_allocation_reference(const char* line_key);
