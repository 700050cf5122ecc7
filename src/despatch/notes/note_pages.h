// The pages of a despatch or ship note: the page head with the order's
// header texts, the page tail with the document totals, and the page-break
// rule every print of the document follows.
#pragma once

#include <functional>

struct note_run;

// Starts a page: counts it (the order's page count restarts on a new
// order), reads the invoice and statement customers of the addresses,
// declares the header fields and prints "header_1", "header_2", then
// "header_3" on an order's first page or "header_4" on later ones, then
// "header_5". The first page of an order with feature DA0720 then prints
// the order's header texts for despatch documents.
void print_head(note_run& run);

// Ends a page: the header fields and the document totals, with "tail_end"
// on the note's last page and "tail_continue" on the others.
void print_tail(note_run& run);

// Declares a block's fields and prints the block; when it does not fit,
// the note is marked continued, the tail and a new head are printed, and
// the fields are declared and the block printed again. The print status.
int print_paged(note_run& run, const char* block, const std::function<void()>& declare);
// The same for a block whose fields are bound elsewhere: bind binds them
// and gives their count.
int print_paged_bound(note_run& run, const char* block, const std::function<int()>& bind);
