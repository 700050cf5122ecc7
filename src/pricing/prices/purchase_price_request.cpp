// Filling a price request from a purchase-order or requisition line.
#include "src/pricing/prices/purchase_price_request.h"

#include <cstdio>

#include "platform/core/values/dates.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"
#include "src/pricing/prices/price_tables.h"

namespace {

// Results a purchase line does not keep.
char vat_scratch[2] = " ";
// Shared by all requests, like the other scratch values here: what a search leaves in it lasts
// only until the next search that writes to it.
double stock_discount_scratch = 0;
// A requisition line keeps its prices in its own unit only.
char price_unit_scratch[7] = "";
char price_operator_scratch[2] = "*";
double price_factor_scratch = 1;
// In order: net, list and discount per price unit, then the discount per line unit.
double price_unit_scratch_prices[4] = {};


// What every purchase request holds: the purchase price lists and discount
// matrix, the switches and decimals of the caller, the day of the prices
// and the header's supplier and lists.
void purchase_request(price_request* request, const char* date_text, int search_lists, int request_value,
                      int value_decimals, int qty_decimals, int account_first, int multi_unit, char* supplier,
                      char* list_code, char* own_list, char* stock_unit, stock_rec* stock_row) {
  price_request& r = *request;
  // Clears the whole request, so this must run before the line's fields are set. What neither
  // caller sets stays 0 or null, for instance orig_qty_line, where 0 means no original quantity.
  r = price_request{};
  r.purchase = 1;
  r.search_lists = search_lists;
  r.reserved = request_value;
  r.price_day = static_cast<std::int32_t>(datchk(date_text));
  // Both handles must belong to the purchase files, in step with the purchase flag above, because
  // purchase list keys start with the supplier.
  r.list_handle = FileHandle(polist_file, 1);
  r.matrix_handle = FileHandle(podscnt_file, 1);
  r.price_decimals = value_decimals;
  r.qty_decimals = qty_decimals;
  r.account_first = account_first;
  r.multi_unit = multi_unit;
  // From here on only pointers are stored, so the header, the stock unit and the stock row must
  // outlive the request.
  r.account = supplier;
  r.list_code = list_code;
  r.own_list = own_list;
  r.stock_unit = stock_unit;
  r.stock_row = stock_row;
}

}  // namespace

void po_price_request(podet_rec* line, pohead_rec* header, price_request* request, int value_decimals,
                      int qty_decimals, int account_first, int multi_unit, int request_value, char* stock_unit,
                      char* supplier_group, stock_rec* stock_row, int search_lists) {
  // The copy ends the 9 date bytes with a terminator. It lives until the call returns, which is
  // enough because the date is turned into a day number there and its pointer is not kept.
  purchase_request(request, std::string(header->price_date, 9).c_str(), search_lists, request_value, value_decimals,
                   qty_decimals, account_first, multi_unit, header->supplier, header->price_list_currency,
                   header->own_price_list, stock_unit, stock_row);
  price_request& r = *request;
  r.qty_line = line->qty_ordered;
  r.qty_stock = line->stock_qty_outstanding;
  r.cust_disc_group = supplier_group;
  r.check_product = line->product;
  r.product = line->product;
  r.prod_disc_group = line->price_band;
  r.line_unit = line->purchase_unit;
  // In and out: the search can change the price unit on the line itself.
  r.price_unit = line->price_unit;
  r.line_op = line->conv_operator;
  // A factor of 0 counts as 1, so an unfilled line converts one to one instead of multiplying or
  // dividing by 0.
  r.line_factor = line->conv_factor != 0 ? line->conv_factor : 1;
  r.price_op = line->price_operator;
  r.price_factor = &line->price_factor;
  r.abs_disc_flag = line->price_search_text;
  r.vat_incl = vat_scratch;
  // The results go straight into the order line, so the search changes the row and the line must
  // stay in place until it is done.
  r.net_pu = &line->search_price_561;
  r.list_pu = &line->search_price_553;
  r.disc_pu = &line->price_discount2;
  r.net_lu = &line->unit_price;
  r.list_lu = &line->search_price_545;
  r.disc_lu = &line->price_discount;
  r.net_su = &line->currency_price;
  r.list_su = &line->list_price;
  r.disc_su = &stock_discount_scratch;
  r.line_type = &line->line_type;
}

void req_price_request(poreqd_rec* line, poreq_rec* header, price_request* request, int value_decimals,
                       int qty_decimals, int account_first, int multi_unit, int request_value, char* stock_unit,
                       plsupp_rec* supplier, stock_rec* stock_row, int search_lists) {
  // The day of the prices is the system date, not a date of the requisition, so pricing the same
  // line on a later day can pick other list entries.
  purchase_request(request, Getsysdate(), search_lists, request_value, value_decimals, qty_decimals, account_first,
                   multi_unit, header->supplier, header->price_list_currency, header->own_price_list, stock_unit,
                   stock_row);
  price_request& r = *request;
  r.qty_line = r.qty_stock = line->quantity;
  // An address inside the supplier row, so a row must be passed: a null supplier would not give a
  // null group.
  r.cust_disc_group = reinterpret_cast<char*>(supplier) + plsupp_price_search_offset;
  r.check_product = line->product;
  r.product = line->product;
  // The offset is tied to the layout of the stock row and must follow any change to it; a row is
  // required here too.
  r.prod_disc_group = reinterpret_cast<char*>(stock_row) + 1678;  // the stock row's price band
  r.line_unit = line->unit;
  // A copy, at most 6 characters and the terminator, so that a price unit changed by the search
  // does not overwrite the line's own unit, which is also passed as line_unit.
  std::snprintf(price_unit_scratch, sizeof price_unit_scratch, "%.6s", line->unit);
  r.price_unit = price_unit_scratch;
  r.line_op = line->conv_operator;
  r.line_factor = line->conv_factor != 0 ? line->conv_factor : 1;
  r.price_op = price_operator_scratch;
  r.price_factor = &price_factor_scratch;
  r.abs_disc_flag = line->price_status;
  // Unlike on an order line, the VAT flag is kept here, in the line itself.
  r.vat_incl = line->vat_inclusive;
  r.net_pu = &price_unit_scratch_prices[0];
  r.list_pu = &price_unit_scratch_prices[1];
  r.disc_pu = &price_unit_scratch_prices[2];
  r.net_lu = &line->unit_price;
  r.list_lu = &line->list_unit_price;
  r.disc_lu = &price_unit_scratch_prices[3];
  r.net_su = &line->currency_price;
  r.list_su = &line->list_currency_price;
  // The stock-unit discount is the only one of the three that the requisition line keeps.
  r.disc_su = &line->discount;
  r.line_type = line->line_kind;
}
