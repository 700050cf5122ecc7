// The order load's stock lines: the stock row locked for the line, the
// quantity allocated or back-ordered (orders), issued (invoices) or taken
// back (credit notes), the line written and the stock row rewritten.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/load/order_load_line_steps.h"
#include "src/cyclor/load/order_load_report.h"
#include "src/cyclor/load/order_load_steps.h"
#include "src/cyclor/load/order_load_rules.h"
#include "src/cyclor/load/order_load_state.h"
#include "src/cyclor/load/order_load_waits.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/tracked_handles.h"
#include "src/datafile/settings/syskeys.h"
#include "src/common/lines/order_line_values.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/bundles/bundle_components.h"
#include "src/discounts/bundles/bundle_explode.h"
#include "src/discounts/cost_by_elements.h"
#include "src/orderlines/stock/period_demand.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/queues/queue_allocation.h"
#include "src/stock/queues/issues/queue_issue.h"
#include "src/stock/queues/queue_receipt.h"
#include "src/stock/history/stock_history.h"
#include "src/stock/stock_settings.h"
#include "src/stock/rows/stock_table.h"

namespace {

// The stock row of one line: read with a lock (waited for while another
// user holds it, load_read_locked) and released on every way out, but for a
// row held for its rewrite to come (order_load_state::stock_pending).
class line_stock {
 public:
  explicit line_stock(const order_load_state& r) : handle_(load_line_table(r, load_table::stock)) {}
  ~line_stock() {
    if (handle_ >= 0 && !kept_) dbi_unlock(handle_, 0);
  }
  line_stock(const line_stock&) = delete;
  line_stock& operator=(const line_stock&) = delete;

  // The read's status: 0 or more read and locked, -2 missing; anything else
  // (held too long, a failed file) has failed the order's transaction.
  int read(const std::string& key, stock_rec& row) {
    if (handle_ < 0) return dbstatus::missing;
    return load_read_locked(handle_, key, &row, sizeof row, "stock row " + key, [&] {
      char text[80];
      std::snprintf(text, sizeof text, "Stock Code %s in use.", key.c_str());
      poplist(text, fmsg("press_return", 0), nullptr);
      return true;
    });
  }
  int rewrite(const stock_rec& row) { return ARewrite(handle_, &row, sizeof row, 0); }
  int handle() const { return handle_; }
  // The row stays locked past this line: its rewrite is still to come.
  void keep() { kept_ = true; }

