// The held quantity of a product from its status quantity rows.
#include "src/stock/updates/status_quantities.h"

#include <cstdio>
#include <cstring>

#include "platform/core/numbers.h"
#include "platform/globals/globals.h"
#include "src/datafile/row_access.h"
#include "src/datafile/syskeys.h"
#include "src/stock/rows/status_code_tables.h"

namespace {

constexpr int read_instance = 1;
constexpr std::size_t held_prefix = 25;  // warehouse, product and "063"

}  // namespace

double StatusQuantity(const char* stock_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s%s", stock_key, kHeldReasonType);
  char prefix[held_prefix + 1];
  std::memcpy(prefix, key, sizeof prefix);
  const int status = *Geterrcode();
  double held = 0;
  ststcode_rec row{};
  for (bool found = FileRead(ststcode_file, read_instance, "D", 1, key, 0, &row, 0) ||
                    FileRead(ststcode_file, read_instance, "N", 1, key, 0, &row, 0);
       found && std::memcmp(&row, prefix, held_prefix) == 0;
       found = FileRead(ststcode_file, read_instance, "N", 1, key, 0, &row, 0))
    held += row.status_qty;
  *Geterrcode() = status;
  return vemoround(held, SysKeyInt("STQTYDEC", "10"), 0);
}
