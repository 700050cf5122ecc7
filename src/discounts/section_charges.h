// The section-charge rows of orders and order lines (opheadsc.m).
#pragma once

// Erases the rows of the key: with flag 0 a 14-character line key, else a
// 10-character order number.
void opheadsc_delete(const char* key, int flag);
