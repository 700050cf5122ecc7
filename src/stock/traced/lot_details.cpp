// Lot details: groups, the rows offered, copies and columns.
#include "src/stock/traced/lot_details.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/directory/table_description.h"
#include "src/qel/column_texts.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/traced/lot_tables.h"

namespace {

// Lot rows are handled as raw bytes whose columns are reached by name through the dictionary
// description; the code itself relies on the key standing first in the row. One setting decides
// which analysis code of a stock row is its lot group, and that group limits both the rows offered
// for an item and the copies between items. Column texts read here lose their trailing blanks, so
// that they compare equal to the trimmed texts of a context or a stock row.
std::string column_text(const char* column, const void* row) {
  char value[64];
  LotColumnGet(LotTableDescription(), column, value, sizeof value, row);
  return trimmed_right(value);
}

}  // namespace

// The setting is read on the first call and kept for the run. With both pointers null the call
// just tells whether lot groups are in use; on false, group is left as it was.
bool LotGroupOfStock(const stock_rec* stock, std::string* group) {
  static const std::string letter = SysKeyValue("STLOTGROUP", "10");
  if (letter != "A" && letter != "B" && letter != "C") return false;
  if (stock && group) {
    const char* code = letter == "A" ? stock->analysis_a : letter == "B" ? stock->analysis_b : stock->analysis_c;
    *group = trimmed_right(std::string(code, strnlen(code, sizeof stock->analysis_a)));
  }
  return true;
}

const DbTable* LotTableDescription() {
  static const DbTable* table = nullptr;
  if (!table) {
    table = db_describe(kLotTable, nullptr);
    if (!table) aborterr(fmsg("bad_dbtable_name", kLotTable, 0));
  }
  return table;
}

// An unknown column leaves value untouched, so a caller that does not test the result must name a
// column the dictionary has.
int LotColumnGet(const DbTable* table, const char* column, char* value, int size, const void* row) {
  const DbColumn* found = db_findcol(table, column);
  if (!found) return 0;
  column_text_get(found, row, value, size);
  return 1;
}

int LotColumnPut(const DbTable* table, const char* column, const char* value, void* row) {
  const DbColumn* found = db_findcol(table, column);
  return found ? column_text_put(found, row, value) : 0;
}

// Texts are compared exactly, so the context must hold trimmed values. For warehouse "01", product
// "P1" and group "A", a row of "P1" with blank warehouse and group is offered, one of group "B" is
// not.
bool LotRowOffered(const LotContext& context, const void* row) {
  if (context.product.empty()) return true;
  const std::string group = column_text("product_group", row);
  const std::string warehouse = column_text("warehouse", row);
  const std::string product = column_text("product", row);
  return (group.empty() || group == context.group) && (warehouse.empty() || warehouse == context.warehouse) &&
         !product.empty() && product == context.product;
}

int CopyLotDetail(const char* from_stock_key, const stock_rec* to_stock, const char* lot_no) {
  std::vector<char> row(static_cast<std::size_t>(FileRecLen(stlot_file)) + 1, '\0');
  char key[121];
  LotKey(key, from_stock_key, lot_no);
  if (!FileRead(stlot_file, 2, "D", 1, key, 0, row.data(), 0)) {
    // A table that fails is not a lot without details: the receipt that
    // moves the stock must not stand without them.
    row_read(*Geterrcode(), "lot detail row");
    return 0;
  }
  std::string target_group;
  // When lot groups are not in use target_group stays empty, and then a row with a blank group is
  // the one that passes the comparison.
  LotGroupOfStock(to_stock, &target_group);
  if (column_text("product_group", row.data()) != target_group) {
    // The transfer's transaction may be open: told once it is over.
    ScopedApp app("st", "st_lot_detail");
    tell_after_transaction("lot_transfer_warning", lot_no, 0);
    return 0;
  }
  // The key's first 22 bytes are the item's stock key.
  std::memcpy(row.data(), stock_key(to_stock->warehouse, to_stock->product).c_str(), stock_key_length);
  const int written = file_status(FileWrite(stlot_file, 2, row.data(), 0));
  if (written == dbstatus::duplicate) return 0;  // the item has the lot's details already
  return row_changed(written, "lot detail row") ? -1 : 0;
}
