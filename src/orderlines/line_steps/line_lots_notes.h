// F13 of the line array: the lots and the notes of a line, and the lots of
// the order checked before line entry is left.
#pragma once

struct order_ctx;
struct line_ctx;

// True when F13 offers lots or notes (DA0720 or DA0740) rather than moving
// to the top.
bool lots_and_notes_on();

// A pop-up offers "f4_Lot" (DA0740, pick confirmation or invoice, a stock
// or bundle line that is no bundle component) and "f13_Notes" (DA0720, a
// stored line). F4 enters the line's lots for its allocated (pick
// confirmation) or despatched quantity; F13 edits the line's notes (text
// kind 7); F1 leaves. Nothing offered: nothing happens.
void line_lots_and_notes(order_ctx* order, line_ctx* line);

// With DA0740 in pick confirmation or the invoice program: true when the
// lots of the order's lines make up their quantities (or the operator
// accepts lines without lots); else, and elsewhere, true.
bool order_lots_complete(const order_ctx* order);
