// The first step of a stock line.
#include "platform/core/values/strings.h"
#include "src/salesledger/customer_internal.h"
#include "src/orderlines/product_steps/product_step.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/oi_currency.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/lines/oi_line_units.h"
#include "src/cyclor/oi/stock/oi_stock_locking.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/settings/module_switches.h"
#include "src/orderlines/contracts/line_contract_fields.h"
#include "src/orderlines/contracts/outstanding_orders.h"
#include "src/orderlines/line_checks/despatch_doc_code.h"
#include "src/orderlines/line_steps/line_step_tables.h"
#include "src/orderlines/product_steps/line_defaults.h"
#include "src/orderlines/product_steps/line_item_taxes.h"
#include "src/orderlines/product_steps/line_supplier_cost.h"
#include "src/orderlines/product_steps/line_tax_operation.h"
#include "src/orderlines/stock/allocation_check.h"
#include "src/orderlines/stock/stock_error.h"
#include "src/orderlines/upper_calls.h"
#include "src/pricing/purchase_user_restrictions.h"
#include "src/pricing/units/product_units.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/warehouse_branches.h"

namespace {

// Single-warehouse orders: a stock warehouse must be the header's, except a
// despatch-document code and "dd" on a back-to-back order by supplier.
bool same_warehouse_ok(const order_ctx* order, const opdet_rec& l) {
  if (order->same_wh != 2 || blank_text(l.warehouse, 2) || is_despatch_doc_code(l.warehouse)) return true;
  if (std::strncmp(l.warehouse, "dd", 2) == 0 && ophead_back_to_back(*order->header) == 'c') return true;
  if (fit_text(l.warehouse, 2) == fit_text(order->header->warehouse, 2)) return true;
  fpopmsg("not_same_wh", fit_text(order->header->warehouse, 2).c_str(), 0);
  return false;
}

// The stock row and its extension into the work area, locked unless the
// master database or DA0651 is in use or "OPSTALLOC" is "END".
bool product_step_read_stock_row(const order_ctx* order, line_ctx* line, stock_context* work) {
  const int lock = !MasterOrDA0651() && stock_lock_at_entry() ? 1 : 0;
  set_stock_key(work->key, line->line.warehouse, line->line.product);
  char key[121];
  std::snprintf(key, sizeof key, "%s", work->key);
  stock_tax_extensions_select();
  if (readx(stock_file, order->files->stock, "D", 1, key, lock, &work->row, &oi_work_block().stock_ext, 0,
            sizeof work->row, sizeof oi_work_block().stock_ext))
    return true;
  const int status = *Geterrcode();
  stock_read_error(status);
  return false;
}

// With DA0432 the user's product groups bound what is sold: sales orders
// (pick confirmation among them), invoices and credit notes; standard orders
// and quotations sell nothing.
bool product_steps_allowed(const order_ctx* order, const stock_context* work) {
  const std::uint32_t documents = order_mode::allocates | order_mode::invoice | order_mode::credit_note;
  if (!UsingDA0432() || !(order->mode & documents)) return true;
  if (po_user_group_ok(work->row.analysis_a, work->row.analysis_b, work->row.analysis_c)) return true;
  fpopmsg("user_not_auth_prod", stock_key(work->row.warehouse, work->row.product).c_str(), 0);
  return false;
}

// Order entry of a sales order for an internal customer (DA0432), with
// "OPINTPDCHK" "YES", warns of the customer's other open orders for the
// product; entry goes on.
void other_orders_warning(const order_ctx* order, const line_ctx* line) {
  if (customer_internal(order->customer_ext) && order->mode == order_mode::load_orders &&
      SysKeyYes("OPINTPDCHK", "10"))
    outstanding_orders_warn(order, line);
}

// F4 offers the product's alternatives, then the supersession chain is
// followed; false when the operator took none of the alternatives.
bool alternatives_and_successors(order_ctx* order, line_ctx* line, stock_context* work) {
  stock_xstruct& ext = oi_work_block().stock_ext;
  if (*Getfnkey() == fkey::f4 &&
      !oi_alternatives(&work->row, &ext, &line->line, work->key, order->files->stock, line->row))
    return false;
  oi_supersession(&work->row, &ext, order->header, &line->line, work->key, order->files->stock, line->row, 1, 1,
                  order->mode);
  return true;
}

bool branch_allowed(const opdet_rec& l) {
  if (!UsingDA0744() || UserWarehouseAllowed(l.warehouse)) return true;
  fpopmsg("invalid_branch", WarehouseBranch(l.warehouse), 0);
  return false;
}

// With product conversions, a back-to-back product bought in one unit and
// sold in another needs purchase and selling units that convert into each
// other: the same unit, or reciprocal factors.
bool back_to_back_units_ok(const stock_rec& stock) {
  if (!product_conversions_on()) return true;
  const auto own_unit = [&](const char* unit, double factor) {
    return fit_text(unit, 6) != fit_text(stock.unit, 6) && factor != 0 && factor != 1;
  };
  if (!own_unit(stock.purchase_unit, stock.purchase_factor) && !own_unit(stock.selling_unit, stock.selling_factor))
    return true;
  if (fit_text(stock.purchase_unit, 6) == fit_text(stock.selling_unit, 6)) return true;
  // A selling factor of 0 has no reciprocal.
  return stock.selling_factor != 0 && vemoround(stock.purchase_factor - 1 / stock.selling_factor, 9, 0) == 0;
}

// A back-to-back line (other than a bundle component) needs a supplier to
// buy from and units purchasing can convert.
bool back_to_back_ok(const order_ctx* order, const opdet_rec& l, const stock_rec& stock) {
  const char back_to_back = ophead_back_to_back(*order->header);
  if ((back_to_back != 'y' && back_to_back != 'c') || opdet_bundle_component(l)) return true;
  if (!orderlines_upper_calls().stock_has_valid_supplier(stock)) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2s %s", stock.warehouse, trimmed_right(std::string(stock.product, 20)).c_str());
    fpopmsg("supplier_invalid", shown, 0);
    return false;
  }
  if (back_to_back_units_ok(stock)) return true;
  fpopmsg("inv_prod_spec_b2b", 0);
  return false;
}

