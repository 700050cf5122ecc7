// Reading a stock row with its lock while another user may hold it.
#pragma once

struct stock_rec;

// Reads the row of the 22-character key with lock. While another user holds
// it, shows the message with the key and reads again; with give_up set it
// answers after the first message. Inside a transaction nobody is asked:
// the run waits its bound (none with give_up) and a row still held is told
// once the transaction has ended. The read's status: 0 or above read and
// locked, -8 still held (give_up only), -2 missing, any other failure as it
// came.
int stock_row_read_waiting(int handle, const char* key, stock_rec* row, const char* held_message,
                           bool give_up = false);
