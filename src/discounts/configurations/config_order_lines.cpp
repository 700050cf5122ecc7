// Order lines made from the lines of a configuration.
#include "src/discounts/configurations/config_order_lines.h"

#include <cstdio>
#include <cstring>

#include "platform/core/values/numbers.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/common/lines/order_line_values.h"
#include "src/common/units/unit_conversion.h"
#include "src/cyclor/oi/lines/oi_line_units.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/product_steps/line_defaults.h"
#include "src/orderlines/product_steps/line_supplier_cost.h"
#include "src/orderlines/stock/stock_error.h"
#include "src/pricing/units/unit_definitions.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/stock_row_wait.h"

namespace {

// The stock row is read again on a handle of its own: the line's handle
// keeps its lock.
constexpr int reread_instance = 3;

// The item's own unit, which pricing converts the line's unit to.
void set_item_unit(line_ctx* line, const char* unit) {
  // Seven bytes are written: the unit padded to six characters and a terminator, so the byte after
  // the unit is set as well.
  std::snprintf(line->item_text + item_unit_offset, 7, "%-6.6s", unit);
}

// Keeps the three copies of the quantity decimals equal: the currency's, which finish_line hands
// to oi_value_formats, and the line's two digits. Callers therefore set them before finish_line,
// and config_line_quantities reads qty_dec back for its rounding. Each digit field takes one
// figure, so decimals must be 0 to 9.
void set_decimals(order_ctx* order, opdet_rec* line, int decimals) {
  order->currency->qty_decimals = decimals;
  std::snprintf(line->qty_dec, sizeof line->qty_dec, "%1d", decimals);
  std::snprintf(line->unit_qty_dec, sizeof line->unit_qty_dec, "%1d", decimals);
}

// Unit decimals, value formats and nominal codes of a filled line.
void finish_line(order_ctx* order, line_ctx* line) {
  // Comes last in filling a line, since the nominal codes are worked out from the line as it then
  // stands. A missing sysdir counts as -1 and an order without a customer as a blank category.
  oi_value_formats(order->currency);
  const currency_ctx& c = *order->currency;
  const int sysdir = order->files->sysdir ? *order->files->sysdir : -1;
  line_nominal_codes(&line->line, c.cos_post, c.service_cos, c.nl_goods, c.nl_stock, c.nl_cost, c.nl_sales, sysdir,
                     order->files->opcos, order->customer ? order->customer->category : "");
}

// The free stock decides how much of the quantity can be had: false when
// there is none for a quantity; a part with "req_not_free". Free stock below
// 0 (more allocated than held) never lowers a quantity of 0.
bool free_stock_limit(const config_line_state* state, double* quantity) {
  // The quantity may be a member of the packed order line, so it is loaded and stored through the
  // unaligned helpers. With 10 asked, free stock of 4 stores 4 and returns true, while free stock
  // of 0 returns false and leaves the 10. With 0 asked and free stock of -2 it returns true and
  // changes nothing.
  const double asked = load_unaligned(quantity);
  if (state->free_stock <= 0 && asked != 0) {
    fpopmsg("no_stock", state->stock_key, 0);
    return false;
  }
  if (state->free_stock > 0 && state->free_stock < asked) {
    fpopmsg("req_not_free", state->stock_key, 0);
    store_unaligned(quantity, state->free_stock);
  }
  return true;
}

}  // namespace

void config_line_to_order_line(const order_ctx* order, const opdtcon_rec& row, opdet_rec* line) {
  *line = opdet_new();
  // The order number is a fixed-width field: exactly its size is copied, with no terminator.
  std::memcpy(line->order_no, fit_text(order->header->order_no, sizeof line->order_no).data(), sizeof line->order_no);
  // The kind is taken over as the line type, and config_line_quantities later compares it with the
  // stock type to decide whether free stock matters. The row's quantity is not copied here.
  line->line_type[0] = row.kind;
  line->line_type[1] = '\0';
  set_row_text(line->warehouse, fit_text(row.warehouse, 2));
  set_row_text(line->product, fit_text(row.product, 20));
  // The short text becomes the first description and the long one the second.
  set_row_text(line->description, fit_text(row.short_desc, 20));
  set_row_text(line->description2, fit_text(row.long_desc, 40));
  const ophead_rec& header = *order->header;
  set_row_text(line->analysis_code_1, fit_text(header.tran_code1, 10));
  set_row_text(line->analysis_code_2, fit_text(header.tran_code2, 10));
  set_row_text(line->analysis_code_3, fit_text(header.tran_code3, 10));
  line->conv_factor = line->second_factor = 1;
  set_row_text(line->conv_operator, "*");
  std::memcpy(line->dt_make_wo, header.hwo_make, sizeof line->dt_make_wo);
}

