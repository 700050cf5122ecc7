// The settings of the configuration program and the decimals of a line's
// quantity.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/common/units/unit_conversion.h"
#include "src/contracts/records/contract_decimals.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/discounts/configurations/config_context.h"
#include "src/stock/rows/stock_key.h"

namespace {

std::string setting(const char* name) {
  const char* value = GetSysKeyQuiet(name);
  return value ? value : "";
}

}  // namespace

void config_settings_read(config_settings* settings) {
  const int status = *Geterrcode();
  settings->stock_installed = setting("ST_INSTAL").substr(0, 1) == "Y";
  const std::string mode = fit_text(setting("OPMULTUNIT").c_str(), 8);
  settings->multi_unit_mode = 0;
  if (settings->stock_installed && mode.substr(0, 4) == "SELL") settings->multi_unit_mode = -1;
  if (settings->stock_installed && (mode == "MULTIPLE" || mode.substr(0, 3) == "YES")) settings->multi_unit_mode = 1;
  // A missing or faulty key is shown once a run, and 2 is taken.
  static const int qty_decimals = DecimalsSetting("STQTYDEC", 2);
  settings->qty_decimals = qty_decimals;
  *Geterrcode() = status;
}

void config_line_decimals(config_ctx* ctx) {
  const int fallback = ctx->settings.qty_decimals;
  ctx->line_decimals = fallback;
  char key[121];
  if (ctx->line.kind == 'P') {
    set_stock_key(key, ctx->line.warehouse, ctx->line.product);
    stock_rec stock{};
    if (!FileRead(stock_file, 1, "D", 1, key, 0, &stock, 0)) return;
    if (ctx->settings.multi_unit_mode > 0)
      ctx->line_decimals = unit_decimals(1, stock.unit, nullptr, stock.qty_decimals, fallback);
    else if (!blank_text(stock.qty_decimals, 1))
      ctx->line_decimals = std::atoi(std::string(stock.qty_decimals, 1).c_str());
  }
  // A service line keeps "STQTYDEC": it is the override of its unit's decimals.
}
