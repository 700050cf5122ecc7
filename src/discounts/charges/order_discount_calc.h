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
// so that none stands while the window waits: the window is shown with the
// transaction rolled back (release; the scheme rows of a calculation go
// with it), and F4, F8 and F9 begin it again (store_again, which begins it
// and does again what the caller wrote before the window; false when it
// cannot: the window then ends, the change not stored). Discounts worked
// out and rolled back are worked out once more there, so that their scheme
// rows are written again: when they come out at another total (changed
// meanwhile) the window shows them again; otherwise F9 stores what the
// operator accepted in that transaction. Once the manual discount window
// (F4) has been opened, whose own calculation writes in the transaction it
// runs in, the transaction stands until the window ends. The window ends
// with the caller's transaction open unless store_again failed.
void order_discount_calc(int recalc_mode, order_ctx* order, const row_store_turns* turns = nullptr);

// The window for a caller whose own transaction (begun with dbi_beginx)
// holds the order's change and writes nothing in it before the window: the
// transaction is rolled back while the window waits and begun again for
// its keys. False when it could not be begun again: the change is then not
// stored, and no transaction stands.
bool order_discount_calc_in_turns(int recalc_mode, order_ctx* order);
