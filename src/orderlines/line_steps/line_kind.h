// The kind of an order line as its row is accepted: service, stock (plain,
// bundle product, bundle component, with history), comment or configured
// product, and the refusals that keep a row from being entered.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

namespace line_kind_bits {
constexpr int service = 1;
constexpr int stock = 2;
constexpr int comment = 4;
constexpr int configured = 8;
constexpr int bundle_product = 18;
constexpr int bundle_component = 34;
constexpr int history = 0x40;  // added to a stock kind
constexpr int refused = -1;
}  // namespace line_kind_bits

// The kind of the line on the row, its line type set to match ("S", "P" or
// the bundle product's "B"/"b", "C", empty for a configuration, blank when
// refused). new_pick_row: a new row in pick confirmation. A refusal shows
// its message and gives -1; a stock line's stock row is read into the work
// area.
int line_kind_of(order_ctx* order, line_ctx* line, stock_context* work, int new_pick_row);

// The bundle kind of a stock line: 34 a component of a bundle, 18 a bundle
// product (its stock type copied to the line), 2 otherwise; -1 with
// "cant_chg_to_bundle" when an existing line is changed to a bundle product.
int line_bundle_kind(order_ctx* order, line_ctx* line, stock_context* work);
