// Key 1 of stock.m from a warehouse and a product, and the longer keys of
// the queue and allocation rows.
#include "src/stock/rows/stock_key.h"

#include <cstdio>

std::string stock_key(const char* warehouse, const char* product) {
  char key[stock_key_length + 1];
  std::snprintf(key, sizeof key, "%-2.2s%-20.20s", warehouse ? warehouse : "", product ? product : "");
  return key;
}

namespace {

// The text cut and blank-padded to the width; a null text is blank.
std::string padded(const char* text, int width) {
  char field[32];
  std::snprintf(field, sizeof field, "%-*.*s", width, width, text ? text : "");
  return field;
}

}  // namespace

std::string stock_queue_key(const char* warehouse, const char* product, const char* sequence) {
  return stock_key(warehouse, product) + padded(sequence, 6);
}

std::string stock_allocation_key(const char* warehouse, const char* product, const char* sequence,
                                 const char* reference) {
  return stock_queue_key(warehouse, product, sequence) + padded(reference, 15);
}

void set_stock_key(stock_rec& row, const char* warehouse, const char* product) {
  const std::string key = stock_key(warehouse, product);
  std::memcpy(row.warehouse, key.data(), sizeof row.warehouse);
  std::memcpy(row.product, key.data() + sizeof row.warehouse, sizeof row.product);
  static_assert(sizeof row.warehouse + sizeof row.product == stock_key_length + 1);
}
