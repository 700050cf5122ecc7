// Reading a row of the picking tables with its lock while another user may
// hold it.
#pragma once

// ARead with lock; while the row is held, an operator at a terminal is told
// (the message with the key, when one is given) and the read tried again,
// and a run without an operator, or a read inside a transaction (whose rows
// stay held while a message waits), sleeps a little between tries up to the
// run's lock-wait bound. The status of the last read.
int pick_read_locked(int handle, int mode, char* key, int key_no, void* row, int size, const char* locked_message);

// ARead with lock for the steps inside a pass's transaction: nobody is
// asked, since the transaction holds its rows meanwhile; while the row is
// held the read is tried again after a short sleep, up to the run's
// lock-wait bound, past which the transaction is marked failed (so it rolls
// back whole at its end). The status of the last read.
int pick_read_bounded(int handle, int mode, char* key, int key_no, void* row, int size);
