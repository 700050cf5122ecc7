// The orders of a planning batch: the browse of its rows ("select_plo") with
// the removal of an order and the adding of orders, tagged or by ranges.
#pragma once

#include "src/release/transport/transport_tables.h"

// The browse of the batch (held locked): F5 removes the order under the
// cursor, F6 adds orders (F2 tagged, F6 by the selection screens).
void batch_orders_browse(tpexpb_rec& batch);

// Takes the order or line of the detail key out of the batch in one
// transaction: its status "0", the row marked "D" (a batch already sent) or
// erased; a planned batch becomes "3". -1 done, 0 not.
int batch_remove_order(tpexpb_rec& batch, const char* detail_key);

// Adds one order (tagged lines of a line-planned order) to the batch: -1
// when anything went in, 0 when refused (told).
int add_order_to_batch(tpexpb_rec& batch, const char* order_number);

// Tagging browses: up to 20 orders ("select_so") or lines of one order
// ("select_lso"); the number tagged, keys into keys (at most 20).
int order_multi_pick(char keys[20][15]);
int order_lines_pick(const char* order_number, char keys[20][15]);
