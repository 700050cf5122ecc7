// Pending stock updates: while a program runs its stock work inside one
// database transaction, the changes to each stock row are collected here, one
// entry per warehouse and product, and written to stock.m just before commit.
#pragma once

struct stock_rec;

void StartStockUpdates();   // an empty list (an existing one is dropped)
void EndStockUpdates();     // drops the list
int StockUpdatesStarted();  // 1 while a list exists

// Add to the entry of the row's warehouse and product (made on first use);
// a call without a list ends the run with "list_build_error".
void AddStockAllocUpdate(const stock_rec* stock, double allocated, double back_order, double forward_order);
void AddStockDemandUpdate(const stock_rec* stock, double forward_order, double back_order, double demand,
                          int period, int decimals);

// Writes every entry to stock.m (file 8, instance 2) under the row's lock:
// 0 done, -1 a row locked by another user, -108 no list or a row unreadable.
int ApplyStockUpdates();

// The pending changes of one warehouse and product, for enquiries and tests.
struct stock_update_entry {
  int decimals = 0;
  double allocated_change = 0;
  double forward_order_change = 0;
  double back_order_change = 0;
  double demand_change = 0;
  int demand_period = 0;
};
const stock_update_entry* PendingStockUpdate(const char* stock_key);
