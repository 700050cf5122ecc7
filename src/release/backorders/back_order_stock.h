// The stock rows a back order moves quantities on, each read under its lock.
#pragma once

#include <functional>

struct stock_rec;

// Reads the stock row of the warehouse and product with lock, changes it and
// rewrites it. While another user holds it: with `messages` "stock_locked"
// after each try, otherwise one standing notice until the lock is got. Any
// other failure (a missing row too) shows "stock_error" and ends the run.
void change_back_order_stock(const char* warehouse, const char* product, int messages,
                             const std::function<void(stock_rec&)>& change);
