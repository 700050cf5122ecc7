// Stock of direct invoice and credit-note lines: the quantity a line moves
// leaves or re-enters stock through the cost queues, and a changed line
// moves only the difference from what it moved before.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// Issues the quantity from the stock row of the key (a sale, or the reversal
// of a credit note); quantity and unit cost are handed back as moved. The
// answer of the period-demand update (-1 updated); 0 when the rounded
// quantity is 0; -2 when the transaction must be started again.
int oi_issue_line_stock(order_ctx* order, line_ctx* line, stock_context* stock, double* quantity, double* cost,
                        const char* stock_key);

// Receives the quantity back into the stock row of the key (a customer
// return, or the reversal of a sale). -1 done; -2 when the transaction must
// be started again. The caller's batch selection is handed through.
int oi_return_line_stock(int* batch_selection, order_ctx* order, line_ctx* line, stock_context* stock,
                         double* quantity, double* cost, int demand_ask, const char* stock_key);

// Receives the quantity back through the queues under the line's batch
// reference (the line key with "STBATCHRET" "YES", else the order number,
// with DA0702 the line key then kept for the stock history), repeating while
// nothing is received: 1 with the quantity received, -2 when the transaction
// must be started again or the operator gave up (the stock row is then
// unlocked). Inside the row's transaction of line entry the "return_to_res"
// question and the "must_ent_bin" list are put off (oi_line_questions.h):
// -2, nothing received, and the row is run again with the answer. With DA0611 a credit note against an invoice takes its stock
// back into the batch, lot, serial number and bin that the credited invoice
// line's stock left from, when that came from one queue record. The
// narrative is the movement's text in the stock history.
int oi_receive_line_stock(order_ctx* order, line_ctx* line, stock_context* stock, const char* letter,
                          const char* movement, const char* narrative, const char* line_key, double* quantity,
                          const char* stock_key);

// Moves the difference between the line and its summary: -1 done; 0 when the
// line is abandoned (neither stored nor removed): a movement asked for the
// transaction to be started again, or the operator gave up a receipt.
int oi_reverse_line_stock(order_ctx* order, line_ctx* line, stock_context* stock);
