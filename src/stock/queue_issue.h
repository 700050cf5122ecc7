// Issue of stock through the cost queues: a quantity of one product in one
// warehouse leaves stock, taken from the queue records in issue order (the
// line's own allocations first), with memo rows and the stock row brought up
// to date.
#pragma once

struct stock_rec;

// Letters: V sale, R reversal of a credit note, S sales-order despatch (its
// allocations "S" + reference are used first). The quantity issued (0 when
// refused or abandoned); the movement's value in the movement costs of
// stock_settings. In transaction mode a stock row that cannot be read again
// sets *abort_flag, aborts the transaction and gives 0.
double QueueIssue(const char* letter, const char* module, int stock_handle, stock_rec* stock, double quantity,
                  const char* date, const char* account, const char* reference, const char* history_type,
                  const char* narrative, const char* memo_text, const char* batch_text, const char* time_text,
                  int* abort_flag, const char* project);

// Carries an issue of q (given negated) into the stock row: quantity in
// stock, movement figures by letter, allocation for S, last movement date;
// the row is read again with lock and rewritten. 0, or -1 when it could not
// be read again (the abort flag is then set).
int UpdateStockAfterIssue(const char* letter, int stock_handle, stock_rec* stock, const char* date,
                          double negated_quantity, const char* module, int* abort_flag);
