// Fields the store sets on an order line before it is written.
#include "src/orderlines/line_store/line_store_fields.h"

#include <cstdio>
#include <cstring>

#include "src/cyclor/oi/lines/oi_line_reference.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_rate.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/stock/rows/stock_key.h"

namespace {

// The table number line_vat_supplement selects on cevat_file before its read, so that the
// extension part comes back with the VAT code's row.
constexpr int cevat_customs_table = 544;  // cevatmmi.m
constexpr int rate_decimals = 9;

}  // namespace

// The tests run in order and the first that applies decides: a service line takes the rate whether
// new or existing, a comment does not, and a line not read from file (reading other than -1) does.
// Only an existing stock or bundle line gets as far as the key comparison.
int line_takes_currency_rate(const order_ctx* order, const line_ctx* line) {
  const char* code = order->currency->currency_code;
  if (code[0] == '\0' || code[0] == ' ') return 0;
  const opdet_rec& row = line->line;
  if (opdet_service(row)) return 1;
  if (opdet_comment(row)) return 0;
  if (line->reading != -1) return 1;
  char stock_key[23];
  set_stock_key(stock_key, row.warehouse, row.product);
  // The key is built again from the row's present warehouse and product and compared over its 22
  // characters with the one kept when the line was read, so a change of either gives 1.
  return std::strncmp(stock_key, line->summary.stock_key, 22) != 0 ? 1 : 0;
}

void line_currency_rate(const order_ctx* order, line_ctx* line) {
  double rate = order->rate->rate;
  char op = '/';
  if (UsingDA0659()) {
    rate = conversion_rate(&current_conversion);
    op = conversion_operator(&current_conversion)[0];
  }
  oi_put_line_extra(rate, op, rate_decimals, &line->line);
}

void line_vat_supplement(line_ctx* line) {
  char key[121];
  // A first character of blank or null counts as no code. The key is padded to three characters,
  // so a code "1" is looked up as "1" and two blanks.
  if (line->line.vat_code[0] > ' ')
    std::snprintf(key, sizeof key, "%-3.3s", line->line.vat_code);
  else
    std::snprintf(key, sizeof key, "%-3.3s", SysKeyValue("OPVATCODE", "10"));
  cevat_rec code{};
  cevat_xstruct code_ext{};
  FXSelect(cevat_file, cevat_customs_table);
  // A failed read leaves the customs rate and account already in the line's extension as they
  // were; they are not cleared.
  if (!FileReadx(cevat_file, 1, -1, "D", 1, key, 0, &code, &code_ext, 0, 0, sizeof code_ext)) return;
  line->line_ext.customs_rate = code_ext.custom_perc;
  std::memcpy(line->line_ext.gl_customs_acc, code_ext.gl_customs_acc, sizeof line->line_ext.gl_customs_acc);
}
