// The attribute row (lot, pallet, status) of a queue record and its held flag.
#pragma once

#include "src/stock/queues/queue_records.h"

// Reads the attribute row of the queue key from stquea.m without lock,
// through instance 1 when the flag is set, else instance 2. 1 when found.
int ReadAttributeRow(const char* queue_key, stquea_rec* row, int instance_flag);

// The held flag of the record's attribute row as a one-character text ("y"
// held by its status code); "n" when it has no attribute row, "y" when the
// row cannot be read (told).
const char* QueueHeldFlag(const stque_rec* record);
