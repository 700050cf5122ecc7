// The current price of an order line for repricing.
#include "src/cyclor/reprice_price.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"

namespace {

// The row found under the key, read without a lock; false when the table is
// not open or has no such row.
template <class Row>
bool row_found(int handle, const char* key, Row& row) {
  if (handle < 0) return false;
  char key_buffer[121];
  // The read writes the found key back, so it gets a copy and the caller's key stays as it was.
  std::snprintf(key_buffer, sizeof key_buffer, "%s", key);
  return ARead(handle, readmode::exact, key_buffer, 1, lockflag::none, &row, sizeof row) >= 0;
}

}  // namespace

int price_file_read(int customer_first, const char* band, const char* product, const char* customer,
                    char* row, int* handle, char* extension) {
  // Both layouts fill 33 characters: customer 8, band 3, product 20 and two blanks, or band,
  // product, two blanks and customer. The same buffer is the key going in and receives the row
  // coming out, so it must hold price_list_size bytes.
  if (customer_first)
    std::snprintf(row, price_list_size, "%-*.*s%-*.*s%-*.*s%-*.*s", 8, 8, customer, 3, 3, band, 20, 20, product,
                  2, 2, "");
  else
    std::snprintf(row, price_list_size, "%-*.*s%-*.*s%-*.*s%-*.*s", 3, 3, band, 20, 20, product, 2, 2, "", 8, 8,
                  customer);
  *handle = FileHandle(oplist_file_no, 1);
  if (LegalPaperIndia()) FXSelect(oplist_file_no, oplistt_file);
  return FileReadx(oplist_file_no, 1, *handle, "D", 1, row, lockflag::none, row, extension, 0, price_list_size,
                   oplist_extension_size)
             ? -1
             : 0;
}

double price_file_price(const char* row) {
  // Copied into a real record because the char buffer need not be aligned for one.
  price_list_rec entry;
  std::memcpy(&entry, row, sizeof entry);
  return entry.price;
}

double reprice_new_price(const ophead_rec& header, const opdet_rec& line, const reprice_tables& tables) {
  char row[price_list_size] = {};
  char extension[oplist_extension_size] = {};
  int handle = -1;
  const std::string band(row_text(header.price_list));
  const std::string product(row_text(line.product));
  // The customer's own price comes first, then the price with a blank customer. The second call
  // runs only when the first finds nothing, and builds the key in row afresh. A price found here
  // is returned as it is, even 0.
  if (price_file_read(0, band.c_str(), product.c_str(), std::string(row_text(header.customer)).c_str(), row,
                      &handle, extension) ||
      price_file_read(0, band.c_str(), product.c_str(), "", row, &handle, extension))
    return price_file_price(row);

  double found = 0;
  char key[32];
  // Service lines are looked up by product alone, other lines by warehouse and product.
  if (opdet_service(line)) {
    std::snprintf(key, sizeof key, "%-20.20s", product.c_str());
    opserv_rec service{};
    if (row_found(tables.service, key, service)) found = service.price;
  } else {
    set_stock_key(key, line.warehouse, product.c_str());
    stock_rec stock{};
    if (row_found(tables.stock, key, stock)) found = stock.selling_price;
  }
  // A missing row and a price of 0 both fall back to the line's present list price. The repricing
  // run compares the result with that price, so such a line counts as current and is not
  // rewritten.
  return found != 0 ? found : line.list_price;
}
