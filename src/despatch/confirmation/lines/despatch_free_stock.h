// The free-stock check of a despatch quantity and the end of a run on an
// unreadable stock row.
#pragma once

struct opdet_rec;
struct stock_rec;

// With check set (the run's LIFO/FIFO flag): reads the line's stock row into
// row under its lock (waiting with "stock_locked" while another user holds
// it), rounds the line's despatched quantity to the decimals and refuses with
// "insuff_free_stock" (0) a quantity above the ordered one by more than the
// free stock (held, inspection and reserved quantities left aside). -1 when
// the quantity may go, or without check. The check is made while the line
// is typed, before anything of the order is written: the row is not kept
// locked across the operator's next wait.
int free_stock_check(opdet_rec* line, stock_rec* row, int qty_decimals, int check);

// "stock_error" with the status code, then the end of the run (status 1).
[[noreturn]] void despatch_stock_error_exit();
