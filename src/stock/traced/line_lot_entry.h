// The lots of one order line on screen ("lot_maintenance" of module "op"):
// lot number, quantity, calculation date and expiry date per lot, ten a
// page, with expiry dates worked out from the product's expiry days when
// "OPEXPIRE" is "YES".
#pragma once

#include <cstddef>

#include "src/datafile/list/linked_list.h"

// What the caller hands the entry: the line's stock item, the quantity the
// lots must add up to and the default calculation date; the entry sets the
// expiry days and the default expiry date.
struct lot_entry_ctx {
  char stock_key[23];   // warehouse (2) and product (20)
  double quantity;
  int expiry_days;
  char date[9];         // dd/mm/yy
  char expiry_date[9];  // dd/mm/yy, blank when none
};

#pragma pack(push, 1)
struct lot_entry {
  char lot_number[14];
  char expiry_date[10];
  double quantity;
  char calc_date[10];
};
#pragma pack(pop)
static_assert(sizeof(lot_entry) == 42);
static_assert(offsetof(lot_entry, quantity) == 24);

constexpr int kLotEntriesMax = 999;
constexpr int kLotLinesPerPage = 10;
constexpr int kLotPagesMax = 100;

// The expiry date (9 bytes) of a calculation date and a number of days;
// blank when the calculation date is blank or no valid date, or the sum is
// no day.
void ExpiryFromCalcDate(char* expiry, const char* calc_date, int days);

// Runs the entry for one line (its 14-character key).
void lot_maintenance(lot_entry_ctx* ctx, const char* line_key);

// The product's expiry days (integer part of stockex.m's exp_days; 0 when
// the product is missing); with "OPEXPIRE" "YES" the context's expiry date
// follows from its date. The days are stored in the context. -1, the
// context unchanged, when the product cannot be read.
int LineExpiryDays(lot_entry_ctx* ctx);

// The paged entry on the open form "main"; F9 saves, F1 leaves the rows as
// they were.
void LineLotEntry(lot_entry_ctx* ctx, const char* line_key);

// The check of the page's ten lines before F3, F6, F7 and F9 act: the field
// number the cursor goes to, or 0. On F9 the quantities of the whole list
// must make up the context's quantity.
int CheckLotPage(const lot_entry_ctx* ctx, LinkedList* list, int page, bool accepting);

// With "OPEXPIRE" "YES", every entry's expiry date from its calculation date.
void CalcLotExpiry(const lot_entry_ctx* ctx, LinkedList* list);

// Writes the list as the line's lot rows, replacing those it had, in one
// transaction; entries without a lot number or quantity leave gaps in the
// entry numbers. False when nothing was saved (a row another user holds, a
// table that failed): the line keeps the rows it had.
[[nodiscard]] bool SaveLineLots(const char* line_key, LinkedList* list);
