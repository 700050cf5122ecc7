// The currency a warehouse keeps its stock in.
#include "src/stock/rows/warehouse_currency.h"

#include <cstdio>

#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/rows/warehouse_table.h"
#include "src/stock/stock_app.h"

// Reads the stock row's warehouse with its extension and judges the extension's currency, leaving
// StockReadFailed to tell a failed read from a warehouse not on file.
WarehouseCurrency WarehouseCurrencyDiffers(const stock_rec* stock) {
  char key[121];
  // The precision stops the read after two characters, as the row's warehouse has no zero byte and
  // the product follows directly.
  std::snprintf(key, sizeof key, "%-2.2s", stock->warehouse);
  stkwh_rec warehouse{};
  stkwh_xstruct extension{};
  FXSelect(stkwh_file, stkwhmt_file);
  if (!FileReadx(stkwh_file, 3, -1, "D", 1, key, 0, &warehouse, &extension, 0, 0, sizeof extension))
    return StockReadFailed(*Geterrcode()) ? WarehouseCurrency::unread : WarehouseCurrency::base;
  return is_base_curr(extension.currency) ? WarehouseCurrency::base : WarehouseCurrency::other;
}
