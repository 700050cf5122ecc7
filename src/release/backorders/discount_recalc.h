// The order discounts of an order worked out again through the charge
// engine, after a split moved lines to its back order.
#pragma once

struct ophead_rec;
struct order_ctx;

// Works out the order's "DISC" charges afresh (keeping to the schemes of
// the stored ones, manual ones with their rates), stores them in place of
// the old, and makes its free-of-charge lines again. Minus the sum of the
// charge values, each rounded to the decimals ("OPCURECDEC" "YES") or to
// "STVALDEC": the order's discount amount. A calculation that met a failed
// table fails the document in hand and changes nothing (the header's
// discount amount comes back); when the charges cannot be stored (a row
// held by another user, a failed write) the stored ones stay and the open
// document is failed.
double recalc_order_discount(const ophead_rec& header, int decimals, order_ctx* order);
