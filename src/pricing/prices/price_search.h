// The price search: a caller fills a price request pointing into its own
// line (so the price pointers may be unaligned), and the search writes list price, net price and discount per price
// unit, line unit and stock unit from the price lists and the discount
// matrix. A discount is a signed percentage (-10 is 10 per cent off) unless
// the absolute-discount flag is "Y", then an amount per unit.
#pragma once

#include <cstdint>

#include "platform/core/values/unaligned.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/pricing/prices/price_tables.h"
#include "src/stock/rows/stock_table.h"

struct price_request {
  double qty_stock;
  double qty_line;          // no matrix search unless above 0
  double orig_qty_line;     // 0 none; negative: its magnitude, without asking
  double orig_qty_stock;
  std::int32_t price_day;
  std::int32_t list_handle;
  std::int32_t matrix_handle;
  std::int32_t purchase;    // 0 sales, 1 purchase
  char* own_list;           // 3
  std::int32_t price_decimals;
  std::int32_t qty_decimals;
  std::int32_t account_first;
  std::int32_t multi_unit;
  std::int32_t keep_price_unit;
  char* list_code;          // 3
  char* cust_disc_group;    // 4
  char* account;            // 8
  char* check_product;      // 20
  char* abs_disc_flag;      // 1
  char* vat_incl;           // 1
  char* product;            // 20
  char* prod_disc_group;    // 8
  char* stock_unit;         // 6
  char* line_unit;          // 6
  char* price_unit;         // 6, in and out
  char* line_op;            // 1
  double line_factor;
  char* price_op;           // 1, out
  unaligned_ptr<double> price_factor;
  unaligned_ptr<double> net_pu;
  unaligned_ptr<double> list_pu;
  unaligned_ptr<double> disc_pu;
  unaligned_ptr<double> net_lu;
  unaligned_ptr<double> list_lu;
  unaligned_ptr<double> disc_lu;
  unaligned_ptr<double> net_su;
  unaligned_ptr<double> list_su;
  unaligned_ptr<double> disc_su;
  std::int32_t reserved;
  std::int32_t search_lists;
  char* line_type;          // 1
  stock_rec* stock_row;
  std::int32_t qty_answer;
  std::int32_t vat_change_popup;
  std::int32_t back_order;
  char* india_ext;          // 2
  std::int32_t orig_chosen;
};

// Fills a sales request from an order line and its header.
void price_request_from_order(opdet_rec* line, ophead_rec* header, price_request* request,
                              double qty_stock, double qty_line, int price_decimals,
                              int qty_decimals, int account_first, const char* date_text,
                              int multi_unit, int keep_price_unit, char* stock_unit,
                              char* own_list, const char* account_letter, double orig_qty_line,
                              stock_rec* stock_row, int qty_answer, int vat_change_popup,
                              opdet_xstruct* extension);

// 0 nothing found, 2 priced from the order's list, 4 the account's own
// price, -1 a unit factor is missing (outputs may be partly written).
int price_search(price_request* request);

// Line-unit and stock-unit prices from the price-unit prices.
void cascade_unit_prices(const char* price_unit, const char* stock_unit, double* list_su,
                         double* net_su, double* disc_su, double list_pu, double net_pu,
                         double disc_pu, double* list_lu, double* net_lu, double* disc_lu,
                         int decimals, double line_factor, const char* line_op,
                         double price_factor, const char* price_op, const char* abs_disc_flag);
// The same on an order line's own price fields.
void line_price_convert(opdet_rec* line, const char* stock_unit, int decimals);

// 1 when the account (blank: general) has an entry of the product on the
// list: the dated entry valid on the day, else the undated one (copied into
// entry when given); 0 when none.
int price_list_entry_on_day(int list_handle, int purchase, const char* list, const char* product,
                            const char* account, long day, price_list_rec* entry);
// -1 when the product has an entry of the account on the list (dated for the
// date, else undated); else pop-up "not_on_list" and 0.
int price_list_check(int purchase, const char* list, const char* product, const char* account,
                     int list_handle, const char* date_text);
// -1 when the list's header row exists; blank codes pass unless mandatory.
int price_list_code_check(int list_handle, int purchase, const char* code, const char* supplier,
                          int mandatory, int show);
