// The fields of one bundle component line: what a component line takes from
// its stock or service row, its quantities, price, scheme discounts, value
// and tax, nominal codes, back-order pick and the extension tables it is
// written with.
#include "src/discounts/bundles/bundle_component_fields.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/globals/status.h"
#include "src/common/lines/line_discount_pct.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/lines/oi_line_price_search.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/charges/line_discount_calc.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr int sysdir_file = 0;
// Extension tables of order lines.
constexpr int opdetr_file = 155;
constexpr int opdetp_file = 180;
constexpr int opdetus_file = 1016;

bool read_exact(int handle, const std::string& key, void* row, int length) {
  char buffer[121] = {};
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  return handle >= 0 && ARead(handle, readmode::exact, buffer, 1, lockflag::none, row, length) >= 0;
}

// A component of an order allocated in part (some but not all).
bool short_line(const opdet_rec& line) { return line.qty_allocated > 0 && line.qty_allocated < line.qty_ordered; }

}  // namespace

// The line's fields from the component's stock or service row (the stock
// row into stock); false when the row is gone.
bool bundle_component_describe(opdet_rec& line, const bundle_node& node, stock_rec& stock) {
  if (node.type == 'C') {
    set_row_text(line.warehouse, node.component.substr(0, 2));
    set_row_text(line.description2, node.description);
    return true;
  }
  if (node.type == 'S') {
    opserv_rec service{};
    if (!read_exact(FileHandle(opserv_file, 1), node.component.substr(2), &service, sizeof service)) return false;
    set_row_text(line.warehouse, "  ");
    set_row_text(line.product, node.component.substr(2, 20));
    set_row_text(line.description, row_text(service.description).substr(0, 21));
    set_row_text(line.description2, node.description);
    line.list_price = line.net_price = service.price;
    line.weight = service.weight;
    set_row_text(line.disc_code, row_text(service.disc_code));
    set_row_text(line.nl_cat, row_text(service.nl_cat));
    return true;
  }
  if (!read_exact(FileHandle(8, 1), node.component, &stock, sizeof stock)) return false;
  set_row_text(line.warehouse, node.component.substr(0, 2));
  set_row_text(line.product, node.component.substr(2, 20));
  set_row_text(line.description, row_text(stock.description).substr(0, 21));
  set_row_text(line.description2, node.description);
  set_row_text(line.bin, row_text(stock.stock_bin));
  set_row_text(line.vat_ind, row_text(stock.tax_class));
  set_row_text(line.nl_cat, row_text(stock.analysis_e).substr(0, 3));
  line.list_price = line.net_price = stock.selling_price;
  line.weight = stock.weight;
  return true;
}

// Quantities, prices and value of a component line from its entry.
void bundle_component_quantities(opdet_rec& line, const bundle_node& node, const order_ctx* order, int qty_decimals) {
  const char op[2] = {node.conv_operator, '\0'};
  line.conv_operator[0] = node.conv_operator;
  line.conv_factor = node.factor;
  line.second_factor = 1;
  std::snprintf(line.qty_dec, sizeof line.qty_dec, "%1d", node.qty_decimals);
  std::snprintf(line.unit_qty_dec, sizeof line.unit_qty_dec, "%1d", node.qty_decimals);
  set_row_text(line.unit, node.unit);
  const bool orders = (order->mode & order_mode::sales_order) != 0;
  if (orders) {
    line.unit_qty_ordered = node.required;
    line.unit_qty_allocated = node.allocated;
  } else {
    const double moved = (order->mode & order_mode::invoice) ? node.allocated : node.required;
    line.unit_qty_ordered = line.unit_qty_despatched = moved;
  }
  line.qty_ordered = factor_convert(line.unit_qty_ordered, qty_decimals, node.factor, op);
  line.qty_allocated = factor_convert(line.unit_qty_allocated, qty_decimals, node.factor, op);
  line.qty_despatched = factor_convert(line.unit_qty_despatched, qty_decimals, node.factor, op);
  if (node.type == 'C') return;
  const int value_decimals = order->currency ? order->currency->value_decimals : 2;
  line.cost = node.unit_cost;
  line.unit_cost = factor_convert_b(node.unit_cost, value_decimals, node.factor, op);
  line.unit_list_price = line.unit_net_price = factor_convert_b(line.net_price, value_decimals, node.factor, op);
  if (orders)
    line.order_line_status[0] = line.unit_qty_allocated < line.unit_qty_ordered && order->back_orders ? 'B' : ' ';
  else
    line.order_line_status[0] = 'D';
}

