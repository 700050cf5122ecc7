// A row read by key with its lock while an order is made ready: a row
// another user holds is waited for within the run's bound, never by asking
// the operator, since the order's transaction is open.
#pragma once

// Reads the row of the key (key 1) of the file's instance with its lock,
// waiting while another user holds it; past the bound the open transaction
// is marked failed, so the order rolls back. FileRead's result (1 read, 0
// not; the status code tells why).
int pick_read_held(int file, int instance, char* key, void* row);
