// Explosion of a bundle line into its component lines, and allocation of
// the components of a bundle line whose quantities changed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/values/unaligned.h"

struct order_ctx;
struct line_ctx;
struct stock_context;
struct opdet_rec;
struct opdet_xstruct;
struct bundle_despatch_args;

// Explodes the bundle line held in the line context and writes its
// component lines after the order's last line (the line context's
// last_line). An operator reviews the components first (F1 leaves the
// bundle unexploded) and is shown the short fall, unless the order runs
// unattended. -1 when component lines were created, else 0.
int bundle_explode(order_ctx* order, line_ctx* line, stock_context* stock);

// True when the order's bundles explode without an operator (mode
// order_mode::no_operator): no review, no short-fall pop-up.
bool bundle_unattended(const order_ctx* order);

// Tells why the explosion stops: an operator in a pop-up (inside line
// entry's row once its transaction is over, line_tell); an unattended
// explosion keeps the filled message instead (the caller's transaction
// stays open, nobody answers), for bundle_refusal.
void bundle_tell(const order_ctx* order, const char* message_key, const std::string& what);
// The refusal kept by the last unattended explosion, empty when none.
const std::string& bundle_refusal();

// Brings the component lines that follow the bundle line in step with its
// quantities: previous is the bundle line's quantity the components hold
// (allocated in modes 0x0010 and 0x0100, else despatched), previous_ordered
// its ordered quantity they hold. -1 done (also when nothing changed), 0
// refused (the components are left as they were). On an order, the whole
// bundles a short fall leaves are stored on the bundle line as well (its
// allocated quantities and status), when the line is on file.
// Mode 0 is despatch confirmation: no contexts, the despatch arguments
// given; previous is the despatched quantity the components follow, and
// each component despatches its share of the change (a bundle despatched
// beyond its ordered quantity takes the short fall first).
int bundle_allocate(std::uint32_t mode, int handle, opdet_rec* bundle_line, double previous,
                    double previous_ordered, order_ctx* order, line_ctx* line, stock_context* stock, int show,
                    bundle_despatch_args* despatch = nullptr);

// Adds the change to a line-unit quantity of the line, rounded at its
// line-unit decimals, and sets the stock-unit quantity from it by the
// line's factor at its stock-unit decimals ("STQTYDEC" without a digit).
void bundle_line_quantity_add(const opdet_rec& line, unaligned_ptr<double> unit_qty,
                              unaligned_ptr<double> stock_qty, double change);