 private:
  int handle_;
  bool kept_ = false;
};

double round_qty(double value, int decimals) { return vemoround(value, decimals, 0); }

// The message text of a movement, its first four characters.
std::string movement_text(const char* key) { return std::string(fmsg(key, 0)).substr(0, 4); }

// A sale through the cost queues: the quantity issued, the line's unit cost
// from the cost of the issue (in the order currency). The stock row is
// rewritten by the issue.
void out_stock(order_load_state& r, opdet_rec& line, stock_rec& stock, int handle, int decimals) {
  const double quantity = round_qty(line.qty_despatched, decimals);
  if (quantity == 0) return;
  const std::string name(row_text(r.header.address[0]));
  char batch[12] = {};
  int lock_flag = 0;
  const double issued =
      round_qty(QueueIssue("V", "op", handle, &stock, quantity, r.header.date_despatched, r.header.customer,
                           line.order_no, movement_text("sale").c_str(), name.c_str(), r.header.date_entered,
                           batch, "", &lock_flag, ""),
                r.settings.qty_decimals);
  line.qty_despatched = issued;
  // The question is not put here, inside the order's transaction: the
  // answer given before the run's first order stands for every issue.
  update_period_demand(line.order_no, handle, &stock, stock_settings.period, -1, -1, quantity,
                       r.settings.qty_decimals, r.settings.demand_mode, r.header.date_required, 0, r.period_dates,
                       r.demand_answer, r.demand_answer != 0);
  r.currency.value_decimals = r.currency.local_decimals;
  double unit_cost = issued != 0 ? cost_by_elements(r.settings.cost_types) / issued : 0;
  if (foreign_currency(r)) {
    // The currency's decimals as the order's header settled them: with
    // currency conversions (DA0659) no rate was read into the rate block.
    r.currency.value_decimals = r.order_currency_decimals;
    unit_cost = load_in_order_currency(r, unit_cost);
  } else {
    unit_cost = vemoround(unit_cost, r.settings.value_decimals, 0);
  }
  line.cost = line.unit_cost = unit_cost;
}

// A credit note through the cost queues: the returned quantity received at
// the item's cost or the line's own cost, taken into the base currency.
void in_stock(order_load_state& r, opdet_rec& line, stock_rec& stock, int handle, int decimals) {
  const double quantity = round_qty(line.qty_despatched, decimals);
  if (quantity == 0 || !r.settings.cn_stock) return;
  const double unit_cost = UsingDA0398() ? stock_unit_cost(&stock, r.settings.cost_types, nullptr)
                                         : load_in_base_currency(r, line.unit_cost);
  stock_settings.move_value = unit_cost * quantity;
  stock_settings.move_labour = stock_settings.move_overhead = stock_settings.move_outwork = 0;
  const std::string name(row_text(r.header.address[0]));
  const std::string reference(row_text(r.header.order_no));
  char bin[12] = {};
  std::snprintf(bin, sizeof bin, "%s", std::string(row_text(stock.stock_bin)).c_str());
  int lock_flag = 0;
  const double received = round_qty(
      QueueReceipt("R", "op", handle, &stock, quantity, r.header.date_despatched, line.queue_ref, reference.c_str(),
                   movement_text("customer_return").c_str(), name.c_str(), bin, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &lock_flag,
                   nullptr, nullptr),
      r.settings.qty_decimals);
  line.qty_despatched = received;
  // The return counts against the period's demand only for the order kinds
  // "OPCNDEMAND" names (its first letter, the order number's tenth).
  const char* cn_demand = r.settings.cn_demand;
  const bool demand = std::strcmp(cn_demand, "OFF") != 0 && cn_demand[0] == r.header.order_no[9];
  update_period_demand(line.order_no, handle, &stock, stock_settings.period, 0, demand ? -1 : 0, -quantity,
                       r.settings.qty_decimals, r.settings.demand_mode, r.header.date_required, -1, r.period_dates,
                       0);
}

// Orders allocate, back-order or forward-order; invoices and credit notes
// move the quantity in stock, through the cost queues when they are in use.
void move_stock(order_load_state& r, opdet_rec& line, stock_rec& stock, int handle, int decimals) {
  if (r.load_mode == 'O') {
    if (line.qty_allocated > 0) {
      if (r.settings.cost_queues)
        QueueAllocate("S", "op", &stock, "", line.qty_allocated, r.header.date_required, line.order_no, "", "");
      stock.allocated_qty = round_qty(stock.allocated_qty + line.qty_allocated, decimals);
    }
    if (line.order_line_status[0] == opdet_line_status::back_order)
      stock.back_order_qty = round_qty(stock.back_order_qty + line.qty_ordered - line.qty_allocated, decimals);
    if (r.header.status[0] == ophead_status::forward_order)
      stock.forward_order_qty = round_qty(stock.forward_order_qty + line.qty_ordered, decimals);
    return;
  }
  if (r.settings.cost_queues) {
    if (r.credit_note)
      in_stock(r, line, stock, handle, decimals);
    else
      out_stock(r, line, stock, handle, decimals);
    return;
  }
  const double sign = r.credit_note ? 1 : -1;
  stock.qty_in_stock = vemoround(stock.qty_in_stock + sign * line.qty_despatched, 6, 0);
  stock.movement_qty_a[0] = vemoround(stock.movement_qty_a[0] - sign * line.qty_despatched, 6, 0);
  stock.movement_qty_b[0] = vemoround(stock.movement_qty_b[0] - sign * line.qty_despatched, 6, 0);
  set_row_text(stock.last_movement_date, row_text(r.header.date_despatched));
}

// The stock history of an invoice or credit note moved without the queues.
void record_history(order_load_state& r, const opdet_rec& line, const stock_rec& stock) {
  const std::string key = stock_key(stock.warehouse, stock.product);
  const std::string name(row_text(r.header.address[0]));
  const std::string order(row_text(r.header.order_no));
  // A returned quantity is recorded as a return ("R"), as the queue
  // receipt of a return records it; a sale as "S".
  if (r.credit_note)
    WriteStockHistory(key.c_str(), r.header.date_despatched, order.c_str(), "C/N", name.c_str(), line.qty_despatched,
                      nullptr, "R", &stock, nullptr, nullptr, nullptr);
  else
    WriteStockHistory(key.c_str(), r.header.date_despatched, order.c_str(), "SALE", name.c_str(),
                      -line.qty_despatched, nullptr, "S", &stock, nullptr, nullptr, nullptr);
}

// The stock of an invoice's or credit note's component lines, which follow
// the stored bundle line, moved as the load moves its own lines (through the cost
// queues when they are in use); each line keeps what was moved and its cost.
void move_component_stock(order_load_state& r, const opdet_rec& bundle) {
  order_ctx order = load_order_context(r);
  bundle_components_each(&order, bundle, [&](opdet_rec& component, opdet_xstruct&) {
    if (component.line_type[0] != opdet_line_type::stock || component.qty_despatched == 0) return;
    line_stock table(r);
    stock_rec stock{};
    // A component despatched without its stock moved would stand wrong: a
    // row gone (or one that failed) fails the order's transaction.
    const std::string key = stock_key(component.warehouse, component.product);
    const int found = table.read(key, stock);
    if (found == dbstatus::missing) row_changed(found, ("stock row " + key).c_str());
    if (found < 0) return;
    const bool own_decimals = !load_blank(row_text(stock.qty_decimals));
    const int decimals =
        own_decimals ? std::atoi(std::string(row_text(stock.qty_decimals)).c_str()) : r.settings.qty_decimals;
    move_stock(r, component, stock, table.handle(), decimals);
    if (!r.settings.cost_queues) row_changed(table.rewrite(stock), "stock row");
    if (r.settings.desp_hist && !r.settings.cost_queues) record_history(r, component, stock);
  });
}

// A bundle line moves no stock of its own: it is exploded into component
// lines written after it, and on an order the components are allocated in
// whole bundles; what cannot be supplied stays on back order. True when the
// components were written.
bool explode_bundle(order_load_state& r, opdet_rec& line) {
  order_ctx order = load_order_context(r);
  order.mode |= order_mode::no_operator;
  line_ctx bundle{};
  bundle.line = line;
  bundle.last_line = r.line_no;
  stock_context stock{};
  set_stock_key(stock.key, line.warehouse, line.product);
  // A bundle that could not be exploded keeps nothing allocated; an
  // invoice without its components is held like one with a refused line.
  const bool exploded = bundle_explode(&order, &bundle, &stock) == -1;
  if (!exploded) r.order_had_error = true;
  // A bundle refused with a message refuses its order: nobody is asked,
  // the order is rolled back and its report line gives the reason.
  if (!exploded && !bundle_refusal().empty()) dbi_failx(bundle_refusal().c_str());
  if (r.load_mode == 'O') {
    // The allocation runs with the mode word of a stored order's allocation
    // alone (it allocates what is ordered beyond what is allocated), on the
    // line as an existing one, in two units when its conversion factor makes
    // them differ; the order's own mode word comes back after.
    order.mode = order_mode::load_bundle;
    bundle.reading = -1;
    bundle.two_units = bundle.line.conv_factor != 0 && bundle.line.conv_factor != 1 ? 1 : 0;
    if (exploded)
      bundle_allocate(order.mode, r.files.opdet, &bundle.line, bundle.line.unit_qty_allocated,
                      bundle.line.unit_qty_ordered, &order, &bundle, &stock, 0);
    order.mode = r.mode_word;
    if (bundle.line.unit_qty_ordered > bundle.line.unit_qty_allocated) {
      if (r.header.status[0] != ophead_status::forward_order) {
        bundle.line.order_line_status[0] = opdet_line_status::back_order;
        set_row_text(r.header.status, "4");
      }
    } else {
      bundle.line.order_line_status[0] = opdet_line_status::allocated;
    }
  }
  line = bundle.line;
  r.line_no = bundle.last_line;
  return exploded;
}

}  // namespace

