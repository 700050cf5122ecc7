// One product across its warehouses.
#include "src/cyclor/oi/stock/product_warehouse_browse.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "src/stock/browses/stock_browse_rules.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/pricing/prices/line_unit_prices.h"
#include "src/pricing/prices/price_search.h"
#include "src/pricing/units/product_units.h"
#include "src/stock/updates/free_stock.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/warehouse_branches.h"
#include "src/stock/rows/warehouse_table.h"

namespace {

// Lists one product's stock rows, a warehouse on each, and hands the chosen row back to the
// caller. The column routines receive only a text buffer and the row, so the order and line they
// price for are left in pricing_for() before the browse starts. The free stock total for the title
// is summed first, through the same file instance the browse then uses. The order must stay valid
// until the browse has ended.
constexpr int product_warehouse_browse_instance = 1;
// In this key order the product comes first, so the rows of one product follow each other. Both
// the total and the browse depend on it.
constexpr int warehouse_browse_by_product = 2;

// The order and line the selling-price column prices for.
struct PricingFor {
  // The order is only pointed to, while the line is a copy that later changes to the caller's line
  // do not reach.
  const order_ctx* order = nullptr;
  opdet_rec line{};
};

// One instance shared by all calls, filled anew by each product_warehouse_browse. The price and
// cost columns use its order pointer without a test, so it must be set before they run.
PricingFor& pricing_for() {
  static PricingFor p;
  return p;
}

// Reads the number back from the text the free stock column shows, so the total adds up the same
// figures the operator sees, with their rounding.
double free_of(const stock_rec& row) {
  char text[BROWSE_TEXT_SIZE];
  free_stock_figures(text, &row);
  return std::atof(text);
}

// The free stock of the product in every warehouse the user may use.
double total_free(const char* product) {
  const bool branch_filter = branch_filter_on();
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", product);
  stock_rec row{};
  double total = 0;
  // The key holds just the product, so when the direct read finds nothing the next row in key
  // order is tried. The walk ends at the first row whose 20 product characters differ.
  for (bool found = FileRead(stock_file, product_warehouse_browse_instance, "D", warehouse_browse_by_product, key, 0, &row, 0) ||
                    FileRead(stock_file, product_warehouse_browse_instance, "N", warehouse_browse_by_product, key, 0, &row, 0);
       found && std::strncmp(row.product, product, 20) == 0;
       found = FileRead(stock_file, product_warehouse_browse_instance, "N", warehouse_browse_by_product, key, 0, &row, 0)) {
    // Warehouses the user may not use are left out only while the branch filter is on.
    if (branch_filter && !WarehouseAllowed(row.warehouse)) continue;
    total += free_of(row);
  }
  return total;
}

// The warehouse code is taken from the first two characters of the row. A code without a warehouse
// row gives 20 blanks.
void warehouse_description(char* text, char* row) {
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s", row);
  stkwh_rec warehouse{};
  // The error code is saved around this lookup, so a missing warehouse does not look like a
  // failure of the browse's own read.
  const int status = *Geterrcode();
  const bool found = FileRead(stkwh_file, product_warehouse_browse_instance, "D", 1, key, 0, &warehouse, 0) != 0;
  *Geterrcode() = status;
  std::snprintf(text, 21, "%-20.20s", found ? warehouse.description : "");
}

void warehouse_code(char* text, char* row) { std::snprintf(text, 3, "%.2s", row); }

void product_warehouse_browse_free_stock_text(char* text, char* row) { free_stock_figures(text, reinterpret_cast<stock_rec*>(row)); }

// The row's price as the order line would get it.
void selling_price_text(char* text, char* data) {
  stock_rec& row = *reinterpret_cast<stock_rec*>(data);
  const order_ctx& order = *pricing_for().order;
  // A fresh copy for each row, so the unit, bin and prices set for one warehouse do not carry over
  // to the next.
  opdet_rec line = pricing_for().line;
  product_unit(line.unit, &row, order.unit_mode > 0 ? 1 : 0);
  line.unit_group[0] = ' ';
  line.unit_group[1] = '\0';
  std::snprintf(line.conv_operator, sizeof line.conv_operator, "*");
  std::snprintf(line.alt_conv_operator, sizeof line.alt_conv_operator, "*");
  // Factor 1 with operator "*" leaves quantities as they are, 5 * 1 = 5, so no conversion of the
  // order line's former unit enters the price.
  line.conv_factor = line.second_factor = line.alt_conv_factor = 1;
  std::snprintf(line.alt_unit, sizeof line.alt_unit, "%-6.6s", row.unit);
  std::snprintf(line.bin, sizeof line.bin, "%s", row.stock_bin);
  // The row's selling price is the starting value of all four prices and is what the column shows
  // if the search leaves net_price alone.
  line.list_price = line.net_price = line.search_list_price = line.search_net_price = row.selling_price;
  const int decimals = order.currency->stock_value_decimals;
  line_values_convert(&line, decimals);
  char stock_unit[7];
  std::snprintf(stock_unit, sizeof stock_unit, "%s", row.unit);
  // Without a customer the own price list stays three blanks.
  char own_list[4] = "   ";
  if (order.customer) std::snprintf(own_list, sizeof own_list, "%.3s", order.customer->price_list);
  // A price_point of 0 becomes a blank, since a zero character would make the string empty.
  const char account_letter[2] = {order.price_point ? order.price_point : ' ', '\0'};
  price_request request{};
  // The request is built on the address of the local line, and the price is read from that line
  // once price_search has run.
  price_request_from_order(&line, order.header, &request, 0, 0, decimals, order.currency->stock_qty_decimals,
                           order.folio, order.header->price_date, order.unit_mode > 0, order.list_unit_price,
                           stock_unit, own_list, account_letter, 0, &row, 0, 0, nullptr);
  price_search(&request);
  // With 2 decimals 12.5 becomes "12.50", filled with blanks to 15 characters; anything longer is
  // cut to 15.
  std::snprintf(text, 16, "%-15.*f", decimals, line.net_price);
}

// Shows the row's average_cost, with the decimals of the order's currency.
void standard_cost_text(char* text, char* row) {
  std::snprintf(text, 16, "%-15.*f", pricing_for().order->currency->stock_value_decimals,
                reinterpret_cast<stock_rec*>(row)->average_cost);
}

// Without a routine the column shows the value field itself, as the units column does.
void text_column(int at, const char* caption, int width, void* value, BrowseFormat routine) {
  const std::string heading = fmsg(caption, 0);
  BrFormat(at, heading.c_str(), 'S', width, 0, value, 0);
  if (routine) brfmtfld(at, routine);
}

}  // namespace

