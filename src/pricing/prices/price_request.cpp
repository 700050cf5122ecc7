// Filling a price request from an order line and its header.
#include <cstring>

#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/module_switches.h"
#include "src/pricing/prices/price_search.h"
#include "src/pricing/prices/price_tables.h"

namespace {

// The account whose own entries are searched: the header's invoice,
// statement or group account for the letters "I", "S" and "G" when not
// blank, else the customer.
char* price_request_account_of(ophead_rec* header, const char* letter) {
  char* chosen = nullptr;
  // A null letter is read as a blank and so falls to the customer.
  switch (letter ? letter[0] : ' ') {
    case 'I': chosen = header->customer_inv; break;
    case 'S': chosen = header->customer_stat; break;
    case 'G': chosen = header->customer_grp; break;
    default: break;
  }
  // Tested over the fixed eight characters; a blank alternative account falls back to the
  // customer, so the search does not run on a blank account, which would mean the general entries.
  return chosen && !blank(chosen, 8) ? chosen : header->customer;
}

}  // namespace

void price_request_from_order(opdet_rec* line, ophead_rec* header, price_request* request,
                              double qty_stock, double qty_line, int price_decimals,
                              int qty_decimals, int account_first, const char* date_text,
                              int multi_unit, int keep_price_unit, char* stock_unit,
                              char* own_list, const char* account_letter, double orig_qty_line,
                              stock_rec* stock_row, int qty_answer, int vat_change_popup,
                              opdet_xstruct* extension) {
  // The request mostly holds pointers into the line and header, so price_search writes its results
  // straight into the line, and both records must outlive the request.
  price_request& r = *request;
  r.purchase = 0;
  r.search_lists = -1;
  r.back_order = 0;
  r.reserved = -1;
  r.price_day = static_cast<std::int32_t>(datchk(date_text));
  r.list_handle = FileHandle(oplist_file_no, 1);
  r.matrix_handle = FileHandle(opdscnt_file, 1);
  r.qty_stock = qty_stock;
  r.qty_line = qty_line;
  // With 20 stock units for 2 line units, an original quantity of 5 gives 5 * (20 / 2) = 50 stock
  // units below. A line quantity of 0 has no ratio, and the original quantity is taken as it is.
  r.orig_qty_line = orig_qty_line;
  // The original quantity in stock units, at the line's own ratio of units.
  r.orig_qty_stock = qty_line != 0 ? orig_qty_line * (qty_stock / qty_line) : orig_qty_line;
  r.price_decimals = price_decimals;
  r.qty_decimals = qty_decimals;
  r.account_first = account_first;
  r.multi_unit = multi_unit;
  r.keep_price_unit = keep_price_unit;
  r.own_list = own_list;
  r.list_code = header->price_list;
  r.cust_disc_group = header->discount_code;
  r.account = price_request_account_of(header, account_letter);
  r.check_product = line->product;
  r.product = line->product;
  r.prod_disc_group = line->disc_code;
  r.stock_unit = stock_unit;
  r.line_unit = line->unit;
  r.price_unit = line->alt_unit;
  r.line_op = line->conv_operator;
  // The line factor is a copy, with 0 made 1 so that it can be used as a factor; the price factor
  // below is a pointer. A change price_search makes to the line factor thus stays in the request,
  // while one to the price factor reaches the line.
  r.line_factor = line->conv_factor != 0 ? line->conv_factor : 1;
  r.price_op = line->alt_conv_operator;
  r.price_factor = &line->alt_conv_factor;
  r.abs_disc_flag = line->abs_discount;
  r.vat_incl = line->vat_ind;
  r.net_pu = &line->search_net_price;
  r.list_pu = &line->search_list_price;
  r.disc_pu = &line->search_discount;
  r.net_lu = &line->unit_net_price;
  r.list_lu = &line->unit_list_price;
  r.disc_lu = &line->unit_discount;
  r.net_su = &line->net_price;
  r.list_su = &line->list_price;
  r.disc_su = &line->discount;
  r.line_type = line->line_type;
  r.stock_row = stock_row;
  // Without the feature the answer is forced to 0, and price_search then neither asks for the
  // break quantity nor warns of a changed VAT indicator.
  const bool choice = UsingProject("DA0194") != 0;
  r.qty_answer = choice ? qty_answer : 0;
  r.vat_change_popup = choice ? vat_change_popup : 0;
  // A null pointer here tells price_search to leave the extension value alone.
  r.india_ext = LegalPaperIndia() && extension ? extension->excise_included : nullptr;
}
