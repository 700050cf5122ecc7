// The order discount window: the order's "DISC" charges worked out through
// the charge engine (or the stored ones reloaded), their total shown and
// taken as the order discount, and stored with their free lines on F9.
#pragma once

struct order_ctx;

// recalc_mode non-zero loads the stored discounts and offers F8 to work
// them out again; otherwise they are worked out at once unless the current
// ones are still valid. F9 stores them (when worked out or reloaded) in
// place of the order's stored ones and makes the order's free-of-charge
// lines again. F4 opens the manual discount window over them (abandoned,
// the stored ones are reloaded and F9 stores nothing anew). The header's
// order discount amount is minus their total. Discounts F9 cannot store (a
// stored row held by another user, a failed write) fail the open document.
void order_discount_calc(int recalc_mode, order_ctx* order);
