// The operator's pallets of a receipt: listed in a browse of the pallet work
// table, entered one by one on a form, or spread by the system over a number
// of pallets with generated numbers.
#pragma once

struct stock_rec;
struct pallet_line;

// The pallet browse for the quantity to receive, left with F1. The quantity
// put on pallets (0 when nothing), or -1 when the pallet work table cannot
// be had ("pallet_file_failure"); the lot-pallet check is off for
// components returned from works orders. The pallet work table holds the
// pallets afterwards.
double PalletEntry(double to_receive, const char* lot_no, const stock_rec* stock, int decimals,
                   bool component_return);

namespace pallet_mode {
constexpr int add = 0;
constexpr int change = 1;
}  // namespace pallet_mode

// What one pallet form works on: the receipt's figures and the line.
struct pallet_form_state {
  int mode;
  double to_receive;
  double total;         // on pallets before this form
  double old_quantity;  // the line's quantity before a change
  const char* lot_no;
  const stock_rec* stock;
  int decimals;
  bool component_return;
};

// Form "pallet_quantity": in add mode a new line (F6 next number, F8
// automatic pallets), in change mode the line's quantity. The quantity added
// (add) or the change (change mode); 0 on F1.
double PalletQuantityForm(const pallet_form_state& state, pallet_line* line);

// The checks and the save of one pallet line; an empty field name when the
// line was written, else the field the cursor goes to (its message shown).
const char* CheckPalletEntry(const pallet_form_state& state, pallet_line* line);

// Asks the number of pallets and spreads the quantity over them in its
// smallest units (the last takes the rest), each with the next number. The
// sum, or -1 when given up or a line could not be made.
double AutoPallets(double quantity, const char* lot_no, const stock_rec* stock, int decimals);

// Splits q smallest units over n pallets: each but the last takes q / n
// rounded, lowered by one while the others would leave the last nothing.
long PalletShare(long units, long pallets);
