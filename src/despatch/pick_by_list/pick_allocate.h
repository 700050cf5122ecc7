// An order line's allocation set to what was picked (in queue order), and
// the release of what was not picked to back order.
#pragma once

struct ascii_import_ctx;
struct opdet_rec;
struct stock_rec;

// A refusal of the allocation routines: with a context it is a run-log
// entry of level 0 for the line, else the message, told once the order's
// transaction has ended.
void pick_refusal(ascii_import_ctx* ctx, const opdet_rec& line, const char* message_key, const char* text1,
                  const char* text2);

// Allocates the line to the quantity in queue order: the line's allocation
// rows are added up ("bad_batch": a row of another stock item makes the sum
// 0), what they lack is allocated from the product's queue ("cant_allocate"
// when still short), and pick_allocation_set moves the line and the stock
// row. The stock row is left locked for the caller. 1 when done, 0 refused.
int pick_allocate_fifo(ascii_import_ctx* ctx, opdet_rec& line, stock_rec& stock, double quantity);

// The line's allocated quantity (in stock units, and by its factor in its
// unit) becomes the quantity with status " "; the stock row's allocated
// quantity moves by the change, against its back-ordered quantity. The
// change.
double pick_allocation_set(opdet_rec& line, stock_rec& stock, double quantity);

// Sets the line's allocation to the quantity text (the whole text a number
// at the line's quantity decimals, else "pick_qty_not_number") under the
// order header's lock, in queue order or, for a traced
// line with traced set, from the serials and batches of the context; clears
// the line's back-order pick quantities with DA0609; the stock table stays
// locked with keep_stock_lock. Rows another user holds are waited for within
// the run's bound. 1 when allocated, 0 refused (told).
int pick_allocate_line(ascii_import_ctx* ctx, const char* line_key, const char* quantity_text, bool traced,
                       bool keep_stock_lock);

// Releases to back order the allocation of a product line marked not
// picked, less what it keeps (pick_kept_quantity): the release comes off the
// queue, the line's allocation and the stock row's allocated quantity, and
// goes to the stock row's back-ordered quantity; the line becomes "B". The
// order header is held meanwhile. 1 when done or nothing was to go, 0 refused
// (told).
int pick_release_unpicked(const char* line_key, double picked);

// What a line marked not picked keeps of its allocation: nothing when the
// allocation exceeds the picked quantity, else allocation less picked, held
// within 0 .. allocation so that no more than the allocation is released.
double pick_kept_quantity(double allocated, double picked);
