// The receipt of a serial-numbered product: one queue record of quantity 1
// per unit, each with its serial number, generated from the counter (F4) or
// typed by the operator (F8).
#pragma once

struct stock_rec;
struct stque_rec;

// The units to receive are the whole part of the record's qty_remaining.
// Silent receipts generate their numbers. A serial number the caller gives
// (the number of the unit that comes back, or of an outbound receipt) is
// the first unit's, taken without asking; outbound receipts show nothing.
// With pallets each unit takes the next pallet of the pallet work table. A
// refused or failed unit ends the receipt; the units already written stay
// received. The number of units received.
int SerialReceipt(const char* module, const char* letter, const stock_rec* stock, stque_rec* record,
                  const char* date, const char* reference, const char* history_type, const char* narrative,
                  bool silent, const char* time_text, int decimals, const char* project,
                  const char* given_serial, bool outbound);
