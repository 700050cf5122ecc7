// Key 1 of stock.m: the warehouse (2 characters) and the product (20), each
// cut and blank-padded to its width ("%-2.2s%-20.20s"); and the keys of the
// queue and allocation rows that start with it.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "src/stock/rows/stock_table.h"

inline constexpr std::size_t stock_key_length = 22;

// The key of a warehouse and a product; a null part is blank. Each part is
// read to its zero byte or its width, so row fields may be passed as they are.
std::string stock_key(const char* warehouse, const char* product);

// The key written into a key buffer or key field of N bytes, ended by a zero
// byte; the bytes after it are left as they were.
template <std::size_t N>
void set_stock_key(char (&key)[N], const char* warehouse, const char* product) {
  static_assert(N > stock_key_length, "a stock key takes 22 characters and its zero");
  std::memcpy(key, stock_key(warehouse, product).c_str(), stock_key_length + 1);
}

// The key written into the row's warehouse and product (the product ended by
// its zero byte).
void set_stock_key(stock_rec& row, const char* warehouse, const char* product);

// Key 1 of stque.m: the stock key and the queue sequence (6), blank-padded.
std::string stock_queue_key(const char* warehouse, const char* product, const char* sequence);

// Key 1 of stalloc.m: the queue key and the allocation reference (15: the
// demand letter, the order number and the line), blank-padded.
std::string stock_allocation_key(const char* warehouse, const char* product, const char* sequence,
                                 const char* reference);
