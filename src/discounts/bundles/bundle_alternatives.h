// Alternatives of a bundle component: the window that lists a slot's other
// rows and the replacement of a list entry by the row chosen.
#pragma once

#include <cstddef>

#include "src/discounts/bundles/bundle_list.h"

struct order_ctx;
struct bmassd_rec;

// The alternatives window of the entry at index (form "alternatives", up to
// ten rows: the slot's main row first when the entry is an alternative,
// then the slot's other rows). F9 replaces the entry by the highlighted row
// (a failed replacement keeps the window open). 1 after F9, else 0.
int bundle_alternatives_form(bundle_list& list, std::size_t index, order_ctx* order);

// The alternatives window over the slot of an assembly row met while a
// nested bundle is exploded: 1 with the row the operator took with F9 in
// chosen, else 0.
int bundle_alternative_pick(const bmassd_rec& row, bmassd_rec* chosen);

// Replaces the entry at index by the components of the assembly row: a
// bundle's components (exploded with the entry's multiplier times the row's
// quantity) take its place, any other row refills it. -1 done, 0 refused
// (the list is then as it was).
int bundle_node_replace(bundle_list& list, std::size_t index, const bmassd_rec& row, order_ctx* order);