void load_stock_rewrite(order_load_state& r) {
  if (!r.stock_pending) return;
  r.stock_pending = false;
  // The rewrite is of the row the handle read last: read it again (the
  // order's transaction holds it) so that no read between counts.
  line_stock table(r);
  stock_rec current{};
  const int found = table.read(r.stock_pending_key, current);
  if (found == dbstatus::missing) row_changed(found, "stock row");
  if (found >= 0) row_changed(table.rewrite(r.stock_pending_row), "stock row");
}

void stk_lines(order_load_state& r) {
  r.gosub.enter("stk_lines");
  const std::string warehouse = r.fields[wc_warehouse];
  const std::string product = load_padded(r.fields[wc_product], 20);
  const std::string key = stock_key(warehouse.c_str(), product.c_str());

  line_stock table(r);
  stock_rec stock{};
  auto refuse = [&](const std::string& text) {
    load_error(r, text.c_str());
    r.order_had_error = true;
  };
  // A line of the item the last line changed goes on from the row it left;
  // any other item's line first has that row rewritten.
  const bool held = r.stock_pending && r.stock_pending_key == key;
  // A line refused before it moves stock leaves the held row as it was.
  if (held) {
    stock = r.stock_pending_row;
    table.keep();
  } else {
    load_stock_rewrite(r);
  }
  const int found = held ? 0 : table.read(key, stock);
  if (found == dbstatus::missing) {
    refuse(load_error_text("Order No. %s, w/h %s, product %s not found.", r.order_no, warehouse.c_str(),
                           product.c_str()));
    return;
  }
  if (found < 0) return;  // the order is rolled back with the reason
  const bool own_decimals = !load_blank(row_text(stock.qty_decimals));
  const int item_dec = own_decimals ? std::atoi(std::string(row_text(stock.qty_decimals)).c_str()) : r.settings.qty_decimals;
  load_line_numbers_rec numbers;
  if (!load_line_numbers(r, product, numbers)) {
    r.order_had_error = true;
    return;
  }
  const bool bundle = stock.stock_type[0] == 'B' || stock.stock_type[0] == 'b';
  stock_line_facts facts;
  facts.load_mode = r.load_mode;
  facts.bundle = bundle;
  facts.quantity = numbers.quantity;
  facts.in_stock = stock.qty_in_stock;
  facts.allocated = stock.allocated_qty;
  facts.allocate_from_stock = r.settings.alloc_stock;
  facts.forward_order = r.header.status[0] == ophead_status::forward_order;
  facts.negative_stock = r.settings.negative_stock;
  facts.cost_queues = r.settings.cost_queues;
  const stock_line_plan plan = plan_stock_line(facts);
  if (plan.refused) {
    refuse(load_error_text("Order No. %s, w/h %s, product %s stock not available.", r.order_no,
                           warehouse.c_str(), product.c_str()));
    return;
  }
  if (plan.back_order) set_row_text(r.header.status, "4");

  opdet_rec& line = r.line;
  ++r.line_no;
  opdet_set_key(line, r.order_no, r.line_no);
  line.line_type[0] = bundle ? stock.stock_type[0] : opdet_line_type::stock;
  line.line_type[1] = '\0';
  set_row_text(line.warehouse, warehouse);
  set_row_text(line.product, product);
  const std::string& description = r.fields[wc_description];
  set_row_text(line.description, load_blank(description) ? row_text(stock.description) : description.substr(0, 20));
  set_row_text(line.description2, load_blank(description) ? std::string(row_text(stock.long_description)).substr(0, 40)
                                                     : description);
  const std::string& unit = r.fields[wc_unit];
  set_row_text(line.unit, load_blank(unit) ? row_text(stock.unit) : std::string_view(unit));
  line.order_line_status[0] = plan.line_status;
  set_row_text(line.bin, row_text(stock.stock_bin));
  set_row_text(line.disc_code, row_text(stock.analysis_d).substr(0, 8));
  set_row_text(line.nl_cat, row_text(stock.analysis_e).substr(0, 3));
  load_analysis_codes(r, line, stock.analysis_a, stock.analysis_b, stock.analysis_c);
  set_row_text(line.serial_ind, " ");
  set_row_text(line.abs_discount, " ");
  set_row_text(line.queue_ref, "          ");
  line.vat_code[0] = '\0';
  if (r.settings.product_label_qty) {
    char label[16];
    std::snprintf(label, sizeof label, "%-4.0f", plan.ordered);
    set_row_text(line.label_qty, label);
  }
  set_row_text(line.load_mark, "L");
  line.qty_ordered = plan.ordered;
  line.qty_allocated = plan.allocated;
  line.qty_despatched = plan.despatched;
  line.weight = stock.weight;
  set_row_text(line.vat_ind, row_text(stock.tax_class));
  if (r.settings.project_installed && !load_project_accepted(r, line)) return;

  line.cost = load_in_order_currency(r, numbers.cost_given ? vemoround(numbers.cost, r.settings.value_decimals, 0)
                                                           : stock.average_cost);
  const std::string customer(row_text(r.header.customer));
  const bool keeps_prices =
      (std::string(r.settings.epos_misc) == "*ALL*" || load_padded(customer, 8) == load_padded(r.settings.epos_misc, 8)) && numbers.price_given;
  load_line_prices(r, line, numbers, keeps_prices, stock.selling_price);
  set_row_text(line.alt_unit, std::string(row_text(stock.unit)).substr(0, 6));
  if (!keeps_prices) load_price_search(r, line, stock.unit, &stock, item_dec);
  detail_fields(r, line, stock.qty_decimals, item_dec, stock.product_tax_class);
  load_line_value_tax(r, line);

  const bool exploded = bundle && explode_bundle(r, line);
  if (!bundle) move_stock(r, line, stock, table.handle(), item_dec);
  load_write_line(r, line);
  if (exploded && r.load_mode == 'I') move_component_stock(r, line);
  const bool queues_moved = r.settings.cost_queues && r.load_mode == 'I';
  // Without the cost queues and bundles nothing but the next line of the
  // item reads the row before the order's next step: its rewrite waits.
  // A handle the data layer tracks (an audited stock table, live extension
  // tables) rewrites each line's row, as each makes its own trail.
  if (!queues_moved && !bundle && !r.settings.cost_queues && HandleFileNo(table.handle()) < 0) {
    r.stock_pending = true;
    r.stock_pending_key = key;
    r.stock_pending_row = stock;
    table.keep();
  } else if (!queues_moved && !bundle) {
    row_changed(table.rewrite(stock), "stock row");
  }
  // A bundle's own row moves no stock (its components do, on the same
  // handle): it is left as read.
  if (r.load_mode == 'I' && r.settings.desp_hist && !r.settings.cost_queues) record_history(r, line, stock);
  ++r.lines_loaded;
  load_balance_line(r, line);
}
