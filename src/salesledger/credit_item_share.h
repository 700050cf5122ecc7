// What one open sales-ledger item adds to a customer's balance for a credit
// check: its outstanding amount less its settlement share, or the amount of a
// cash-on-payment item as the customer's credit-item flag counts it.
#pragma once

struct slitem_rec;

// The item's share in *share; false when the item is passed over (not open,
// or a cash-on-payment item the flag leaves out: "n" always, "c" with an
// amount above 0, "d" with an outstanding amount below 0). cash_items: the
// cash-on-payment rules are in force; settlement_off: the settlement share
// (outstanding / gross x discount of a gross above 0) comes off.
bool credit_item_share(const slitem_rec& item, bool cash_items, char credit_flag, bool settlement_off,
                       double* share);

// Whether the item is an invoice for the ageing of a credit check ("INV",
// and "COP" when cash-on-payment rules are in force).
bool credit_item_aged(const slitem_rec& item, bool cash_items);