int product_warehouse_browse(stock_rec* row, const order_ctx* order, const opdet_rec* line) {
  if (!stock_browse_guard()) return 0;
  const int handle = FileHandle(stock_file, product_warehouse_browse_instance);
  if (handle < 0) return 0;
  pricing_for().order = order;
  pricing_for().line = *line;
  char product[21];
  std::snprintf(product, sizeof product, "%-20.20s", row->product);
  set_compared_product(product);
  char total[40];
  // Summed before the browse starts, because total_free moves through the same file instance.
  std::snprintf(total, sizeof total, "%-15.*f", SysKeyInt("STQTYDEC", "10"), total_free(product));

  // The browse works on this copy, so moving through the rows does not touch the caller's row.
  stock_rec shown = *row;
  int at = 1;
  text_column(at++, "warehouse", 23, shown.warehouse, warehouse_code);
  // Because this column is optional, positions are counted with at. The last column does not raise
  // it, so at is then the number of columns: 6 without the filter, 7 with it.
  if (branch_filter_on()) text_column(at++, "branch_mc", 2, shown.warehouse, branch_column_text);
  text_column(at++, "description", 21, nullptr, warehouse_description);
  text_column(at++, "stock_free", 11, nullptr, product_warehouse_browse_free_stock_text);
  text_column(at++, "units", 11, shown.unit, nullptr);
  text_column(at++, "selling_price", 21, nullptr, selling_price_text);
  text_column(at, "standard_cost", 21, nullptr, standard_cost_text);
  const std::string title = fmsg("browsed_product", product, total, 0);
  BrTitle(title.c_str());
  BrSelrec(product_across_filter, 0);
  // The same product as lower and upper bound keeps the browse to its rows.
  brrange(product, product);
  char key[121];
  std::snprintf(key, sizeof key, "%s", product);
  browse(at, handle, key, 22, warehouse_browse_by_product, reinterpret_cast<char*>(&shown), int(sizeof shown));
  // Leaving with another key returns 0 and the caller's row stays as it was.
  if (*Getfnkey() != fkey::accept) return 0;
  *row = shown;
  return 1;
}
