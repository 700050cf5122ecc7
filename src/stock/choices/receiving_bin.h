// The bin of a movement: whether stock may be received into it (with the
// offer to create it), and its status after the movement (full or empty).
#pragma once

#include "src/stock/rows/bin_tables.h"

// -1 with got-key 9 when the bin exists or was created (row filled). A
// missing bin with bin control "W" may be accepted (0, got-key 9); an
// invalid code, a refused or abandoned bin give got-key 1.
int CheckReceivingBin(int handle, const char* warehouse, char* bin, stkbin_rec* row);

// State 1 or more: stock is now in the bin; below 1: it is empty. Offers
// ("set_bin") to mark the bin full or empty and rewrites its status. -1;
// 0 when the bin's row could not be read or rewritten: the document is
// failed and "bin_not_stored" told once its transaction has ended.
int SetBinState(int handle, stkbin_rec* row, int state);
// The two halves of SetBinState: the offer alone (its key, 0 when the bin
// already has the status, nothing asked), and the status rewritten as that
// key answered it.
int BinStateQuestion(const stkbin_rec* row, int state);
// A bin row another user holds is asked about ("bin_locked": F9 reads it
// again, F1 leaves the status as it is); inside the receipt of a caller that
// can run it again the question is put off instead (receipt_put_off.h) and
// the status is left for the receipt run again.
int SetBinStateAnswered(int handle, stkbin_rec* row, int state, int answer);
// The question of a bin row held, asked with nothing held: F9 once the row
// of the key can be read with its lock (released again), else the key that
// left it.
int AskWhileBinHeld(int handle, const char* key, const char* bin);
