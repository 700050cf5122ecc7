// The header warehouse of an order.
#include "src/orderentry/header/header_warehouse.h"

#include <cstdio>
#include <string>

#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/costing/supplier_line_cost.h"
#include "src/stock/rows/warehouse_table.h"

namespace {

// The costing shows its refusal and asks for nothing.
constexpr int kShowRefusal = 3;

}  // namespace

bool header_warehouse_valid(const currency_ctx& money, const char* warehouse) {
  char key[121];
  std::snprintf(key, sizeof key, "%-2.2s", warehouse);
  stkwh_rec row{};
  if (!FileRead(stkwh_file, 1, "D", 1, key, 0, &row, 0)) {
    // A warehouse table that cannot be read is not told as a warehouse
    // that is not on file.
    const int status = *Geterrcode();
    if (dbstatus::no_row(status))
      fpopmsg("bad_wh", warehouse, 0);
    else
      fpopmsg("file_error", "stkwh.m", std::to_string(status).c_str(), 0);
    return false;
  }
  if (!UsingDA0398()) return true;
  const supplier_cost_terms terms{money.base_currency, money.currency_code, money.sl_year,
                                  money.sl_curr_type,  money.sl_period,     money.local_decimals};
  supplier_costing costing;
  return supplier_cost_find(key, terms, kShowRefusal, nullptr, &costing) != 0;
}
