// The free-of-charge lines that "FOC" discounts generate in an order: made
// from the stored discount rows of a line (or of the order) and deleted
// again, with their stock effect and their line-history rows.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;
struct cgrepos_rec;

// Creates a line for each active "FOC" discount stored for the entity
// ("DISC"/"OPORD" repository rows, key order), recorded in the line history
// against the entity key, or with order_level 1 against the order. The free
// product's warehouse is the row's, else the default warehouse; unless batch
// or "OPSAMEWH" "SAME", the operator names it (manual_wh_entry), again while
// it has no stock row. A product left without a stock row is logged
// "free_qty_not_created" (and shown unless batch). *created becomes -1 when
// a line was created for a line entity. Each new line takes the number after
// the order's last line; a line counter given becomes that number. With a
// line context its array row moves on (back to the first row after the
// last) and the row's saved key is the new line's. The number of lines
// created.
int free_qty_lines_create(order_ctx* order, const char* entity_key, const char* default_warehouse, int* created,
                          int batch, int* line_counter, line_ctx* line, int order_level);

// Builds, allocates (or on an invoice issues) and writes one generated line
// from the repository row; the new line's key goes to new_key (15 bytes).
// 1 written; 0 when the stock row could not be read or the write failed.
int free_qty_line_make(order_ctx* order, int* line_counter, const char* stock_key, char* new_key,
                       const cgrepos_rec& discount);

// Fills the line context of a generated line: key, product, unit and
// quantities from the discount, nothing to pay, and the allocation the
// order and the free stock allow (status "B" for what cannot be allocated).
void free_qty_line_fill(order_ctx* order, line_ctx* line, stock_context* stock, const cgrepos_rec& discount);

// -1 when the stock row of the 22-character key exists; otherwise
// "stock_missing" with the key (a pop-up, or in batch a system-log line)
// and 0.
int stock_exists(const char* stock_key, int batch);

// Reads the stock row of the key under lock, showing "stock_locked" and
// retrying while another user holds it: 1 read, 0 missing.
int stock_read_locked(order_ctx* order, stock_context* stock, const char* stock_key);

// Erases every generated line recorded against the entity key (with
// order_level 1 against the order) and its history row; a generated line
// that is missing is skipped. A back-order line, a line with allocated or
// despatched quantities, or any line of a forward order first has its stock
// effect reversed: taken off the stock row with document flag 0x0002 (sales
// order), else issued again (0x0008, credit note) or received back. Each
// back-order line erased decrements *back_orders when given. The number of
// generated lines erased, or -1 when a generated line or its stock row
// could not be read under lock or a row not erased (nothing more is erased
// then). A line no longer there is passed over, its history row kept.
int free_qty_lines_delete(const char* entity_key, int order_level, int document_flags, int* back_orders,
                          order_ctx* order);
