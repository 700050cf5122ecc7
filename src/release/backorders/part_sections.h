// A whole section taken out of an order part: the allocations of its lines
// freed on their stock rows, and every part line of the section returned to
// its original order's section.
#pragma once

struct ophead_rec;
struct order_ctx;
struct line_ctx;
struct stock_context;

// Takes the line's allocation off the stock row of a product line (locked;
// a row that cannot be locked ends the run through stock_error_exit with
// -2) and clears it on the line; a back-ordered line's freed quantity goes
// to the row's back order, so the row counts the whole line as waiting.
// Then, as line entry would, the free-stock check (sales orders), the
// allocation step and the store of the line run again on the line context.
void bodg_line_reallocate(order_ctx* order, line_ctx* line, stock_context* stock);

// For each line of the section (original order and section,
// "%-10.10s%-10.10s"): product lines with an allocation go through
// bodg_line_reallocate. The line context ends holding the last line read.
void section_lines_deallocate(order_ctx* order, line_ctx* line, const char* section_key);

// Removes the whole section of the context's line from the part: its
// allocations freed, then each part line of the section returned to the
// original order's section with nothing allocated. The context then holds
// the line again (or, when it went, the line its rest went to) with its
// summary refreshed. A line without its original-order link ends the run
// with "oo_gone". One transaction unless the caller has one open: a row
// that cannot be read or written, or a wait for a held row that gives up,
// keeps nothing of the removal and is told ("part_return_failed").
void part_section_remove(order_ctx* order, line_ctx* line, ophead_rec* header, char* bundle_ref);
