// Reading one cost-queue record with its attribute columns, and the question
// an issue asks while another user holds a row it needs.
#pragma once

#include "src/stock/queues/queue_records.h"

class LockWait;

// Reads the queue record of the key (key 1, exactly) on the handle, with
// the lock when asked; then, where queue records carry attributes (DA0405,
// DA0545 or DA0526), fills the extension record from the attribute row
// (lot, pallet, status, held flag and reason) and the time row. The status
// of the record's read is kept. True when the record was read.
bool ReadQueueRecord(int queue_handle, const char* queue_key, int lock, stque_rec* row, queue_xstruct* extension);

// After a read: 1 when it was not refused with -8. Otherwise, at a
// terminal, the message with the key text asks F1 (give up: -1) or F9 (read
// again: 0); a run without an operator at a terminal waits within the
// bound of the wait (0 while it lasts, -1 after), and one with no operator
// at all gives up at once (-1), the message going to the run's log.
int AskLockedRetry(const char* message_key, const char* key_text, LockWait& wait);
