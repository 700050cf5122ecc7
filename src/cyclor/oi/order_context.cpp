// Set-up of the order programs' shared records: the print and form formats of
// the currency context and its decimals at program start.
#include "src/cyclor/oi/order_context.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/run/sysrec.h"

// Prepares the decimals and format texts of an order program's currency context and hands out the
// library's work block. Three system keys give the basic decimals; the line quantities start from
// the stock quantity decimals and the order's value from the local ones. Each print and form
// format is then built from its own count.
void oi_print_format(char (&format)[8], int decimals) {
  std::snprintf(format, sizeof format, "%%20.%df", decimals);
}

void oi_field_format(char (&format)[8], int decimals) {
  std::snprintf(format, sizeof format, "N20.%d", decimals);
}

namespace {

// The buffer starts empty and text without leading digits converts to 0, meaning no decimals.
int decimals_key(int sysdir_handle, const char* key) {
  char value[32] = "";
  t_rdsys(sysdir_handle, key, value, 0, syskey_quiet);
  return std::atoi(value);
}

}  // namespace

void currency_ctx_start(currency_ctx& currency, int sysdir_handle) {
  currency.local_decimals = decimals_key(sysdir_handle, "LOCALDEC");
  currency.stock_qty_decimals = decimals_key(sysdir_handle, "STQTYDEC");
  currency.stock_value_decimals = decimals_key(sysdir_handle, "STVALDEC");
  // The counts must be set before the formats below, which fix them as text: 2 gives "%20.2f" and
  // "N20.2". A later change of a count needs its formats built again.
  currency.qty_decimals = currency.stock_qty_decimals;
  currency.qty2_decimals = currency.stock_qty_decimals;
  currency.value_decimals = currency.local_decimals;
  oi_print_format(currency.stock_qty_format, currency.stock_qty_decimals);
  oi_field_format(currency.stock_qty_field, currency.stock_qty_decimals);
  oi_print_format(currency.stock_value_format, currency.stock_value_decimals);
  oi_field_format(currency.stock_value_field, currency.stock_value_decimals);
  oi_print_format(currency.qty_format, currency.qty_decimals);
  oi_field_format(currency.qty_field, currency.qty_decimals);
  oi_print_format(currency.qty2_format, currency.qty2_decimals);
  oi_field_format(currency.qty2_field, currency.qty2_decimals);
  oi_print_format(currency.value_format, currency.value_decimals);
  oi_field_format(currency.value_field, currency.value_decimals);
}

// Zeroed once, on the first call; later callers see what earlier ones left in it.
oi_work& oi_work_block() {
  static oi_work work{};
  return work;
}
