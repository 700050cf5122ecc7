// Building the explosion list of a bundle from its assembly rows.
#include "src/discounts/bundles/bundle_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/discounts/bundles/bundle_explode.h"
#include "src/discounts/bundles/bundle_short_fall.h"
#include "src/discounts/bundles/bundle_tables.h"
#include "src/discounts/bundles/bundle_alternatives.h"
#include "src/orderlines/line_store/price_unconvert.h"
#include "src/orderlines/product_steps/line_supplier_cost.h"
#include "src/pricing/costing/cost_prices.h"
#include "src/pricing/units/product_units.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/updates/free_stock.h"

namespace {

long kept_bundle_date = 0;

std::string fixed(const char* text, std::size_t width) {
  std::string value(text, strnlen(text, width));
  value.resize(width, ' ');
  return value;
}

// The assembly row of a key read exactly, or positioned there; 1 read. A
// table that fails ends the run: a bundle is never exploded without parts.
int read_row(int handle, int mode, std::string key, bmassd_rec& row) {
  char buffer[121] = {};
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  return row_or_stop(ARead(handle, mode, buffer, 1, lockflag::none, &row, sizeof row), "bmassd.m");
}

bool same_prefix(const bmassd_rec& row, const std::string& prefix) {
  return std::memcmp(row.bundle_key, prefix.data(), prefix.size()) == 0;
}

// The version of the row's slot and alternative valid at the bundle date:
// the latest dated on or before it, else the row read (the earliest).
void dated_version(int handle, bmassd_rec& row) {
  if (row.component_type[0] == 'C') return;
  const std::string prefix(row.bundle_key, 26);
  char key[40];
  std::snprintf(key, sizeof key, "%-26.26s%-6.6ld", prefix.c_str(), kept_bundle_date);
  bmassd_rec found{};
  if (read_row(handle, readmode::exact, key, found) ||
      (read_row(handle, readmode::previous, key, found) && same_prefix(found, prefix)))
    row = found;
}

// The slot has rows other than its main one (indicators "1" to "9").
bool slot_has_alternatives(int handle, const bmassd_rec& row) {
  const std::string slot(row.bundle_key, 25);
  bmassd_rec other{};
  if (!read_row(handle, readmode::exact, slot + "1", other) && !read_row(handle, readmode::next, slot + "1", other))
    return false;
  return same_prefix(other, slot) && other.alternative[0] >= '1' && other.alternative[0] <= '9';
}

int item_decimals(const char digit, int fallback) {
  return digit >= '0' && digit <= '9' ? digit - '0' : fallback;
}

// The component's unit cost in the order's currency (an internal customer
// costs at current cost). With supplier cost prices: the supplier's cost of
// the component's warehouse when it has one, converted at the warehouse's
// rate; otherwise converted as a price kept in the base currency.
double component_cost(const stock_rec& stock, const order_ctx* order) {
  double cost = stock_unit_cost(&stock, order && order->cost_types ? order->cost_types : "",
                                order ? order->customer_ext : nullptr);
  if (UsingDA0398() && order && order->currency) {
    const int decimals = order->currency->value_decimals;
    supplier_costing costing;
    if (supplier_cost_find(fixed(stock.warehouse, 2).c_str(), order_supplier_terms(order), 0, nullptr, &costing))
      cost = supplier_unit_cost(costing, stock, cost, order_cost_date(order->header), decimals);
    return supplier_cost_convert(costing, cost, decimals);
  }
  if (!order || !order->currency || (!order->rate && !UsingDA0659())) return cost;
  return price_unconvert(cost, order, nullptr);
}

struct component_rows {
  stock_rec stock{};
  opserv_rec service{};
};

// Fills an entry from its assembly row; false when no conversion joins the
// row's unit to the stock unit.
bool fill_node(bundle_node& node, const component_rows& rows, const bmassd_rec& row, bool alternatives,
               double multiplier, const order_ctx* order, int qty_decimals) {
  node.type = row.component_type[0];
  node.component = node.type == 'C' ? fixed(row.component, 2) : fixed(row.component, 22);
  node.unit = field_text(row.unit, sizeof row.unit);
  node.description = std::string(row.description, strnlen(row.description, 41));
  node.assembly_key.assign(row.bundle_key, bmassd_key_length);
  if (node.type == 'C') return true;
  node.multiplier = multiplier;
  if (node.type == 'P') {
    node.qty_decimals = item_decimals(rows.stock.qty_decimals[0], qty_decimals);
    node.required = vemoround(row.qty_per_bundle * multiplier, node.qty_decimals, 0);
    node.unit_cost = component_cost(rows.stock, order);
    node.free_stock = stock_row_free_as_given(rows.stock);
    node.stock_unit = field_text(rows.stock.unit, sizeof rows.stock.unit);
  } else {
    node.qty_decimals = qty_decimals;
    node.required = vemoround(row.qty_per_bundle * multiplier, qty_decimals, 0);
    node.stock_unit = field_text(rows.service.unit, sizeof rows.service.unit);
    node.unit_cost = rows.service.cost;
  }
  if (node.unit != node.stock_unit) {
    char op[2] = "*";
    double factor = 1.0;
    const std::string key = fixed(row.component, 22);
    if (!unit_conversion_factor(key.c_str(), node.unit.c_str(), node.stock_unit.c_str(), node.stock_unit.c_str(),
                                &factor, op, 1.0, "*", node.type == 'P' ? &rows.stock : nullptr, 1,
                                node.type == 'P' ? 2 : 1))
      return false;
    node.factor = factor;
    node.conv_operator = op[0] ? op[0] : '*';
  }
  node.has_alternatives = alternatives;
  return true;
}

// The component's stock or service row; false when it is not there (a table
// that fails ends the run).
bool read_key(int handle, const std::string& key, void* row, int length, const char* table) {
  char buffer[121] = {};
  std::snprintf(buffer, sizeof buffer, "%s", key.c_str());
  return handle >= 0 && row_or_stop(ARead(handle, readmode::exact, buffer, 1, lockflag::none, row, length), table);
}

class list_builder {
 public:
  list_builder(bundle_list& list, order_ctx* order, const opdet_xstruct* line_ext)
      : list_(list), order_(order), line_ext_(line_ext) {
    handle_ = FileHandle(bmassd_file, 1);
    stock_ = FileHandle(8, 1);
    service_ = FileHandle(opserv_file, 1);
    qty_decimals_ = SysKeyInt("STQTYDEC", "10");
  }

