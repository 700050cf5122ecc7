// The current price of an order line: the price file by band, product and
// customer, else the service or stock price.
#pragma once

#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/pricing/prices/price_tables.h"

inline constexpr int oplist_key_size = 33;

// Reads the price-file row of the band and product for the customer (blank
// customer: the general row) into row, which also receives the key (at
// least price_list_size bytes). Customer first: the key starts with the
// customer. The handle of the price file goes into *handle. -1 when found,
// 0 otherwise.
int price_file_read(int customer_first, const char* band, const char* product, const char* customer,
                    char* row, int* handle, char* extension);

// The price of a price-file row.
double price_file_price(const char* row);

// Handles of the service and stock tables; -1 where a table is not open.
struct reprice_tables {
  int service = -1;
  int stock = -1;
};

// The line's new list price: the price file with the template's customer,
// then the general row (either used whatever its price); else the service
// row (service lines) or the stock row of warehouse and product when found
// with a price other than 0; else the line's own list price.
double reprice_new_price(const ophead_rec& header, const opdet_rec& line, const reprice_tables& tables);
