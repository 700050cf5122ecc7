// Batch returns: goods that come back (customer returns and reversed sales
// of order processing, components returned from works orders) go back into
// the queue records they were issued from, found through the memo
// rows, so that they keep their batch, cost and dates.
#pragma once

struct stock_rec;
struct stque_rec;

// Whether the receipt returns into batches first: "STBATCHRET" "YES", cost
// queues, a batch-traced product, and K, or R or V from module "op".
bool BatchReturnApplies(char letter, const char* module, const stock_rec* stock);

// The batch return of a receipt: for R first against the issues of reversed
// sales (V) of the line, then, for what is left, against the letter's own.
// The quantity returned into existing records.
double BatchReturnOfReceipt(const char* letter, const char* module, const char* narrative, const char* time_text,
                            const char* date, const char* history_type, const stque_rec* record, stock_rec* stock,
                            int stock_handle, const char* return_reference, const char* source, double quantity,
                            int decimals, int* abort_flag, void* stock_extension);

// One pass: the candidates of the memo table ("bmmem.m" for K, else
// "opmem.m") in a work table, chosen automatically in key order, and the
// quantity returned into them. The quantity returned; 0 with *abort_flag set
// when the candidates could not be collected.
double BatchReturn(const char* letter, const char* module, const char* narrative, const char* time_text,
                   const char* date, const char* history_type, const stque_rec* record, stock_rec* stock,
                   int stock_handle, const char* return_reference, const char* source, double quantity, int decimals,
                   int* abort_flag, void* stock_extension);

// The queue records the memo rows of the 14-character reference were issued
// from, one work row each (qty_free the quantity issued, qty_remaining 0);
// the total issued and whether a row is marked "Z" (its return needs the
// operator). The count of work rows added; -1 when a memo row, queue record
// or work row could not be read or written (the open transaction is then
// marked failed): a candidate is never passed over for a failed read.
int CollectReturnBatches(int work_handle, int memo_file, const char* reference, double* total, bool* marked,
                         int decimals);
// The same for every line of the order that moved the stock item; -1 also
// when an order line could not be read.
int CollectOrderReturnBatches(int work_handle, const char* order_no, const stock_rec* stock, int memo_file,
                              double* total, bool* marked, int decimals);

// Returns up to the quantity into the work table's records in key order
// (automatic: what each issue took; else what the operator chose), each with
// its history row and memo rows reduced; the stock row is then brought up to
// date with the total. The total returned; 0 when a row could not be changed
// (the open transaction is then marked failed and *abort_flag set). The
// memo rows are those of memo_reference (for R the order the goods were sold
// on, whose lines gave the candidates); null: the return reference.
double ReturnIntoBatches(int work_handle, int memo_file, const char* letter, const char* module, stock_rec* stock,
                         int stock_handle, const char* narrative, const char* time_text, const char* date,
                         const char* history_type, const char* return_reference, int decimals, bool automatic,
                         double quantity, int* abort_flag, void* stock_extension,
                         const char* memo_reference = nullptr);

// Takes the quantity off the memo rows of the reference (for R every row of
// the order, the first 10 characters) that the work row's queue record gave.
// False when a memo row could not be read or rewritten.
bool ReduceMemoRows(int memo_file, const char* letter, const stque_rec* work_row, const char* reference,
                    double quantity, int decimals);
