// The stock rows a back order moves quantities on, each read under its lock.
#pragma once

#include <functional>

struct stock_rec;

// Reads the stock row of the warehouse and product with lock, changes it and
// rewrites it. While another user holds it an operator is shown
// "stock_locked" after each try; without one the run waits up to its bound.
// False when the row could not be read (a missing row too) or rewritten, or
// the wait gave up: the open transaction is then marked failed.
bool change_back_order_stock(const char* warehouse, const char* product, bool operator_present,
                             const std::function<void(stock_rec&)>& change);
