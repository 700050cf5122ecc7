// Lot browses.
#include "src/stock/traced/lot_browses.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/directory/table_description.h"
#include "src/stock/queues/queue_attributes.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/stock_settings.h"
#include "src/stock/traced/lot_details.h"
#include "src/stock/traced/lot_tables.h"

namespace {

// Shows two lists to the operator: the lot rows that suit a stock item, and the queue records of
// an item that hold a given lot. The row filters receive nothing but the row, so what they compare
// with is held in variables shared by this code, set before the browse starts. Columns are bound
// to addresses inside one row buffer, which has to stay in place until browse returns.
constexpr int kShownColumns = 6;

// The item the browse offers lots for, and the lot whose batches are shown.
LotContext browse_item;
std::string batches_lot;

int offered(char* row) { return LotRowOffered(browse_item, row) ? 1 : 0; }

int holds_lot(char* row) {
  const stque_rec* record = reinterpret_cast<const stque_rec*>(row);
  // The field may fill all ten bytes without a terminator, hence the bounded length. Trailing
  // blanks are cut on both sides of the comparison.
  return trimmed_right(std::string(record->lot_no, strnlen(record->lot_no, 10))) == batches_lot ? 1 : 0;
}

// The pallet number is not in the queue record, so it is looked up by the record's key for each
// row shown; without attributes the column stays blank.
void pallet_of(char* text, char* row) {
  stquea_rec attributes{};
  const stque_rec* record = reinterpret_cast<const stque_rec*>(row);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.20s",
                ReadAttributeRow(record->queue_key, &attributes, 0) ? attributes.pallet_number : "");
}

void dictionary_columns(const DbTable* table, char* row, bool lot_first) {
  std::vector<const DbColumn*> columns;
  for (const DbColumn& column : table->columns) columns.push_back(&column);
  // Sorting by offset puts the columns in the order of the record, whatever order the description
  // lists them in.
  std::sort(columns.begin(), columns.end(),
            [](const DbColumn* a, const DbColumn* b) { return a->offset < b->offset; });
  if (columns.size() > kShownColumns) columns.resize(kShownColumns);
  // Two swaps bring the third column to the front and keep the other two in order: warehouse,
  // product, lot becomes lot, warehouse, product.
  if (lot_first && columns.size() >= 3) std::swap(columns[0], columns[2]), std::swap(columns[1], columns[2]);
  int number = 0;
  for (const DbColumn* column : columns)
    BrFormat(++number, column->name.c_str(), 'S', column->length, 0, row + column->offset, 0);
}

}  // namespace

int LotBrowse(const stock_rec* stock, int mode, char* key) {
  ScopedApp app("st", "st_lot_detail");
  // Cleared on each call, so that a browse without a stock item is not narrowed by the item of the
  // call before.
  browse_item = LotContext{};
  if (stock) {
    browse_item.warehouse = trimmed_right(std::string(stock->warehouse, 2));
    browse_item.product = trimmed_right(std::string(stock->product, strnlen(stock->product, 20)));
    LotGroupOfStock(stock, &browse_item.group);
  }
  if (mode == lot_browse::ask) {
    const int chosen = pcselbrw(fmsg("browse_lots_by_prod", 0), fmsg("browse_lots_by_lot", 0), nullptr);
    if (chosen == 0) return 0;
    mode = chosen == 2 ? lot_browse::by_item : lot_browse::by_lot;
  }
  const DbTable* table = LotTableDescription();
  // One byte more than the record keeps the buffer terminated; browse is given the record length
  // without it.
  std::vector<char> row(static_cast<std::size_t>(FileRecLen(stlot_file)) + 1, '\0');
  const bool by_lot = mode == lot_browse::by_lot;
  dictionary_columns(table, row.data(), by_lot);
  BrSelrec(offered, 0);
  char start[121];
  // In lot order the search starts from the lot number alone, so the warehouse and product at the
  // front of the key are skipped.
  std::snprintf(start, sizeof start, "%s", by_lot ? key + stock_key_length : key);
  browse(kShownColumns, FileHandle(stlot_file, 1), start, by_lot ? kLotNumberWidth : kLotKeyLength, by_lot ? 2 : 1,
         row.data(), static_cast<int>(row.size()) - 1);
  if (*Getgotkey() != fkey::accept) return 0;
  // The row begins with its own key, which is copied whole. The caller's buffer needs room for
  // kLotKeyLength characters and the terminator, and is left unchanged when nothing is chosen.
  std::memcpy(key, row.data(), kLotKeyLength);
  key[kLotKeyLength] = '\0';
  return 1;
}

void LotBatchesBrowse(const stock_rec* stock, const char* lot_no) {
  ScopedApp app("st", "st_lot_detail");
  // A null lot number is taken as blank and so lists the records that have no lot.
  batches_lot = trimmed_right(lot_no ? lot_no : "");
  stque_rec row{};
  // Unlike LotBrowse, this browse needs a stock item: its flags and key are read without a test
  // for null.
  const int decimals = StockQtyDecimals(stock);
  int column = 0;
  BrFormat(++column, "batch", 'S', 10, 0, row.batch, 0);
  BrFormat(++column, "quantity", 'N', 12, decimals, &row.qty_remaining, 0);
  BrFormat(++column, "date_received", 'D', 8, 0, row.date_received, 0);
  BrFormat(++column, "sell_by", 'D', 8, 0, row.sell_by, 0);
  BrFormat(++column, "best_before", 'D', 8, 0, row.best_before, 0);
  BrFormat(++column, "expiry_date", 'D', 8, 0, row.expiry_date, 0);
  BrFormat(++column, "bin", 'S', 11, 0, row.bin, 0);
  BrFormat(++column, "inspected", 'S', 1, 0, row.inspected, 0);
  BrFormat(++column, "inspector", 'S', 5, 0, row.inspector, 0);
  BrFormat(++column, "inspection_date", 'D', 8, 0, row.inspection_date, 0);
  BrFormat(++column, "supplier", 'S', 11, 0, row.source, 0);
  BrFormat(++column, "conformity", 'S', 21, 0, row.certificate, 0);
  if (stock->serial_flag[0] == 'S') BrFormat(++column, "serial_number", 'S', 21, 0, row.serial_no, 0);
  static const bool pallets = SysKeyYes("STPALINFO", "10") != 0;
  if (pallets && stock->batch_flag[0] != 'N') {
    // The column has no address in the row; pallet_of supplies its text instead.
    BrFormat(++column, "pallet_number", 'S', 20, 0, nullptr, 0);
    brfmtfld(column, pallet_of);
  }
  const std::string item = stock_key(stock->warehouse, stock->product);
  // Ending at the item followed by high characters takes in every key that begins with the item.
  // The range covers all its lots, and holds_lot then picks out the one wanted.
  brrange(item.c_str(), (item + HighChar(6)).c_str());
  BrSelrec(holds_lot, 0);
  BrTitle(fmsg("stock_batches_for", batches_lot.c_str(), 0));
  char start[121];
  std::snprintf(start, sizeof start, "%s", item.c_str());
  browse(column, FileHandle(kStqueFile, 1), start, 28, 1, reinterpret_cast<char*>(&row), sizeof row);
}
