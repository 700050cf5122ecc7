// Pending stock updates: while a program runs its stock work inside one
// database transaction, the changes to each stock row are collected here, one
// entry per warehouse and product, and written to stock.m just before commit.
#pragma once

#include <map>
#include <string>

struct stock_rec;

// The pending changes of one warehouse and product. Every figure is a change
// to add to the row, except the five costs, which are stored as they stand.
struct stock_update_entry {
  int decimals = 0;  // of the call that made the entry; changes are rounded to them
  double worder_alloc_change = 0;
  double on_order_change = 0;
  long delivery_day = 0;  // day number of the delivery date to store, 0 none
  double allocated_change = 0;
  double in_stock_change = 0;
  double inspection_change = 0;
  long movement_day = 0;  // day number for last_movement_date, 0 none
  int cost_flag = 0;      // nonzero: the five costs go into the average costs
  double slot_qty_change[13] = {};
  double slot_value_change[13] = {};
  int value_decimals = 0;  // of the slot values
  double movement_change[10] = {};  // added to both movement tables
  double forward_order_change = 0;
  double back_order_change = 0;
  double demand_change = 0;
  int demand_period = 0;  // 1 to 28: period_demand of that period
  double cost = 0;
  double cost_material = 0;
  double cost_labour = 0;
  double cost_overhead = 0;
  double cost_subcontract = 0;
  bool costs_given = false;  // the five costs were given (with or without the flag)
};
// The list, in key order: warehouse and product ("%-22.22s").
using stock_update_list = std::map<std::string, stock_update_entry>;

// 1 makes an empty list (an existing one is dropped), 2 answers the list
// (null when there is none), 3 drops it; any other type ends the run
// ("internal_list_error"). Types 1 and 3 answer null.
stock_update_list* StockUpdateList(int type);
void StartStockUpdates();   // StockUpdateList(1)
void EndStockUpdates();     // StockUpdateList(3)
int StockUpdatesStarted();  // 1 while a list exists
// Whether the cost-queue movements of the module defer their stock-row
// changes: order processing ("op") while stock updates are deferred
// (DeferStockUpdates) and a list is started.
bool StockUpdatesDeferred(const char* module);

// Adders: each finds or makes the entry of the row's warehouse and product
// (only its key, last_movement_date, delivery_date and qty_decimals are
// looked at); a call without a list ends the run with "list_build_error".
// Works-order allocations and on order; a delivery day above 0 replaces the
// entry's (or, while it has none, the row's) delivery date when that lies
// in the past or after it.
void AddStockOrderUpdate(const stock_rec* stock, double worder_alloc, double on_order, long delivery_day,
                         int decimals);
// Forward and back orders and the demand of one period (the last call's
// period wins).
void AddStockDemandUpdate(const stock_rec* stock, double forward_order, double back_order, double demand,
                          int period, int decimals);
void AddStockAllocUpdate(const stock_rec* stock, double allocated, double back_order, double forward_order);
// A movement: inspection and in-stock changes, one movement slot (0-9), the
// movement day (kept when later than the row's and the entry's), one period
// slot (0-12) with its quantity and value.
void AddStockMovementUpdate(const stock_rec* stock, double inspection, double in_stock, int movement_slot,
                            double movement, long movement_day, int period_slot, double slot_qty,
                            double slot_value, int value_decimals);
// Stores the five costs (not added): with the flag set they become the
// row's average costs when the list is checked and applied.
void SetStockCostUpdate(const stock_rec* stock, double cost, double material, double labour, double overhead,
                        double subcontract, int decimals, int cost_flag);
void AddStockCostValues(const stock_rec* stock, double cost, double material, double labour, double overhead,
                        double subcontract, int decimals);

// Makes the caller's copy of a row show its pending state: quantity in
// stock and, with the cost flag, the average costs. Nothing without an entry.
void OverlayPendingStock(stock_rec* stock);

// The entry of a warehouse and product; null when none.
const stock_update_entry* PendingStockUpdate(const char* stock_key);

// Writers, each entry in key order under the row's lock through stock.m
// (file 8, instance 2):
// The order figures (works-order allocations, on order, delivery date,
// allocated, forward and back orders, period demand). 0 done; -108 without
// a list, or after logging the first entry that could not be written.
int ApplyStockUpdates();
// The same, and the current costs of the entries whose costs were given.
int ApplyStockUpdatesWithCosts();
// The allocated, forward, back-order, demand, inspection, in-stock,
// movement, period, movement-date and cost figures, refusing an allocation
// increase beyond the free stock. Mode bit 4 or 8: the allocated quantity is
// checked but not written. 0 done, -3 no list, -1 a row locked by another
// user, -108 a row unreadable, -2 an allocation beyond the free stock;
// nothing is logged.
int CheckAndApplyStockUpdates(int mode);
// Logs an entry that could not be written (locked: the row was held by
// another user) in the system log, block "stock_error" of "sys_form".
void LogStockUpdateFailure(const char* stock_key, bool locked);
