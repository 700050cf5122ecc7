// Writing the component lines of an exploded bundle.
#include "src/discounts/bundle_lines.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/messages.h"
#include "platform/core/dbi.h"
#include "platform/core/numbers.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/common/lines/line_discount_pct.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/oi_line_price_search.h"
#include "src/cyclor/oi/oi_stock_effects.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock_context.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/line_history.h"
#include "src/datafile/access/prefix_delete.h"
#include "src/orderlines/inserts/line_display_sequence.h"
#include "src/orderlines/line_store/line_store.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/original_orders/original_order_stored_line.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/discounts/charges/line_discount_calc.h"
#include "src/discounts/bundle_deferred_updates.h"
#include "src/discounts/bundle_explode.h"
#include "src/discounts/free_qty_lines.h"
#include "src/datafile/settings/module_switches.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/discounts/bundle_short_fall.h"
#include "src/discounts/bundle_tax_location.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/orderlines/fa_templates/fa_templates.h"
#include "src/orderlines/fa_templates/fa_templates_enter.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/ec/ec_line_details.h"
#include "src/tax/ec/ec_trade.h"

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

// The line's fields from the component's stock or service row (the stock
// row into stock); false when the row is gone.
bool describe_component(opdet_rec& line, const bundle_node& node, stock_rec& stock) {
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
void component_quantities(opdet_rec& line, const bundle_node& node, const order_ctx* order, int qty_decimals) {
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
void component_price(opdet_rec& component, const bundle_node& node, order_ctx* order,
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
void component_discounts(opdet_rec& component, order_ctx* order, const line_ctx* bundle_context, int counter) {
  if (!UsingDA0514() || component.bundle_link[0] != opdet_line_type::bundle_alt || component.line_type[0] == 'C')
    return;
  line_ctx work = *bundle_context;
  work.line = component;
  work.row = -1;
  opdet_set_key(work.line, row_text(order->header->order_no), opdet_lineno(bundle_context->line) + counter);
  line_discount_calc(order, &work);
  std::memcpy(work.line.order_no, component.order_no, opdet_key_length + 1);
  component = work.line;
}

// A component of an order allocated in part (some but not all).
bool short_line(const opdet_rec& line) { return line.qty_allocated > 0 && line.qty_allocated < line.qty_ordered; }

// The value and VAT of a component line at its net price: the despatched
// quantity on an invoice; on an order the allocated one of a line allocated
// in part, else the ordered one. The line takes its bundle's VAT code. Under
// legal paper the order's price basis follows the same quantity, and value
// and tax are worked out as for any line, on that basis; otherwise the VAT
// is the bundle's rate of the value.
void component_value_tax(opdet_rec& line, opdet_xstruct& extension, const opdet_rec& bundle, order_ctx* order) {
  std::memcpy(line.vat_code, bundle.vat_code, sizeof line.vat_code);
  line.vat_rate = bundle.vat_rate;
  if (line.line_type[0] == 'C') return;
  const int value_decimals = order->currency ? order->currency->value_decimals : 2;
  const bool orders = (order->mode & order_mode::sales_order) != 0;
  const double quantity = !orders ? line.qty_despatched : short_line(line) ? line.qty_allocated : line.qty_ordered;
  if (order->header_lp && LegalPaperMode()) {
    int& flags = order->header_lp->lp_flags;
    flags = !orders ? lp_basis_4(flags) : short_line(line) ? lp_basis_1(flags) : lp_basis_2(flags);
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
void component_nominal_codes(opdet_rec& line, const order_ctx* order) {
  if (line.line_type[0] == 'C' || !order->currency) return;
  const currency_ctx& c = *order->currency;
  line_nominal_codes(&line, c.cos_post, c.service_cos, c.nl_goods, c.nl_stock, c.nl_cost, c.nl_sales,
                     order->files && order->files->sysdir ? *order->files->sysdir : FileHandle(sysdir_file, 1),
                     c.cos_post ? FileHandle(opcos_file, 1) : -1,
                     order->customer ? order->customer->category : "");
}

// Free goods a component of a bundle priced by its components earns, when
// the bundle line itself is marked so; the line counter moves past them.
void component_free_lines(const opdet_rec& component, const opdet_rec& bundle, order_ctx* order, int* last) {
  if (!UsingDA0514() || bundle.bundle_link[0] != opdet_line_type::bundle_alt || component.line_type[0] == 'C')
    return;
  int created = 0;
  free_qty_lines_create(order, std::string(component.order_no, opdet_key_length).c_str(), order->header->warehouse,
                        &created, bundle_unattended(order) ? 1 : 0, last, nullptr, 0);
}

// What a component of an order picks of its back order: 2 all it lacks, 1
// its share of the bundle line's pick quantity, 0 nothing.
void component_pick(opdet_xstruct& extension, const bundle_node& node, int pick_mode, int qty_decimals) {
  if (node.type == 'C') return;
  const char op[2] = {node.conv_operator, '\0'};
  extension.dttrpick = pick_mode == 2   ? node.required - node.allocated
                       : pick_mode == 1 ? node.back_order_pick
                                        : 0;
  extension.dtpick = factor_convert(extension.dttrpick, qty_decimals, node.factor, op);
}

// A product component ordered beyond its allocation adds what it lacks to
// the stock row's back-ordered quantity; its allocation takes it off again.
void record_back_order(const opdet_rec& line, const bundle_node& node) {
  if (node.type == 'P' && line.qty_allocated < line.qty_ordered)
    bundle_stock_add(node.component, 0, line.qty_ordered - line.qty_allocated, 1);
}

// A component of an invoice leaves stock (a credit note's comes back). An
// unattended run (the order load) moves its components' stock itself,
// through the cost queues when they are in use.
void issue_component(const opdet_rec& line, const order_ctx* order) {
  if (line.line_type[0] != 'P' || line.qty_despatched == 0) return;
  const bool credit = std::strncmp(order->header->order_no, "CN", 2) == 0;
  const int handle = FileHandle(8, 2);
  char key[121] = {};
  set_stock_key(key, line.warehouse, line.product);
  stock_rec stock{};
  if (ARead(handle, readmode::exact, key, 1, lockflag::lock, &stock, sizeof stock) < 0) return;
  const double moved = credit ? line.qty_despatched : -line.qty_despatched;
  stock.qty_in_stock = vemoround(stock.qty_in_stock + moved, 6, 0);
  stock.movement_qty_a[0] = vemoround(stock.movement_qty_a[0] - moved, 6, 0);
  stock.movement_qty_b[0] = vemoround(stock.movement_qty_b[0] - moved, 6, 0);
  set_row_text(stock.last_movement_date, row_text(order->header->date_despatched));
  ARewrite(handle, &stock, sizeof stock, 0);
  dbi_unlock(handle, 0);
}

// A product line's batch allocations given back.
void component_batches_release(const opdet_rec& line) {
  if (line.line_type[0] != 'P') return;
  const allocation_reference reference = oi_allocation_reference(std::string(line.order_no, opdet_key_length).c_str());
  const double allocated = OrderLineAllocatedQty(reference.text);
  if (allocated <= 0) return;
  char key[121] = {};
  set_stock_key(key, line.warehouse, line.product);
  stock_rec stock{};
  if (!read_exact(FileHandle(stock_file, 1), key, &stock, sizeof stock)) return;
  DeallocateBatches(reference.text, "op", &stock, "", allocated, "", "", -1, -1);
}

// The extension tables a component line is written with: the part-release
// column follows the bundle line's; the contract and sales-tax location
// columns are written as the line holds them (the asset-template column is
// selected where templates are attached).
void component_extensions_select(opdet_xstruct& extension, const opdet_xstruct& bundle_extension) {
  if (OPPartRelease()) {
    std::memcpy(extension.partial_release, bundle_extension.partial_release, sizeof extension.partial_release);
    FXSelect(opdet_file, opdetp_file);
  }
  if (RBInstalled()) FXSelect(opdet_file, opdetr_file);
  FXSelect(opdet_file, opdetus_file);
}

// A component line written, with its entry.
struct written_line {
  opdet_rec line;
  const bundle_node* node;
};

// What hangs on a component line once every line of the bundle is written
// (so that a failed explosion has nothing of it to undo): its original-order
// link, Australian tax row and EC details; on an order the back order of
// what it lacks, on an invoice stored on screen the stock it moves.
void component_rows_follow(const opdet_rec& component, const bundle_node& node, order_ctx* order,
                           const char* section) {
  if (order->orig_orders) orig_link_store(order, component, section, orig_link::new_line);
  aus_line_tax_row(&component, aus_row::write);
  if (node.type != 'C' && ec_trade_active() == -1) {
    const bool service = node.type == 'S';
    ec_detail_update(std::string(component.order_no, opdet_key_length).c_str(), order->header->customer,
                     service ? node.component.substr(2).c_str() : node.component.c_str(),
                     service ? ec_item_kind::sales_service : ec_item_kind::stock_product, nullptr,
                     ec_line_kind::sales_order, 1, order->currency ? order->currency->value_decimals : 2, 0, 0,
                     component.weight, 0, 0, nullptr, 0, nullptr);
  }
  if (order->mode & order_mode::sales_order)
    record_back_order(component, node);
  else if (!bundle_unattended(order))
    issue_component(component, order);
}

// Lines keep a display-order history row (items DA0514 or DA0619).
bool display_history() { return UsingDA0514() || UsingDA0619(); }

// The display-order row of a component line. A bundle line stored in place
// of an inserted line (DA0619) keeps its components right after it in the
// display order, each after the one before; otherwise, or when the line
// before has no display row, the component has a row of its own.
void component_display_row(const line_ctx* bundle_context, const std::string& previous_key,
                           const std::string& key) {
  if (UsingDA0619() && bundle_context->insert_pending &&
      attached_lines_renumber(previous_key.c_str(), key.c_str(), 0, -1) == -1)
    return;
  opdeth_add_line(key.c_str());
}

}  // namespace

void bundle_marker(char (&marker)[6], char bundle_type, int bundle_number) {
  std::snprintf(marker, sizeof marker, "%c%4d", bundle_type, bundle_number);
}

void bundle_lines_delete(bundle_list& list, const opdet_rec& bundle_line, int first, int last, int handle) {
  const std::string order_no(bundle_line.order_no, sizeof bundle_line.order_no);
  for (int number = first; number <= last; ++number) {
    char key[121] = {};
    std::snprintf(key, sizeof key, "%s", opdet_key(order_no, number).c_str());
    opdet_rec stored{};
    if (line_row_delete(handle, key, &stored)) {
      component_batches_release(stored);
      lp_delete(1, key, lp_record::order_line);
    }
    if (display_history()) line_history_delete(key);
    if (UsingDA0619()) FileDeleteByPrefix(opdeth_file, 1, key, static_cast<int>(opdet_key_length));
  }
  bundle_allocation_release(list);
}

namespace {

// The templates of component lines numbered first to last, when a failed
// explosion removes the lines.
void drop_component_templates(const std::string& order_no, int first, int last) {
  if (!UsingDA0476()) return;
  for (int number = first; number <= last; ++number) line_fa_templates_drop(opdet_key(order_no, number).c_str());
}

int create_lines(bundle_list& list, order_ctx* order, line_ctx* line) {
  opdet_rec& bundle = line->line;
  const int qty_decimals = SysKeyInt("STQTYDEC", "10");
  const int bundle_number = opdet_lineno(bundle);
  const bool orders = (order->mode & order_mode::sales_order) != 0;
  int pick_mode = bundle_pick_lines() ? 1 : 0;
  if (order->mode & (order_mode::allocates | order_mode::invoice)) {
    if (!bundle_short_fall(order->mode, order->back_orders, list, bundle, 0, true, !bundle_unattended(order),
                           &line->line_ext, &pick_mode)) {
      bundle_allocation_release(list);
      return 0;
    }
  }
  const std::string order_no(bundle.order_no, sizeof bundle.order_no);
  int last = line->last_line;
  double bundle_cost = 0;
  const double bundle_qty = orders ? bundle.qty_ordered : bundle.qty_despatched;
  int counter = 0;
  std::string previous_key = opdet_key(order_no, bundle_number);
  std::vector<written_line> written;
  for (const bundle_node& node : list) {
    opdet_rec component = opdet_new();
    bundle_marker(component.bundle_link, bundle.line_type[0], bundle_number);
    component.line_type[0] = node.type;
    stock_rec stock{};
    opdet_xstruct extension{};
    if (!describe_component(component, node, stock) ||
        (UsingDA0263() && order->header_ext &&
         !bundle_component_tax_location(*order->header_ext, component, extension))) {
      fpopmsg("cant_make_details", node.component.c_str(), 0);
      drop_component_templates(order_no, line->last_line + 1, last);
      bundle_lines_delete(list, bundle, line->last_line + 1, last, order->files->opdet);
      return 0;
    }
    component_quantities(component, node, order, qty_decimals);
    component_price(component, node, order, line, stock);
    component_discounts(component, order, line, ++counter);
    component_value_tax(component, extension, bundle, order);
    component_nominal_codes(component, order);
    opdet_follow_bundle(component, bundle);
    std::memcpy(component.analysis_a, bundle.analysis_a, sizeof component.analysis_a);
    std::memcpy(component.analysis_b, bundle.analysis_b, sizeof component.analysis_b);
    std::memcpy(component.analysis_c, bundle.analysis_c, sizeof component.analysis_c);
    opdet_set_key(component, order_no, ++last);
    component_extensions_select(extension, line->line_ext);
    if (orders && bundle_pick_lines()) {
      component_pick(extension, node, pick_mode, qty_decimals);
      FXSelect(opdet_file, 503);
    }
    if (UsingDA0476() && !bundle_unattended(order)) {
      if (!component_fa_templates(order, &component, &extension)) {
        fpopmsg("cant_make_details", node.component.c_str(), 0);
        drop_component_templates(order_no, line->last_line + 1, last);
        bundle_lines_delete(list, bundle, line->last_line + 1, last - 1, order->files->opdet);
        return 0;
      }
      FXSelect(opdet_file, opdetfa_file);
    }
    if (!FileWritex(opdet_file, -1, order->files->opdet, &component, &extension, 1, opdet_size, sizeof extension)) {
      fpopmsg("cant_make_details", node.component.c_str(), 0);
      drop_component_templates(order_no, line->last_line + 1, last);
      bundle_lines_delete(list, bundle, line->last_line + 1, last - 1, order->files->opdet);
      return 0;
    }
    if (display_history()) component_display_row(line, previous_key, opdet_key(order_no, last));
    previous_key = opdet_key(order_no, last);
    written.push_back({component, &node});
    component_free_lines(component, bundle, order, &last);
    if (node.type != 'C' && bundle_qty != 0)
      bundle_cost += component.cost * ((orders ? component.qty_ordered : component.qty_despatched) / bundle_qty);
  }
  for (const written_line& w : written) component_rows_follow(w.line, *w.node, order, line->section);
  const char op[2] = {bundle.conv_operator[0] ? bundle.conv_operator[0] : '*', '\0'};
  bundle.cost = bundle_cost;
  bundle.unit_cost = factor_convert_b(bundle_cost, order->currency ? order->currency->value_decimals : 2,
                                      bundle.conv_factor == 0 ? 1 : bundle.conv_factor, op);
  if (order->mode & order_mode::invoice) bundle_allocation_release(list);
  line->row = -1;
  line->last_line = last;
  return -1;
}

}  // namespace

int bundle_lines_create(bundle_list& list, order_ctx* order, line_ctx* line, stock_context* stock) {
  bundle_deferred_updates deferred(order, line, stock);
  const int created = create_lines(list, order, line);
  return deferred.finish(created != 0, order->mode) ? -1 : 0;
}
