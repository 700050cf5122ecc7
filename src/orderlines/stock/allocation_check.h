// The allocation check of the allocation step: the quantity typed against
// the free stock of the line's stock row, with the operator's choice to
// allocate what is free.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_rec;

// 0 when system key "OPSTALLOC" is "END" (the check runs at entry), 1
// otherwise ("LOCK" or anything else).
int stock_lock_at_entry();

// Reads the stock row of the key the buffer holds, with lock, and compares
// the quantity typed with its free stock. When more is asked than is free,
// F9 allocates the free quantity (whole units) and back-orders the line;
// anything else, a missing row or a held row given up, answers 0. -1 go on.
// With kept, an answer kept there for the same quantity typed and the same
// free stock is taken without asking; an answer asked is kept there.
struct short_allocation_answer {
  bool asked = false;
  double typed = 0;
  double free = 0;
  int pressed = 0;
};
int alloc_quantity_check(order_ctx* order, line_ctx* line, stock_rec* stock, short_allocation_answer* kept = nullptr);
