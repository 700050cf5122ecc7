// The explosion list of a bundle: one entry per component, read from the
// assembly rows in the version valid at the bundle date, nested bundles
// flattened, a bundle that contains itself refused.
#pragma once

#include <string>
#include <vector>

struct order_ctx;
struct bmassd_rec;
struct opdet_xstruct;

struct bundle_node {
  std::string component;       // warehouse and product; a comment keeps the warehouse
  std::string description;
  std::string unit;            // unit of the assembly row
  std::string stock_unit;      // the product's or the service's unit
  bool has_alternatives = false;
  char type = 'P';             // "P", "S" or "C"
  std::string assembly_key;    // key of the assembly row in use
  char conv_operator = '*';    // row unit to stock unit
  double factor = 1.0;
  double free_stock = 0;
  double required = 0;         // for the whole line
  double allocated = 0;        // set by the short count
  double qty_per_bundle = 0;   // set by the short count and the allocation
  double back_order_pick = 0;
  double multiplier = 0;       // line quantity times the nested bundles' quantities
  double unit_cost = 0;
  int qty_decimals = 0;
};

using bundle_list = std::vector<bundle_node>;

// Results of bundle_build_list below 0.
namespace bundle_build {
constexpr int item_missing = -1;     // "item_not_on_file"
constexpr int service_missing = -2;  // "service_not_on_file"
constexpr int recursive = -3;        // "recursive_inclusion"
constexpr int unit_failed = -4;      // no conversion between the row's unit and the stock unit
constexpr int supplier_cost = -5;    // no supplier cost price for a product's warehouse (DA0398)
}  // namespace bundle_build

// With a text: converts it to a day number and keeps it (0 when it is not
// a date); with null: the day number kept.
long bundle_date(const char* date_text);

// Appends the components of the bundle (22-character warehouse and product
// key) to the list with the given multiplier: the number of entries, or a
// bundle_build code after which the list is empty. The reason is shown in a
// pop-up naming the component (for a missing supplier cost price the
// warehouse's refusal, to an operator only).
// With back orders picked by lines, each product entry picks its share of
// the bundle line's pick quantity (line_ext).
int bundle_build_list(const char* bundle_key, bundle_list& list, double multiplier, order_ctx* order,
                      const opdet_xstruct* line_ext = nullptr);

// The version of the row's slot and alternative valid at the bundle date:
// the latest dated on or before it, else the row as read (the earliest).
// Comment rows stay as read.
void bundle_row_dated(bmassd_rec& row);

// Fills an entry from an assembly row with its stock or service row, the
// quantity for the multiplier: -1, or 0 when that row is missing (shown,
// naming the component) or no conversion joins the row's unit to the stock
// unit.
int bundle_node_fill(bundle_node& node, const bmassd_rec& row, double multiplier, order_ctx* order);
