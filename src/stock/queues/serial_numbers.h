// Serial numbers of serial-numbered products: one queue record per unit,
// each holding its number; a number still in stock is never received again.
#pragma once

// 0 when the letter may receive the serial number of the product, -1 when it
// is refused: a queue record of the product holding the number with a
// quantity refuses it for every letter; a used-up one is taken again only by
// A, J, K, R and V, by F with "BMSNREUSE" "YES" and by G with "POSNREUSE"
// "YES". When a used-up number is taken again by F or G and the operator is
// asked (ask set: not at the write itself), the operator confirms it
// ("only_reuse_if_decomp", "only_reuse_if_return"): F1 refuses.
int SerialNumberUsable(const char* letter, int queue_handle, const char* product, const char* serial_no,
                       bool ask = false);