  int build(const std::string& bundle, double multiplier) {
    if (handle_ < 0) return 0;
    for (const std::string& outer : path_)
      if (outer == bundle) return refuse(bundle_build::recursive, "recursive_inclusion", bundle);
    path_.push_back(bundle);
    bmassd_rec row{};
    bool more = read_row(handle_, readmode::exact, bundle, row) || read_row(handle_, readmode::next, bundle, row);
    while (more && same_prefix(row, bundle)) {
      if (!take_row(row, multiplier)) return failed_;
      // Past the slot's alternatives and older versions.
      const std::string slot = std::string(row.bundle_key, 25) + HighChar(1);
      more = read_row(handle_, readmode::exact, slot, row) || read_row(handle_, readmode::next, slot, row);
    }
    path_.pop_back();
    return static_cast<int>(list_.size());
  }

 private:
  // One slot's row: a component entry, or a nested bundle's components
  // (whose path an operator may change to one of the slot's alternatives).
  // False after a refusal (failed_ holds its code).
  bool take_row(bmassd_rec& row, double multiplier) {
    for (;;) {
      dated_version(handle_, row);
      const std::string component = fixed(row.component, 22);
      for (const std::string& outer : path_)
        if (outer == component) return refused(bundle_build::recursive, "recursive_inclusion", component);
      component_rows rows;
      const char type = row.component_type[0];
      if (type == 'P' && !read_key(stock_, component, &rows.stock, sizeof rows.stock, "stock.m"))
        return refused(bundle_build::item_missing, "item_not_on_file", component);
      if (type == 'S') {
        const std::string service = fixed(row.component + 2, 20);
        if (!read_key(service_, service, &rows.service, sizeof rows.service, "opserv.m"))
          return refused(bundle_build::service_missing, "service_not_on_file", service);
      }
      const bool alternatives = slot_has_alternatives(handle_, row);
      if (type == 'P' && (rows.stock.stock_type[0] == 'B' || rows.stock.stock_type[0] == 'b')) {
        if (alternatives && path_chosen(row, component)) continue;
        const int nested = build(component, multiplier * row.qty_per_bundle);
        if (nested < 0) {
          failed_ = nested;
          return false;
        }
        return true;
      }
      if (type == 'P' && !supplier_cost_ok(rows.stock)) {
        fail();
        failed_ = bundle_build::supplier_cost;
        return false;
      }
      bundle_node node;
      if (!fill_node(node, rows, row, alternatives, multiplier, order_, qty_decimals_)) {
        fail();
        failed_ = bundle_build::unit_failed;
        return false;
      }
      if (node.type == 'P' && line_ext_ && bundle_pick_lines())
        node.back_order_pick = vemoround(line_ext_->dttrpick * row.qty_per_bundle, node.qty_decimals, 0);
      list_.push_back(std::move(node));
      return true;
    }
  }

