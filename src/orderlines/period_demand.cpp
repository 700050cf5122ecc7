// Period demand of an order line's product.
#include "src/orderlines/period_demand.h"

#include <cstdio>
#include <string>

#include "platform/core/dbi.h"
#include "platform/core/messages.h"
#include "platform/core/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/audit/stock_deferral.h"
#include "src/datafile/row_access.h"
#include "src/stock/pending_stock_updates.h"
#include "src/stock/stock_table.h"

// Adds a quantity to one of the 28 demand periods of a stock row, either at once or through the
// pending stock updates. Mode 'U' goes ahead unasked, 'N' only with no_ask set, and other modes
// put the question when ask is set. The result is -1 for 'U' or an F4 answer; 0 can also follow an
// update made without asking.
int update_period_demand(const char*, int stock_handle, stock_rec* stock, int period, int ask, int update,
                         double quantity, int decimals, const char* demand_mode, const char*, int no_ask,
                         const std::int32_t*, int preset) {
  if (quantity == 0 || !update) return 0;
  const char letter = demand_mode ? demand_mode[0] : ' ';
  int answer = 0;
  if (letter == 'U') {
    answer = -1;
  } else if (letter == 'N') {
    if (!no_ask) return 0;
  } else if (ask) {
    int key = preset;
    // While updates are deferred no window opens and the preset key stands as the answer.
    if (!DeferStockUpdates()) {
      std::string product(stock->warehouse, 22);
      product.erase(product.find_last_not_of(' ') + 1);
      allowkey(fkey::f4, fkey::f8, 0);
      key = poplist(fmsg("list_48", product.c_str(), 0), nullptr);
      allowkey(0);
    }
    if (key != fkey::f4) return 0;
    answer = -1;
  }
  // Outside 1 to 28 nothing is stored, yet the answer still goes back: 'U' with period 0 returns
  // -1.
  if (period < 1 || period > 28) return answer;
  if (StockUpdatesStarted()) {
    AddStockDemandUpdate(stock, 0, 0, quantity, period, decimals);
    return answer;
  }
  stock->period_demand[period - 1] = vemoround(stock->period_demand[period - 1] + quantity, decimals, 0);
  // The rewrite and reread may change the status code, so the caller gets back the one from before
  // them.
  const int saved = *Geterrcode();
  ARewrite(stock_handle, stock, sizeof *stock, 1);
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", stock->warehouse);
  ARead(stock_handle, 1, key, 1, 1, stock, sizeof *stock);
  *Geterrcode() = saved;
  return answer;
}