// The component's price from the price search, in its own unit and
// quantities; without a price found it keeps its stock or service price.
void bundle_component_price(opdet_rec& component, const bundle_node& node, order_ctx* order,
                     const line_ctx* bundle_context, const stock_rec& stock) {
  if (component.line_type[0] == 'C') return;
  line_ctx work = *bundle_context;
  work.line = component;
  std::snprintf(work.item_text + item_unit_offset, sizeof work.item_text - item_unit_offset, "%s",
                node.stock_unit.c_str());
  stock_context stock_ctx{};
  stock_ctx.row = stock;
  if (oi_line_price_search(0, order, &work, component.line_type[0] == 'P' ? &stock_ctx : nullptr, 0))
    component = work.line;
}

// The component's scheme discounts, when its bundle is priced by its
// components ("b"): worked out under the key the line will take (the bundle
// line's number plus the counter), with no screen row of its own.
bool bundle_component_discounts(opdet_rec& component, order_ctx* order, const line_ctx* bundle_context, int counter) {
  if (!UsingDA0514() || component.bundle_link[0] != opdet_line_type::bundle_alt || component.line_type[0] == 'C')
    return true;
  line_ctx work = *bundle_context;
  work.line = component;
  work.row = -1;
  opdet_set_key(work.line, row_text(order->header->order_no), opdet_lineno(bundle_context->line) + counter);
  if (!line_discount_calc(order, &work)) return false;
  std::memcpy(work.line.order_no, component.order_no, opdet_key_length + 1);
  component = work.line;
  return true;
}

// The value and VAT of a component line at its net price: the despatched
// quantity on an invoice; on an order the allocated one of a line allocated
// in part, else the ordered one. The line takes its bundle's VAT code. Under
// legal paper the order's price basis follows the same quantity, and value
// and tax are worked out as for any line, on that basis; otherwise the VAT
// is the bundle's rate of the value.
void bundle_component_value_tax(opdet_rec& line, opdet_xstruct& extension, const opdet_rec& bundle, order_ctx* order) {
  std::memcpy(line.vat_code, bundle.vat_code, sizeof line.vat_code);
  line.vat_rate = bundle.vat_rate;
  if (line.line_type[0] == 'C') return;
  const int value_decimals = order->currency ? order->currency->value_decimals : 2;
  const bool orders = (order->mode & order_mode::sales_order) != 0;
  const double quantity = !orders ? line.qty_despatched : short_line(line) ? line.qty_allocated : line.qty_ordered;
  if (order->header_lp && LegalPaperMode()) {
    const int flags = order->header_lp->lp_flags;
    order->header_lp->lp_flags = !orders ? lp_basis_4(flags) : short_line(line) ? lp_basis_1(flags) : lp_basis_2(flags);
    line_value_tax(&line.value, quantity, line.net_price, &line, value_decimals, nullptr, order->header_lp,
                   &extension);
    line_discount_pct(&line);
    return;
  }
  line_discount_pct(&line);
  line.value = vemoround(quantity * line.net_price, value_decimals, 0);
  line.vat_amount = vemoround(line.value * line.vat_rate / 100, value_decimals, 0);
}

// The component's sales, stock and cost accounts from its category, else
// the order's defaults.
void bundle_component_nominal_codes(opdet_rec& line, const order_ctx* order) {
  if (line.line_type[0] == 'C' || !order->currency) return;
  const currency_ctx& c = *order->currency;
  line_nominal_codes(&line, c.cos_post, c.service_cos, c.nl_goods, c.nl_stock, c.nl_cost, c.nl_sales,
                     order->files && order->files->sysdir ? *order->files->sysdir : FileHandle(sysdir_file, 1),
                     c.cos_post ? FileHandle(opcos_file, 1) : -1,
                     order->customer ? order->customer->category : "");
}

// What a component of an order picks of its back order: 2 all it lacks, 1
// its share of the bundle line's pick quantity, 0 nothing.
void bundle_component_pick(opdet_xstruct& extension, const bundle_node& node, int pick_mode, int qty_decimals) {
  if (node.type == 'C') return;
  const char op[2] = {node.conv_operator, '\0'};
  extension.dttrpick = pick_mode == 2   ? node.required - node.allocated
                       : pick_mode == 1 ? node.back_order_pick
                                        : 0;
  extension.dtpick = factor_convert(extension.dttrpick, qty_decimals, node.factor, op);
}

// The extension tables a component line is written with: the part-release
// column follows the bundle line's; the contract and sales-tax location
// columns are written as the line holds them (the asset-template column is
// selected where templates are attached).
void bundle_component_extensions(opdet_xstruct& extension, const opdet_xstruct& bundle_extension) {
  if (OPPartRelease()) {
    std::memcpy(extension.partial_release, bundle_extension.partial_release, sizeof extension.partial_release);
    FXSelect(opdet_file, opdetp_file);
  }
  if (RBInstalled()) FXSelect(opdet_file, opdetr_file);
  FXSelect(opdet_file, opdetus_file);
}
