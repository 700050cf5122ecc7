// The pallets of one receipt: a work table in the directory of "WORKDD"
// ("pal%05d.t"), one line a pallet, keyed by the pallet number; and the
// receipt's queue records written from it, one per pallet.
#pragma once

#include <cstddef>

struct stock_rec;
struct stque_rec;

#pragma pack(push, 1)
struct pallet_line {
  char pallet_number[21];
  double quantity;
};
#pragma pack(pop)
static_assert(sizeof(pallet_line) == 29);
static_assert(offsetof(pallet_line, quantity) == 21);

namespace pallet_file {
constexpr int open = 0;    // open, creating the table first when there is none
constexpr int close = 1;
constexpr int remove = 3;  // close, drop and forget: the next use creates a new one
}  // namespace pallet_file

// The work table's handle after the operation (-1 when not open).
int PalletWorkFile(int operation, int open_mode);

// One queue record per pallet line: the record's quantities and the pallet
// number of the attribute row from the line, each written (WriteQueueRecord;
// a refusal stops) and its history row written with the pallet. The total
// written.
double PalletReceipt(const char* module, const char* letter, int queue_handle, const stock_rec* stock,
                     stque_rec* record, const char* date, const char* time_text, const char* reference,
                     const char* history_type, const char* narrative, int decimals, const char* project);

// The pallet of the next serial-numbered unit: each pallet serves as many
// units as its quantity. With start set, begins at the first line. -1 with the
// number (21 bytes), 0 when none is left.
int NextSerialPallet(char* pallet_number, bool start);
