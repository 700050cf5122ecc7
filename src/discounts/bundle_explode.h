// Explosion of a bundle line into its component lines, and allocation of
// the components of a bundle line whose quantities changed.
#pragma once

#include <cstdint>

struct order_ctx;
struct line_ctx;
struct stock_context;
struct opdet_rec;
struct opdet_xstruct;

// Explodes the bundle line held in the line context and writes its
// component lines after the order's last line (the line context's
// last_line). An operator reviews the components first (F1 leaves the
// bundle unexploded) and is shown the short fall, unless the order runs
// unattended. -1 when component lines were created, else 0.
int bundle_explode(order_ctx* order, line_ctx* line, stock_context* stock);

// True when the order's bundles explode without an operator (mode
// order_mode::no_operator): no review, no short-fall pop-up.
bool bundle_unattended(const order_ctx* order);

// Brings the component lines that follow the bundle line in step with its
// quantities: previous is the bundle line's quantity the components hold
// (allocated in modes 0x0010 and 0x0100, else despatched), previous_ordered
// its ordered quantity they hold. -1 done (also when nothing changed), 0
// refused (the components are left as they were).
int bundle_allocate(std::uint32_t mode, int handle, opdet_rec* bundle_line, double previous,
                    double previous_ordered, order_ctx* order, line_ctx* line, stock_context* stock, int show);
