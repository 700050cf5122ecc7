// Whole bundles from free stock: the components are allocated on their
// stock rows, the bundles that cannot be supplied are counted (the short
// fall) and the bundle line's allocated quantity is set to what can be
// supplied; allocations held in a list can be given back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/discounts/bundles/bundle_list.h"

struct opdet_rec;
struct opdet_xstruct;

// Allocates the list's components for the bundles wanted and counts the
// whole bundles short (with back orders allowed; without, every component
// is allocated in full). explosion: the list comes straight from an
// explosion and holds quantities for the whole line (bundles ordered gives
// the quantity per bundle).
// A preview counts on the stock rows as they stand, changing and holding
// none of them (only the list's entries); a product met again in the list
// counts on what the entries before it took, as the allocation will.
void bundle_short_count(double& short_count, double wanted, double ordered, bundle_list& list, int back_orders,
                        bool explosion, std::uint32_t mode, bool preview = false);

// The operator's answers to an explosion's short fall.
struct bundle_short_fall_answers {
  bool accepted = true;  // no short fall, or the operator accepted it (F9)
  int pick_key = 0;      // the key pressed on the pick offer; 0 when none was made
};

// The short fall bundle_short_fall would meet (previous and explosion as
// it takes them), counted as a preview on the stock rows as they stand:
// the bundles wanted and how many of them cannot be supplied.
struct bundle_short_fall_counted {
  double wanted = 0;
  double short_count = 0;
};
bundle_short_fall_counted bundle_short_fall_preview(std::uint32_t mode, int back_orders, const bundle_list& list,
                                                    const opdet_rec& line, double previous, bool explosion);

// "short_fall" put to the operator on what a preview counted: whether they
// accept it (F9).
bool bundle_short_fall_accepted(const bundle_short_fall_counted& counted);

// The short fall bundle_short_fall would meet, counted as a preview and put to the operator
// ("short_fall", then the pick offer as it will make it) before anything of
// the bundle is written.
bundle_short_fall_answers bundle_short_fall_ask(std::uint32_t mode, int back_orders, const bundle_list& list,
                                                const opdet_rec& line, double previous, bool explosion,
                                                const opdet_xstruct* line_ext);

// The short fall of a bundle line: -1 accepted, 0 refused by the operator
// (shown only with show set; the caller then gives the list back). Sets the
// bundle line's allocated quantity (orders) or despatched quantity (other
// modes) to the whole bundles that can be supplied. With back-order picking
// by lines (bundle_pick_lines) an order's short bundles are offered for
// picking (F9 the bundles not allocated, F8 none, F7 as the line had them,
// kept in the line extension's two pick quantities); *pick_mode, when given,
// tells the components what they pick: 2 what they lack, 1 their share of
// the line's pick quantity, 0 nothing.
// With answered given (bundle_short_fall_ask) nothing is shown: its
// answers stand for the operator's.
int bundle_short_fall(std::uint32_t mode, int back_orders, bundle_list& list, opdet_rec& bundle_line,
                      double previous, bool explosion, int show, opdet_xstruct* line_ext = nullptr,
                      int* pick_mode = nullptr, const bundle_short_fall_answers* answered = nullptr);

// Back orders are picked by lines: item DA0609 with "OPBACKPICK" "LINES".
bool bundle_pick_lines();

// Gives back every allocation held in the list (product entries) and sets
// the entries' allocated quantities to 0.
void bundle_allocation_release(bundle_list& list);

// The stock quantity of a component quantity given in its row's unit.
double bundle_stock_qty(const bundle_node& node, double quantity);

// Adds to the allocated and back-ordered quantities of a component's stock
// row (22-character key), read with lock and rewritten; the allocation
// diagnostics log the change under the kind.
void bundle_stock_add(const std::string& stock_key, double allocated, double back_ordered, int kind);

// A product component's stock row as a review of the list showed it.
struct bundle_stock_view {
  std::string component;  // 22-character stock key
  double free = 0;
  double allocated = 0;
  bool operator==(const bundle_stock_view&) const = default;
};
using bundle_stock_seen = std::vector<bundle_stock_view>;

// The stock rows of the list's products as they stand, read without lock:
// what a review made now shows of them. Empty when a row could not be read.
std::optional<bundle_stock_seen> bundle_stock_as_seen(const bundle_list& list);

// Whether the stock rows read again still show what the review saw (free
// stock and allocated); false when a row could not be read.
bool bundle_stock_unchanged(const std::optional<bundle_stock_seen>& seen);
