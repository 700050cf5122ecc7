// Purchase-order numbers of back-to-back purchase orders, from the system
// record "POLASTORD" ("%06.6ld" and 24 blanks), passing over numbers that a
// purchase order already has.
#pragma once

// Puts the next free number ("%06.6ld" and 4 blanks) into number (11 bytes):
// 1, or 0 when every number is in use, the record is missing or the tables
// cannot be read. After 999999 the count starts again at 000001. While
// another user holds the record it is read again: at a terminal every second
// (at once when the environment sets "SLEEP"), without an operator within
// the bound of such waits, after which it answers 0 and the open
// transaction is marked failed. On the master database or with DA0651 the
// step runs in a discrete transaction of its own.
int next_po_number(char* number);
