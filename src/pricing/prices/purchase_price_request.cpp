// Filling a price request from a purchase-order line and its header.
#include "src/pricing/prices/purchase_price_request.h"

#include "platform/core/dates.h"
#include "src/datafile/access/file_open.h"
#include "src/pricing/prices/price_tables.h"

namespace {

// Results a purchase line does not keep.
char vat_scratch[2] = " ";
double stock_discount_scratch = 0;

}  // namespace

void po_price_request(podet_rec* line, pohead_rec* header, price_request* request, int value_decimals,
                      int qty_decimals, int account_first, int multi_unit, int request_value, char* stock_unit,
                      char* supplier_group, stock_rec* stock_row, int search_lists) {
  price_request& r = *request;
  r = price_request{};
  r.purchase = 1;
  r.search_lists = search_lists;
  r.reserved = request_value;
  r.price_day = static_cast<std::int32_t>(datchk(std::string(header->price_date, 9).c_str()));
  r.list_handle = FileHandle(polist_file, 1);
  r.matrix_handle = FileHandle(podscnt_file, 1);
  r.qty_line = line->qty_ordered;
  r.qty_stock = line->stock_qty_outstanding;
  r.price_decimals = value_decimals;
  r.qty_decimals = qty_decimals;
  r.account_first = account_first;
  r.multi_unit = multi_unit;
  r.own_list = header->own_price_list;
  r.list_code = header->price_list_currency;
  r.cust_disc_group = supplier_group;
  r.account = header->supplier;
  r.check_product = line->product;
  r.product = line->product;
  r.prod_disc_group = line->price_band;
  r.stock_unit = stock_unit;
  r.line_unit = line->purchase_unit;
  r.price_unit = line->price_unit;
  r.line_op = line->conv_operator;
  r.line_factor = line->conv_factor != 0 ? line->conv_factor : 1;
  r.price_op = line->price_operator;
  r.price_factor = &line->price_factor;
  r.abs_disc_flag = line->price_search_text;
  r.vat_incl = vat_scratch;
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
  r.stock_row = stock_row;
}