// Expects config_line_to_order_line to have put the service code in the line's product. The
// service is read without a lock, as nothing in it is changed.
int config_service_line(order_ctx* order, line_ctx* line) {
  opdet_rec& l = line->line;
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", l.product);
  opserv_rec service{};
  if (!FileRead(opserv_file, 1, "D", 1, key, 0, &service, 0)) {
    stock_read_error(*Geterrcode());
    return 0;
  }
  set_row_text(l.unit, fit_text(service.unit, 6));
  set_item_unit(line, service.unit);
  set_row_text(l.disc_code, fit_text(service.disc_code, 5));
  set_row_text(l.nl_cat, fit_text(service.nl_cat, 3));
  set_row_text(l.analysis_a, fit_text(service.analysis_a, 11));
  set_row_text(l.analysis_b, fit_text(service.analysis_b, 11));
  set_row_text(l.analysis_c, fit_text(service.analysis_c, 11));
  // A service has no bin and no serial numbers, so both are blanked.
  set_row_text(l.bin, std::string(10, ' '));
  set_row_text(l.serial_ind, " ");
  // The service has a single price, used as list and net price alike. The conversion to the
  // order's currency must come before line_copy_net_price, which spreads the net price over the
  // unit and search prices; the other way round those would keep the unconverted price.
  l.list_price = l.net_price = service.price;
  l.cost = service.cost;
  l.weight = service.weight;
  line_vat_defaults(order, line, service.tax_class, service.vat_ind[0], true);
  set_decimals(order, &l, unit_decimals(order->unit_mode >= 1, l.unit, nullptr, nullptr,
                                        order->currency->stock_qty_decimals));
  line_prices_to_order_currency(order, line, false);
  line_copy_net_price(&l);
  finish_line(order, line);
  return 1;
}

// Needs the line's warehouse and product already set, as the stock key is built from them. After a
// successful read the stock row is locked on the order's stock handle and nothing in this function
// releases it, also when a later step returns 0.
int config_product_line(order_ctx* order, line_ctx* line, config_line_state* state, const char* labels) {
  opdet_rec& l = line->line;
  set_stock_key(state->stock_key, l.warehouse, l.product);
  const int status = stock_row_read_waiting(order->files->stock, state->stock_key, &state->stock, "stock_locked");
  if (status < 0) {
    stock_read_error(status);
    return 0;
  }
  // The reservations of this row, not those the check step read last.
  stock_rec again{};
  // Only the extension values of this second read are used. The copy in again is dropped, and
  // state->stock stays the row read under lock.
  if (!config_stock_read(reread_instance, state->stock_key, &again, &state->stock_ext)) {
    stock_read_error(*Geterrcode());
    return 0;
  }
  if (!line_supplier_cost_found(order, line)) return 0;
  const stock_rec& stock = state->stock;
  set_row_text(l.unit, fit_text(stock.unit, 6));
  set_item_unit(line, stock.unit);
  set_row_text(l.bin, fit_text(stock.stock_bin, 10));
  // The stock row's fourth and fifth analysis codes serve as the line's discount code and nominal
  // category.
  set_row_text(l.disc_code, fit_text(stock.analysis_d, 8));
  set_row_text(l.nl_cat, fit_text(stock.analysis_e, 3));
  set_row_text(l.serial_ind, fit_text(stock.serial_flag, 1));
  set_row_text(l.analysis_a, fit_text(stock.analysis_a, 11));
  set_row_text(l.analysis_b, fit_text(stock.analysis_b, 11));
  set_row_text(l.analysis_c, fit_text(stock.analysis_c, 11));
  l.weight = stock.weight;
  line_stock_prices(order, line, stock);
  line_vat_defaults(order, line, stock.product_tax_class, stock.tax_class[0]);
  set_row_text(l.label_qty, fit_text(labels, 4));
  // The mark is "B" only when both conditions hold: cost method F with batch flag B gives "B",
  // while the same product under another cost method, or with none set, gives "L".
  const bool queued = order->cost_method && (order->cost_method[0] == 'L' || order->cost_method[0] == 'F');
  const bool batched = stock.batch_flag[0] == 'B' || stock.batch_flag[0] == 'F';
  set_row_text(l.load_mark, queued && batched ? "B" : "L");
  set_decimals(order, &l, unit_decimals(order->unit_mode >= 1, stock.unit, nullptr, stock.qty_decimals,
                                        order->currency->stock_qty_decimals));
  line_copy_net_price(&l);
  finish_line(order, line);
  return 1;
}

