// The stock rows a back order moves quantities on, each read under its lock.
#pragma once

#include <functional>

struct opdet_rec;
struct stock_rec;

// Reads the stock row of the warehouse and product with lock, changes it and
// rewrites it. While another user holds it an operator is shown
// "stock_locked" after each try; without one the run waits up to its bound.
// False when the row could not be read (a missing row too) or rewritten, or
// the wait gave up: the open transaction is then marked failed.
bool change_back_order_stock(const char* warehouse, const char* product, bool operator_present,
                             const std::function<void(stock_rec&)>& change);

// True when the stock takes batches from cost queues ("STLIFOFIFO" "LIFO"
// or "FIFO").
bool cost_queues_in_use();

// A product line's batch allocations given back, up to its ordered
// quantity. False when its stock row could not be read: the open
// transaction is then marked failed.
bool deallocate_batches(const opdet_rec& line);
