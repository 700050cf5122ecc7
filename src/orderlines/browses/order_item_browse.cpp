// The product look-up of the order programs.
#include "src/orderlines/browses/order_item_browse.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/settings/syskeys.h"
#include "src/common/browses/service_browse.h"
#include "src/orderlines/upper_calls.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/updates/free_stock.h"

namespace {

// Puts up the order programs' product window and the menu that leads to it, to the customers'
// product codes or to the services. The menu passes a stock choice through item_browse_new_table
// to order_item_browse, which settles the table handle, and run_window then lays out the columns
// and runs the browse. One product buffer of 21 bytes travels the whole way: it gives the starting
// code and takes the chosen one, while the last function key comes back as the result.
constexpr int by_product = 2;
constexpr int product_key_length = 4;
constexpr int one_line_per_product = 20;

void free_stock_text(char* text, char* row) { free_stock_figures(text, reinterpret_cast<stock_rec*>(row)); }

// The stock table of the directory of "STFILESDD", opened for one window.
std::string stock_table_path() {
  // Trailing blanks go first, since the table name is joined on directly; nothing is put between
  // them, so the setting has to end in its own separator.
  std::string directory = SysKeyValue("STFILESDD", "10");
  while (!directory.empty() && directory.back() == ' ') directory.pop_back();
  return directory + "stock.m";
}

int run_window(int handle, char* product, stock_rec* row) {
  const std::string product_heading = fmsg("product", 0), description = fmsg("description", 0),
                    units = fmsg("units", 0), free_stock = fmsg("free_stock_br", 0), title = fmsg("item_browse", 0);
  *row = stock_rec{};
  std::memcpy(row->warehouse, "  ", sizeof row->warehouse);
  std::snprintf(row->product, sizeof row->product, "%-20.20s", product);
  BrFormat(1, product_heading.c_str(), 'S', 20, 0, row->product, 0);
  BrFormat(2, description.c_str(), 'S', 21, 0, row->description, 0);
  BrFormat(3, units.c_str(), 'S', 11, 0, row->unit, 0);
  // Column 4 has no field of the row behind it; its text comes from free_stock_text, registered
  // for the column on the next line.
  BrFormat(4, free_stock.c_str(), 'S', 21, 0, nullptr, 0);
  brfmtfld(4, free_stock_text);
  BrTitle(title.c_str());
  BrNodupl(one_line_per_product);
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", product);
  browse(4, handle, key, product_key_length, by_product, reinterpret_cast<char*>(row), int(sizeof *row));
  const int last = *Getfnkey();
  // Any key but F9 leaves the caller's product as it was, even though the cursor row has moved
  // through the row buffer.
  if (last == fkey::accept) std::snprintf(product, 21, "%s", row->product);
  return last;
}

}  // namespace

int order_item_browse(int handle, char* product, stock_rec* row) {
  ScopedApp app("op", "product_browse");
  if (!SysKeyYes("ST_INSTAL", "10")) {
    fpopmsg("st_not_installed", 0);
    return 1;
  }
  if (handle != -1) return run_window(handle, product, row);
  // The table object has to outlive the window, so it stays in scope until run_window has
  // returned.
  PathTable stock(stock_table_path(), 0);
  return run_window(stock.handle(), product, row);
}

int item_browse_new_table(void*, char* product, void*) {
  stock_rec row{};
  return order_item_browse(-1, product, &row);
}

int product_service_browse(void*, char* code) {
  const bool stock = SysKeyYes("ST_INSTAL", "10");
  const std::string products = fmsg("product_code", 0), customer_codes = fmsg("cu_prod_code", 0),
                    services = fmsg("service_browse", 0);
  int choice = stock ? pcselbrw(products.c_str(), customer_codes.c_str(), services.c_str(), nullptr)
                     : pcselbrw(customer_codes.c_str(), services.c_str(), nullptr);
  // The shorter menu lacks the product entry, so its numbers lie one lower than the cases below: 2
  // becomes 3 for customer codes and 3 becomes 4 for services.
  if (choice > 0 && !stock) ++choice;  // the same numbers as with the product window first
  switch (choice) {
    case 2:
      return item_browse_new_table(nullptr, code, nullptr);
    case 3: {
      char buffer[64] = {};
      if (!orderlines_upper_calls().custinf_browse_by_cu_code(buffer)) return 1;
      std::snprintf(code, 21, "%.20s", buffer);
      return fkey::accept;
    }
    case 4: {
      opserv_rec service{};
      char start[21];
      std::snprintf(start, sizeof start, "%.20s", code);
      // The browse works on a copy of the code and reports a pick as -1; with any other result the
      // caller's code stays untouched.
      if (service_browse(FileHandle(opserv_file, 1), start, &service) != -1) return 1;
      std::snprintf(code, 21, "%.20s", service.service);
      return fkey::accept;
    }
    default:
      return 1;
  }
}
