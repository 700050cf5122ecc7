// Serial numbers of serial-numbered products: one queue record per unit,
// each holding its number; a number still in stock is never received again.
#pragma once

// 0 when the letter may receive the serial number of the product, -1 when it
// is refused: a queue record of the product holding the number with a
// quantity refuses it for every letter; a used-up one is taken again only by
// A, J, K, R and V, by F with "BMSNREUSE" "YES" and by G with "POSNREUSE"
// "YES".
int SerialNumberUsable(const char* letter, int queue_handle, const char* product, const char* serial_no);
