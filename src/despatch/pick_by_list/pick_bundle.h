// Bundle header lines of a picked order: the header and its components
// allocated to what was picked (or given in an EDI pick file), or released.
#pragma once

#include <string>
#include <vector>

#include "src/cyclor/rows/order_line.h"

struct ascii_import_ctx;

// The lines of the order in key order (read without lock).
std::vector<opdet_rec> pick_order_lines(const char* order_no);

// The component lines that follow the bundle header in the order's lines:
// those whose bundle link is the header's type letter and line number.
std::vector<opdet_rec> pick_bundle_components(const std::vector<opdet_rec>& lines, const opdet_rec& header);

// The header's allocation becomes its picked quantity (status " ", its
// back-order pick quantities cleared with DA0609), and each component is
// allocated in queue order to its picked quantity or, with a context, to
// its DETAIL quantity ("bund_line_missing" without one; "bundle_failed"
// when it cannot be allocated). The caller's transaction puts everything
// back when this fails. 1 when done, 0 refused.
int pick_allocate_bundle(ascii_import_ctx* ctx, const std::vector<opdet_rec>& lines, const opdet_rec& header);

// The header and then each component released as a line marked not picked.
int pick_release_bundle(const std::vector<opdet_rec>& lines, const opdet_rec& header);

// The quantity as the allocation routines take it: "%-20.*f" at the line's
// quantity decimals.
std::string pick_quantity_text(const opdet_rec& line, double quantity);

// The line's 14-character key.
std::string pick_line_key(const opdet_rec& line);
