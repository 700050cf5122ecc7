// The default VAT code check and the despatched value of an order.
#include "src/discounts/tax/order_vat_checks.h"

#include <cstdio>
#include <cstring>

#include "platform/globals/status.h"
#include "src/common/lines/order_line_values.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/vat/vat_codes.h"

namespace {
constexpr int kAbortOnDefault = 2;
}  // namespace

int default_vat_check() {
  char code[4];
  std::snprintf(code, sizeof code, "%.3s", SysKeyValue("OPVATCODE", "01"));
  cevat_rec row{};
  return vat_code_read(code, &row, kAbortOnDefault, 0, UsingDA0370() ? "R " : "", nullptr);
}

double order_despatched_value(const char* order_no, int handle) {
  static double total = 0;
  total = 0;
  char order[11], key[121] = {};
  std::snprintf(order, sizeof order, "%-10.10s", order_no);
  std::snprintf(key, sizeof key, "%s", order);
  opdet_rec line{};
  // Positioned before the order's first line. A table that fails ends the
  // sum; the data layer notes the failure for the run and fails the open
  // transaction.
  if (read_failed(ARead(handle, readmode::exact, key, 1, lockflag::none, &line, sizeof line))) return total;
  while (ARead(handle, readmode::next, key, 1, lockflag::none, &line, sizeof line) >= 0) {
    if (std::strncmp(line.order_no, order, 10) != 0) break;
    if (line.line_type[0] == 'C' || line.qty_despatched == 0) continue;
    total += line_value_for_total(&line, line.value);
  }
  return total;
}