// The tax figures of the stock row's extension, read with the row.
line_item_tax_source stock_tax_source() {
  const stock_xstruct& ext = oi_work_block().stock_ext;
  return {ext.excise_type, ext.use_type, {ext.stanald, ext.stanale, ext.stanalf}, ext.assess_value};
}

// The serial indicator on the row, unless serial numbers are handled apart
// for the line.
void show_serial_indicator(const line_ctx& line) {
  if (UsingDA0729() && line.product_tax_flag) return;
  putarray(oi_line_form(), "serial_ind", line.row, line.line.serial_ind, 0);
}

// Texts, codes, units, prices and cost of a new or changed stock line.
int take_product(order_ctx* order, line_ctx* line, stock_context* work) {
  opdet_rec& l = line->line;
  const stock_rec& stock = work->row;
  line_item_defaults(order, line,
                     {stock.description, stock.long_description, stock.unit,
                      {stock.analysis_a, stock.analysis_b, stock.analysis_c}});
  line_preset_description(line);
  line_regional_texts_default(line, stock_tax_source());
  char unit[7] = {};
  product_unit(unit, &stock, 1);
  set_row_text(l.unit, row_text(unit));
  l.unit_group[0] = '\0';
  set_row_text(l.bin, fit_text(stock.stock_bin, 10));
  set_row_text(l.serial_ind, fit_text(stock.serial_flag, 1));
  show_serial_indicator(*line);
  if (RBInstalled()) contracted_default(line, l.product, order->mode);
  set_row_text(l.crsd, SysKeyYes("OPSHIPDATE", "10") ? fit_text(order->header->date_required, 8)
                                                     : std::string(8, ' '));
  set_row_text(l.bundle_text, ophead_back_to_back(*order->header) == 'c'
                                  ? fit_text(orderlines_upper_calls().stock_default_supplier(&stock), 8)
                                  : std::string(8, ' '));
  l.weight = stock.weight;
  line_stock_prices(order, line, stock);
  if (!oi_line_units(order, line, work)) return 0;
  const bool queued = order->cost_method && (order->cost_method[0] == 'L' || order->cost_method[0] == 'F');
  const bool batched = stock.batch_flag[0] == 'B' || stock.batch_flag[0] == 'F';
  set_row_text(l.load_mark, queued && batched ? "B" : "L");
  return 1;
}

}  // namespace

int stock_line_defaults(order_ctx* order, line_ctx* line, stock_context* work) {
  opdet_rec& l = line->line;
  // A row's price changes are its own: none of an earlier product carries on.
  line->list_price_changed = line->price_changed = 0;
  line->list_price_before = line->price_before = 0;
  const bool fresh = line_takes_defaults(line);
  if (fresh) {
    set_row_text(l.qty_dec, " ");
    line_vat_defaults(order, line, work->row.product_tax_class, work->row.tax_class[0]);
    line_fiscal_codes_default(order, line, stock_tax_source());
  }
  std::snprintf(line->item_text + item_unit_offset, 7, "%-6.6s", work->row.unit);
  line->unit_details = order->unit_mode < 0 && !blank_text(work->row.selling_unit, 6) && work->row.selling_factor > 0;
  line_tax_value_default(order, line, stock_tax_source());
  if (fresh) return take_product(order, line, work);
  oi_line_decimals(order, line);
  return 1;
}

int line_stock_checks(order_ctx* order, line_ctx* line, stock_context* work) {
  opdet_rec& l = line->line;
  if (!same_warehouse_ok(order, l)) return 0;
  if (!product_step_read_stock_row(order, line, work)) return 0;
  item_tax_operations tax_operations{};
  if (!stock_item_tax_operations(l.warehouse, l.product, &tax_operations)) return 0;
  if (!product_steps_allowed(order, work)) return 0;
  other_orders_warning(order, line);
  if (!alternatives_and_successors(order, line, work)) return 0;
  if (!branch_allowed(l)) return 0;
  if (!line_supplier_cost_found(order, line)) return 0;
  if (!line_price_list_ok(order, line)) return 0;
  if (!back_to_back_ok(order, l, work->row)) return 0;
  const bool fresh = line_takes_defaults(line);
  if (!stock_line_defaults(order, line, work)) return 0;
  if (fresh) line_tax_codes_default(line, tax_operations);
  if (!line_short_check(order, line, work)) return 0;
  if (!line_tax_operation_step(order, line)) return 0;
  return 1;
}

int linestep_product(order_ctx* order, line_ctx* line, stock_context* work) {
  if (!line_stock_checks(order, line, work)) return -1;
  const line_step_fn price_search = line_step_handler(line_step_id::price_search);
  return price_search ? price_search(order, line, work) : -1;
}
