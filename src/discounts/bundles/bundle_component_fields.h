// The fields of one bundle component line, set in the order the component
// line is built (bundle_lines_create writes it).
#pragma once

#include "src/discounts/bundles/bundle_list.h"

struct order_ctx;
struct line_ctx;
struct opdet_rec;
struct opdet_xstruct;
struct stock_rec;

// The line's fields from the component's stock or service row (the stock
// row into stock); false when the row is gone.
bool bundle_component_describe(opdet_rec& line, const bundle_node& node, stock_rec& stock);

// Quantities, unit, conversion and cost of a component line from its entry
// (orders: ordered and allocated; invoices: despatched), and its status.
void bundle_component_quantities(opdet_rec& line, const bundle_node& node, const order_ctx* order,
                                 int qty_decimals);

// The component's price from the price search, in its own unit and
// quantities; without a price found it keeps its stock or service price.
void bundle_component_price(opdet_rec& component, const bundle_node& node, order_ctx* order,
                            const line_ctx* bundle_context, const stock_rec& stock);

// The component's scheme discounts, when its bundle is priced by its
// components ("b"): worked out under the key the line will take (the bundle
// line's number plus the counter), with no screen row of its own. False
// when they could not be stored (reported; an open document is failed).
bool bundle_component_discounts(opdet_rec& component, order_ctx* order, const line_ctx* bundle_context,
                                int counter);

// The component's discount percentage, value and VAT (the bundle line's VAT
// code); under legal paper on the order's price basis.
void bundle_component_value_tax(opdet_rec& line, opdet_xstruct& extension, const opdet_rec& bundle,
                                order_ctx* order);

// The component's sales, stock and cost accounts from its category, else
// the order's defaults.
void bundle_component_nominal_codes(opdet_rec& line, const order_ctx* order);

// What a component of an order picks of its back order: 2 all it lacks, 1
// its share of the bundle line's pick quantity, 0 nothing.
void bundle_component_pick(opdet_xstruct& extension, const bundle_node& node, int pick_mode, int qty_decimals);

// Selects the extension tables a component line is written with; the
// part-release column follows the bundle line's.
void bundle_component_extensions(opdet_xstruct& extension, const opdet_xstruct& bundle_extension);
