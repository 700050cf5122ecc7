// The current price of an order line for repricing.
#include "src/cyclor/reprice_price.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/extension.h"
#include "src/datafile/file_open.h"
#include "src/datafile/module_switches.h"
#include "src/datafile/row_access.h"

namespace {

constexpr int oplist_price_offset = 62;
constexpr int opserv_row_size = 204;
constexpr int opserv_price_offset = 146;
constexpr int stock_row_size = 1734;
constexpr int stock_price_offset = 658;

double price_at(const char* row, int offset) {
  double price;
  std::memcpy(&price, row + offset, sizeof price);
  return price;
}

// The price at the offset of the row found under the key; 0 when the table
// is not open or has no such row.
double table_price(int handle, const std::string& key, int row_size, int price_offset) {
  if (handle < 0) return 0;
  std::vector<char> row(row_size);
  std::vector<char> key_buffer(key.begin(), key.end());
  key_buffer.push_back('\0');
  if (ARead(handle, readmode::exact, key_buffer.data(), 1, lockflag::none, row.data(), row_size) < 0) return 0;
  return price_at(row.data(), price_offset);
}

}  // namespace

int price_file_read(int customer_first, const char* band, const char* product, const char* customer,
                    char* row, int* handle, char* extension) {
  if (customer_first)
    std::snprintf(row, price_list_size, "%-*.*s%-*.*s%-*.*s%-*.*s", 8, 8, customer, 3, 3, band, 20, 20, product,
                  2, 2, "");
  else
    std::snprintf(row, price_list_size, "%-*.*s%-*.*s%-*.*s%-*.*s", 3, 3, band, 20, 20, product, 2, 2, "", 8, 8,
                  customer);
  *handle = FileHandle(oplist_file_no, 1);
  if (LegalPaperIndia()) FXSelect(oplist_file_no, oplistt_file);
  FileReadx(oplist_file_no, 1, *handle, "D", 1, row, lockflag::none, row, extension, 0, price_list_size,
            oplist_extension_size);
  return *Geterrcode() >= 0 ? -1 : 0;
}

double price_file_price(const char* row) { return price_at(row, oplist_price_offset); }

double reprice_new_price(const ophead_rec& header, const opdet_rec& line, const reprice_tables& tables) {
  char row[price_list_size] = {};
  char extension[oplist_extension_size] = {};
  int handle = -1;
  const std::string band(row_text(header.price_list));
  const std::string product(row_text(line.product));
  if (price_file_read(0, band.c_str(), product.c_str(), std::string(row_text(header.customer)).c_str(), row,
                      &handle, extension) ||
      price_file_read(0, band.c_str(), product.c_str(), "", row, &handle, extension))
    return price_file_price(row);

  double found = 0;
  char key[32];
  if (opdet_service(line)) {
    std::snprintf(key, sizeof key, "%-20.20s", product.c_str());
    found = table_price(tables.service, key, opserv_row_size, opserv_price_offset);
  } else {
    std::snprintf(key, sizeof key, "%-2.2s%-20.20s", std::string(row_text(line.warehouse)).c_str(), product.c_str());
    found = table_price(tables.stock, key, stock_row_size, stock_price_offset);
  }
  return found != 0 ? found : line.list_price;
}
