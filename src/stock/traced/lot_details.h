// Lot details of stock items: the lot group that limits which lots an item
// may use, the rows offered for an item, the copy of a lot's details when
// stock moves to another item, and column access by dictionary name.
#pragma once

#include <string>

struct DbTable;
struct stock_rec;

// The item a run over lot rows works for (blank: every item) and its group.
struct LotContext {
  std::string warehouse;
  std::string product;
  std::string group;
};

// True when "STLOTGROUP" is "A", "B" or "C"; with a stock row the group is
// its analysis code of that letter without trailing blanks.
bool LotGroupOfStock(const stock_rec* stock, std::string* group);

// The description of "st_lot_detail"; a dictionary without it ends the run
// ("bad_dbtable_name").
const DbTable* LotTableDescription();

// A column of a lot row by its dictionary name: its value as text (at most
// size bytes with the end zero) or written from a text. 1, or 0 when the
// column does not exist.
int LotColumnGet(const DbTable* table, const char* column, char* value, int size, const void* row);
int LotColumnPut(const DbTable* table, const char* column, const char* value, void* row);

// Whether the lot row is offered for the context's item: its group blank or
// the item's, its warehouse blank or the item's, its product the item's.
// Without an item every row is offered.
bool LotRowOffered(const LotContext& context, const void* row);

// Copies the lot's details from the source item (22-character stock key)
// to the target item: -1 when copied; 0 when the source has none, or after
// "lot_transfer_warning" when the target's lot group differs from the row's.
int CopyLotDetail(const char* from_stock_key, const stock_rec* to_stock, const char* lot_no);
