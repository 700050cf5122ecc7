// One cash item of a sales-ledger cash batch: its checks, its posting
// lines, the items it writes and the invoice items it settles.
#pragma once

#include "src/salesledger/cash_posting/cash_posting_state.h"

// cash_item_post's answer for an item whose first line another user holds
// past the wait (the status of a locked row).
constexpr int cash_item_held = -8;

// Posts the cash item whose first line ("/001") the key names, inside the
// run's transaction. The first line is read under lock: one held by
// another user leaves the item for the next run, uncounted. The item is
// refused whole, logged and counted in the errors, for a duplicate item,
// missing control accounts or an account outside the batch's company, an
// allocation to an item missing or closed, or one above what the item
// has outstanding; every line is checked before anything is added or
// written, so a refused item leaves nothing. A posted item writes its
// cash item ("CSH"; its discount "/D" "DSC" and exchange difference "/E"
// "EXD"), its cross-references, the settled invoice items, its lines
// posted ("Y") and its posting lines. The key is left past the item. 1 when
// the item was posted, 0 when it was not (refused or posted before),
// cash_item_held when its first line is held by another user past the wait
// (left for the next run), -1 when storage failed (the batch must not stand).
int cash_item_post(cash_posting& run, char* key);