// Multiplies the numbers of configurations in the state by n and spreads the result by mode; the
// modes that only order win over the other two. The line must already have its type and decimals,
// and for a product the state must hold its stock row. On false the line may be partly filled and
// is not to be used.
bool config_line_quantities(order_ctx* order, line_ctx* line, config_line_state* state, double n) {
  opdet_rec& l = line->line;
  // A qty_dec that is no digit, such as a blank, counts as no decimals.
  const int decimals = l.qty_dec[0] >= '0' && l.qty_dec[0] <= '9' ? l.qty_dec[0] - '0' : 0;
  // With 3 ordered, 2 allocated, n of 2.5 and one decimal, this makes 7.5 ordered and 5.0
  // allocated.
  const double ordered = vemoround(state->ordered * n, decimals, 0);
  const double allocated = vemoround(state->allocated * n, decimals, 0);
  const bool product = l.line_type[0] == opdet_line_type::stock;
  l.qty_allocated = l.qty_despatched = 0;
  // This status stands when nothing below changes it, as for a line that is only ordered.
  l.order_line_status[0] = opdet_line_status::allocated;
  const bool ordered_only = (order->mode & (order_mode::standard_order | order_mode::quotation)) != 0;
  if (!ordered_only && (order->mode & order_mode::allocates)) {
    l.qty_ordered = ordered;
    l.qty_allocated = allocated;
    if (product) {
      state->free_stock = config_free_stock(order, line, state);
      if (!free_stock_limit(state, &l.qty_allocated)) return false;
    }
    // Both figures were rounded to the same decimals, so they can be compared directly. With 10
    // ordered and 10 to allocate but 4 free, the line keeps 10 ordered, 4 allocated, and is a back
    // order.
    if (l.qty_ordered != l.qty_allocated) l.order_line_status[0] = opdet_line_status::back_order;
  } else if (!ordered_only && (order->mode & order_mode::invoice)) {
    // An invoice starts from the allocated figure and uses the cut quantity for all three fields,
    // so nothing is left on back order: 10 wanted with 4 free becomes 4 ordered, allocated and
    // despatched.
    double quantity = allocated;
    if (product) {
      state->free_stock = config_free_stock(order, line, state);
      if (!free_stock_limit(state, &quantity)) return false;
    }
    l.qty_ordered = l.qty_allocated = l.qty_despatched = quantity;
    l.order_line_status[0] = opdet_line_status::despatched;
  } else {
    // Standard orders, quotations, and orders that allocate nothing.
    l.qty_ordered = ordered;
  }
  return true;
}

// Copies what the line holds at the time of the call, so it has to follow the step that sets the
// quantities.
void line_keep_original_qty(opdet_rec* line) {
  line->unit_qty_ordered = line->qty_ordered;
  line->unit_tax_amount = line->tax_amount;
  line->unit_qty_allocated = line->qty_allocated;
  line->unit_qty_despatched = line->qty_despatched;
}

void line_copy_net_price(opdet_rec* line) {
  // All four prices take the net price; the line's own list_price is left as it is.
  line->unit_list_price = line->unit_net_price = line->search_list_price = line->search_net_price = line->net_price;
  if (blank_text(line->unit, 6)) {
    char unit[7];
    default_unit(unit);
    set_row_text(line->unit, unit);
  }
}
