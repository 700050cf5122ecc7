// Key 1 of stock.m from a warehouse and a product.
#include "src/stock/rows/stock_key.h"

#include <cstdio>

std::string stock_key(const char* warehouse, const char* product) {
  char key[stock_key_length + 1];
  std::snprintf(key, sizeof key, "%-2.2s%-20.20s", warehouse ? warehouse : "", product ? product : "");
  return key;
}

void set_stock_key(stock_rec& row, const char* warehouse, const char* product) {
  const std::string key = stock_key(warehouse, product);
  std::memcpy(row.warehouse, key.data(), sizeof row.warehouse);
  std::memcpy(row.product, key.data() + sizeof row.warehouse, sizeof row.product);
  static_assert(sizeof row.warehouse + sizeof row.product == stock_key_length + 1);
}
