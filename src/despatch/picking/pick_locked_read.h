// Reading a row of the picking tables with its lock while another user may
// hold it.
#pragma once

// ARead with lock; while the row is held, an operator at a terminal is told
// (the message with the key, when one is given) and the read tried again,
// and a run without an operator sleeps a little between tries up to the
// run's lock-wait bound. The status of the last read.
int pick_read_locked(int handle, int mode, char* key, int key_no, void* row, int size, const char* locked_message);
