// Stock movements through the cost queues, automatic forms: allocating a
// quantity of the queue records to a demand line, issuing a quantity from
// them, and receiving a quantity as a new queue record. Each updates the
// stock row it is given, writes the stock history and checks the queue
// against the stock row afterwards. Records are taken in queue order (FIFO)
// or in reverse (LIFO) by the "STLIFOFIFO" method.
#pragma once

#include "src/stock/stock_table.h"

// Allocates the quantity to the line (reference "%c%-14.14s" of the type
// letter and the line key): free quantity of the queue records drops and
// allocation rows record what came from where; the stock row is the
// caller's. The quantity allocated; 0 for a quantity of 0.
double QueueAllocate(const char* type, const char* module, stock_rec* stock, const char* text_a, double quantity,
                     const char* required_date, const char* line_key, const char* text_b, const char* project);

// The automatic allocation: up to the quantity from the free quantity of
// the product's queue records, in queue order. Handles of -1 open stque.m
// and stalloc.m in the stock directory for the call.
double AllocateBatches(const char* reference, const char* module, stock_rec* stock, const char* text_a,
                       double quantity, const char* required_date, const char* text_b, int queue_handle,
                       int allocation_handle, char* project);

// Issues up to the quantity: for letters "S" and "W" the line's own
// allocation (reference letter and reference) first, then free quantity.
// The four movement costs of the stock settings receive the cost issued;
// the stock row loses the quantity and is rewritten through the handle.
// The quantity issued.
double QueueIssue(const char* letter, const char* module, int stock_handle, stock_rec* stock, double quantity,
                  const char* date, const char* account, const char* reference, const char* history_type,
                  const char* narrative, const char* memo_text, char* batch_text, const char* transaction_time,
                  int* abort_flag, const char* project);

// Receives the quantity as a new queue record at the cost in the movement
// costs of the stock settings (totals for the quantity); the stock row gains
// the quantity and is rewritten through the handle. The quantity received.
double QueueReceipt(const char* letter, const char* module, int stock_handle, stock_rec* stock, double quantity,
                    const char* date, const char* source, const char* reference, const char* history_type,
                    const char* narrative, char* bin, char* lot_no, char* expiry_date, char* inspected,
                    char* inspector, char* inspection_date, const char* po_line_key, void* po_line,
                    void* stock_extension, char* certificate, const char* best_before, const char* sell_by,
                    const char* serial_no, const char* receipt_time, int* abort_flag, const char* project,
                    const char* transfer_batch);
