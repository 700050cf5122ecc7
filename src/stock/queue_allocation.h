// Allocation of cost-queue stock to demand lines: the free quantity of queue
// records is earmarked for a line (a row of stalloc.m per queue record and
// line) and given back again.
#pragma once

struct stock_rec;

// Allocates (positive quantity) or gives back (negative) for the line named
// by the type letter and line key ("%c%-14.14s"). The quantity done, as a
// positive figure; 0 when nothing was done. Batches are taken automatically
// in queue order.
double QueueAllocate(const char* type, const char* module, stock_rec* stock, const char* text_a, double quantity,
                     const char* required_date, const char* line_key, const char* text_b, const char* project);

// Takes free quantity of the product's queue records, in queue order, for the
// reference; the quantity allocated. Handles of -1 open the tables.
double AllocateBatches(const char* reference, const char* module, stock_rec* stock, const char* text_a,
                       double quantity, const char* required_date, const char* text_b, int queue_handle,
                       int alloc_handle, char* project);

// Gives back up to the quantity of the reference's allocations, newest row
// first; the smaller of the quantity and what the reference held.
double DeallocateBatches(const char* reference, const char* module, stock_rec* stock, const char* text_a,
                         double quantity, const char* required_date, const char* text_b, int queue_handle,
                         int alloc_handle);

// The sum of the reference's allocation rows (15 characters); 0 when none.
double OrderLineAllocatedQty(const char* reference);
