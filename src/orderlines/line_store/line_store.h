// Storing an order line at the end of line entry: the line row written,
// rewritten or deleted with its extension, legal-paper and EC rows.
#pragma once

#include "src/orderlines/line_store/line_step_results.h"

struct order_ctx;
struct opdet_rec;
struct line_ctx;
struct stock_context;

// Deletes the order line of the key (read with lock on the handle) with its
// extension rows; the row as it was into *stored when given. -1 deleted, 0
// not.
int line_row_delete(int handle, const char* key, opdet_rec* stored = nullptr);

// The line is to go: type "D" in sales order entry, the delete mark (-1)
// elsewhere; only an existing line can be deleted.
bool line_to_be_deleted(const order_ctx* order, const line_ctx* line);

// A new bundle line, or a stored bundle header: its store begins the row's
// transaction itself, once the operator has reviewed the components and
// their short fall (bundle_explode, bundle_allocate), so that the store
// steps do not begin it before.
bool line_store_begins_itself(const order_ctx* order, const line_ctx* line);

// Writes a new line under the next line number (the counter moves on),
// rewrites an existing one, or deletes an existing line that is to go (type
// "D" in sales order entry, the delete mark elsewhere) with its memo rows.
// The line key becomes the row's saved key. -1 stored, 0 failed.
int line_store(order_ctx* order, line_ctx* line, stock_context* stock);

// Last step of invoice and credit-note entry: unless the ordered quantity is
// kept apart, it becomes the despatched one; then the line is stored.
int linestep_store(order_ctx* order, line_ctx* line, stock_context* stock);

// Last step of order entry: a service line's negative cost is a percentage
// below its price; the line is stored and the stock table unlocked.
int linestep_store_line(order_ctx* order, line_ctx* line, stock_context* stock);

// The last line-entry step of the program running: linestep_store_line in
// sales order entry, linestep_store in the others.
int linestep_store_last(order_ctx* order, line_ctx* line, stock_context* stock);
