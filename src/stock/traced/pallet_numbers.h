// Pallet numbers of receipts: counted up by the format "STFORMPAL" under the
// marker characters "STCHARPAL" (letter and digit placeholders, lot, order
// and order-line markers), with the lot, order and line written into their
// marker runs, never one the lot already holds.
#pragma once

// Copies text (without leading and trailing blanks, right-justified in the
// run's width, leading blanks as "0" when zero_fill is set) into number at the
// run of the marker in the format. The run's width; 0 when the marker is not
// in the format, -1 when it stands in two separate runs.
int EmbedInPalletNumber(const char* format, char marker, bool zero_fill, const char* text, char* number);

// The next pallet number (21 bytes) after last (21 bytes, in and out; blank:
// the format with its placeholders as "A" and "0"), skipping numbers the lot
// holds already. -1, or 0 after "next_pallet_no_err" when the format has a
// marker in two runs.
int NextPalletNumber(const char* lot_no, const char* order_no, const char* line_no, char* last, char* number);

// True when an attribute row of the lot and pallet exists (stquea.m by lot
// and pallet); a blank lot never holds one.
bool LotPalletExists(const char* lot_no, const char* pallet_number);
