// Changes that a bundle line hands down to its component lines.
#pragma once

#include <functional>

struct order_ctx;
struct opdet_rec;
struct opdet_xstruct;

// Reads with lock each component line that follows the stored bundle line,
// applies the change and rewrites it with its extension; unlocks the lines.
// -1, or 0 when a line could not be read (another user holding it
// included) or rewritten (the open transaction is then marked failed).
int bundle_components_each(order_ctx* order, const opdet_rec& bundle,
                           const std::function<void(opdet_rec&, opdet_xstruct&)>& change);

// The components take the bundle line's requested ship date and supplier
// code. -1.
int bundle_components_copy_dates(order_ctx* order, const opdet_rec& bundle);
