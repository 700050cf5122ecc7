// The allocation check of the allocation step.
#include "src/orderlines/stock/allocation_check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/keys.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderlines/stock/stock_error.h"
#include "src/pricing/units/factor_conversion.h"
#include "src/stock/rows/stock_table.h"

namespace {

// 1 read and locked; 0 missing or given up while another user holds it.
int allocation_check_read_locked(int handle, stock_rec* stock) {
  // The key is copied out first because the read uses the same buffer for the row, and each retry
  // and the message need the key.
  char shown[23] = {};
  std::memcpy(shown, stock, 22);
  for (;;) {
    char key[121];
    std::snprintf(key, sizeof key, "%-22.22s", shown);
    const int status = ARead(handle, 1, key, 1, 1, stock, sizeof *stock);
    if (status >= 0) return 1;
    // Only status -8 leads to the lock question; another failure is reported and ends the attempt.
    if (status != -8) {
      stock_read_error(status);
      return 0;
    }
    allowkey(fkey::abandon, fkey::accept, 0);
    const int pressed = poplist(fmsg("stock_locked", shown, 0), fmsg("f1_f9_lock", 0), 0);
    allowkey(0);
    // F9 goes round the loop and tries the lock again; there is no limit on the tries.
    if (pressed != fkey::accept) return 0;
  }
}

int line_decimals(const opdet_rec& row) {
  const char digit = row.qty_dec[0];
  // A digit on the line wins: '2' gives 2 decimals, while a blank falls back to the system key.
  if (digit >= '0' && digit <= '9') return digit - '0';
  return std::atoi(SysKeyValue("STQTYDEC", "10"));
}

}  // namespace

int stock_lock_at_entry() { return std::strcmp(SysKeyValue("OPSTALLOC", "10"), "END") == 0 ? 0 : 1; }

int alloc_quantity_check(order_ctx* order, line_ctx* line, stock_rec* stock, short_allocation_answer* kept) {
  // Leaves before the row is read, so no lock is taken under this setting.
  if (stock_lock_at_entry() == 1) return -1;
  if (!allocation_check_read_locked(order->files->stock, stock)) return 0;
  opdet_rec& row = line->line;
  // With 100 in stock, 70 allocated and 5 under inspection, 25 are free when the inspection
  // setting starts with F, otherwise 30.
  double free = stock->qty_in_stock - stock->allocated_qty;
  if (order->inspection && order->inspection[0] == 'F') free -= stock->inspection_qty;
  // A stored line on the same stock key gets back what it moved before, so that its own earlier
  // quantity does not count against it. Lines in a unit starting with "*value" are left out of
  // this.
  if (line->reading == -1 && line->summary.line_type[0] == opdet_line_type::stock &&
      std::memcmp(line->summary.stock_key, stock, 22) == 0 && std::strncmp(row.unit, "*value", 6) != 0)
    free += line->summary.qty_moved;
  free = vemoround(free, order->currency->qty_decimals, 0);

  const double typed = std::strtod(line->qty_text, nullptr);
  // Text that holds no number reads as 0 and passes without a question.
  if (typed <= free || typed == 0) return -1;
  char typed_text[32], free_text[32];
  std::snprintf(typed_text, sizeof typed_text, "%-.0f", typed);
  std::snprintf(free_text, sizeof free_text, "%-.0f", free);
  int pressed = 0;
  // Both figures must match: if the free stock has moved since the answer was kept, the operator
  // is asked again.
  if (kept && kept->asked && kept->typed == typed && kept->free == free) {
    pressed = kept->pressed;
  } else {
    allowkey(fkey::abandon, fkey::accept, 0);
    pressed = poplist(fmsg("short_allocate", typed_text, free_text, 0), fmsg("f1_f9_allocate", 0), 0);
    allowkey(0);
    if (kept) *kept = {true, typed, free, pressed};
  }
  if (pressed != fkey::accept) return 0;
  // The allocation is set in the line's unit first, then converted with the line's own factor and
  // operator into qty_allocated, so the two fields stay in step.
  row.unit_qty_allocated = vemoround(free, 0, 0);
  const opdet_conversion conversion = opdet_unit_conversion(row);
  // The operator is a single character, but factor_convert is given a terminated string.
  const char op[2] = {conversion.conv_operator, '\0'};
  row.qty_allocated = factor_convert(row.unit_qty_allocated, line_decimals(row), conversion.factor, op);
  // The typed text is replaced as well, so the screen shows the quantity granted, not the one
  // asked for.
  std::snprintf(line->qty_text, sizeof line->qty_text, "%20.*f", order->currency->qty_decimals,
                row.unit_qty_allocated);
  putfield("details", "all_quantity", line->qty_text, 0);
  row.order_line_status[0] = opdet_line_status::back_order;
  return -1;
}