  // An operator present is asked whether a nested bundle with alternatives
  // is to be exploded or replaced by one of them: true with the row chosen.
  bool path_chosen(bmassd_rec& row, const std::string& component) {
    if (!order_ || bundle_unattended(order_)) return false;
    allowkey(fkey::abandon, fkey::accept, 0);
    poplist(fmsg("select_exp_path1", trimmed_right(component).c_str(), 0), fmsg("select_exp_path2", 0), nullptr);
    bmassd_rec chosen{};
    if (*Getgotkey() != fkey::accept || !bundle_alternative_pick(row, &chosen)) return false;
    row = chosen;
    return true;
  }
  // With supplier cost prices a product component's warehouse must have
  // one at today's date in the order's currency (an operator is shown why
  // not).
  bool supplier_cost_ok(const stock_rec& stock) const {
    if (!UsingDA0398() || !order_ || !order_->currency) return true;
    supplier_costing costing;
    return supplier_cost_find(fixed(stock.warehouse, 2).c_str(), order_supplier_terms(order_),
                              bundle_unattended(order_) ? 0 : 3, nullptr, &costing) != 0;
  }
  bool refused(int code, const char* message, const std::string& what) {
    failed_ = refuse(code, message, what);
    return false;
  }
  void fail() {
    list_.clear();
    path_.clear();
  }
  int refuse(int code, const char* message, const std::string& what) {
    fail();
    bundle_tell(order_, message, trimmed_right(what));
    return code;
  }

  bundle_list& list_;
  order_ctx* order_;
  const opdet_xstruct* line_ext_;
  std::vector<std::string> path_;
  int handle_ = -1, stock_ = -1, service_ = -1;
  int failed_ = 0;
  int qty_decimals_ = 2;
};

}  // namespace

long bundle_date(const char* date_text) {
  if (date_text) {
    const long day = datchk(date_text);
    kept_bundle_date = day > 0 ? day : 0;
  }
  return kept_bundle_date;
}

int bundle_build_list(const char* bundle_key, bundle_list& list, double multiplier, order_ctx* order,
                      const opdet_xstruct* line_ext) {
  list_builder builder(list, order, line_ext);
  return builder.build(fixed(bundle_key, 22), multiplier);
}

void bundle_row_dated(bmassd_rec& row) {
  const int handle = FileHandle(bmassd_file, 1);
  if (handle >= 0) dated_version(handle, row);
}

int bundle_node_fill(bundle_node& node, const bmassd_rec& row, double multiplier, order_ctx* order) {
  const int handle = FileHandle(bmassd_file, 1);
  component_rows rows;
  const std::string component = fixed(row.component, 22);
  const char type = row.component_type[0];
  if (type == 'P' && !read_key(FileHandle(8, 1), component, &rows.stock, sizeof rows.stock, "stock.m")) {
    fpopmsg("item_not_on_file", trimmed_right(component).c_str(), 0);
    return 0;
  }
  const std::string service = fixed(row.component + 2, 20);
  if (type == 'S' && !read_key(FileHandle(opserv_file, 1), service, &rows.service, sizeof rows.service, "opserv.m")) {
    fpopmsg("service_not_on_file", trimmed_right(service).c_str(), 0);
    return 0;
  }
  node = bundle_node{};
  return fill_node(node, rows, row, handle >= 0 && slot_has_alternatives(handle, row), multiplier, order,
                   SysKeyInt("STQTYDEC", "10"))
             ? -1
             : 0;
}
