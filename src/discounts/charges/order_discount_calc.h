// The order discount window: the order's "DISC" charges worked out through
// the charge engine (or the stored ones reloaded), their total shown and
// taken as the order discount, and stored with their free lines on F9.
#pragma once

#include "src/orderlines/line_steps/line_transaction.h"

struct order_ctx;

// recalc_mode non-zero loads the stored discounts and offers F8 to work
// them out again; otherwise they are worked out at once unless the current
// ones are still valid. F9 stores them (when worked out or reloaded) in
// place of the order's stored ones and makes the order's free-of-charge
// lines again. F4 opens the manual discount window over them (abandoned,
// the stored ones are reloaded and F9 stores nothing anew). The header's
// order discount amount is minus their total. Discounts F9 cannot store (a
// stored row held by another user, a failed write) fail the open document.
//
// A caller whose transaction holds the order's change gives its two turns,
// so that none stands while the window, the manual discount window (F4) or
// any of its look-ups waits: the transaction is rolled back before each
// wait (release; the scheme rows the calculations wrote go with it), and
// begun again before anything more is written - a calculation, F4 and F9
// (store_again, which begins it and does again what the caller wrote
// before the window; false when it cannot: the windows then end, the
// change not stored). In the transaction begun again every calculation
// worked out so far (the window's, the manual window's) is worked out once
// more in turn, so that their scheme rows are written again: when the last
// one, whose discounts are shown, comes out at another total (changed
// meanwhile) the window shows the new total again; otherwise F9 stores
// what the operator accepted in that transaction. The window ends with the
// caller's transaction open unless store_again failed.
void order_discount_calc(int recalc_mode, order_ctx* order, const row_store_turns* turns = nullptr);

// The window for a caller whose own transaction (begun with dbi_beginx)
// holds the order's change and writes nothing in it before the window: the
// transaction is rolled back while the window waits and begun again for
// its keys. False when it could not be begun again: the change is then not
// stored, and no transaction stands.
bool order_discount_calc_in_turns(int recalc_mode, order_ctx* order);
