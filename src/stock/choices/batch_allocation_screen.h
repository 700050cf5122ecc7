// The operator's choice of the queue records a line is allocated from
// ("allocate_batches") and of the allocation rows it gives back
// ("deallocate_batches"); the allocation screen also picks rows of a batch
// return's work table.
#pragma once

struct stock_rec;
struct stque_rec;

// Receipt flag 0: the reference's allocation from the records chosen, at
// most the quantity; the tables are the run's own. Otherwise the handle is
// the caller's work table of queue-shaped rows, whose chosen rows take the
// chosen quantity as remaining and no allocation rows are written. The
// quantity chosen; F4 on the screen gives AllocateBatches' result (receipt
// mode: 0), F1 0. Getgotkey holds the key that ended the screen.
double SelectBatchesToAllocate(const char* reference, const char* module, stock_rec* stock, const char* text_a,
                               double quantity, const char* required_date, const char* text_b, int receipt_flag,
                               int handle, const char* project);

// Gives back what the operator chooses of the reference's allocation rows,
// at most the quantity; F4 hands over to DeallocateBatches. The quantity
// given back.
double SelectBatchesToDeallocate(const char* reference, const char* module, stock_rec* stock, const char* text_a,
                                 double quantity, const char* required_date, const char* text_b, int decimals);

// The allocation screen in receipt mode over the work table, under the
// stock routines' module and program, without a project.
double SelectBatchesForReceipt(int work_handle, const char* reference, const char* module, stock_rec* stock,
                               const char* text_a, double quantity, const char* required_date, const char* text_b);

// The pallet number of the record's attribute row (20 characters and the
// end), blank when it has none.
void QueuePalletNo(char* destination, const stque_rec* record);
