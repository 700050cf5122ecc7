// The quantity decimals of stock, read once from the system keys.
#include "src/orderlines/stock/stock_decimals.h"

#include <cstring>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "src/datafile/access/file_open.h"

// Rounds products, and reads a system key's first character for two getters that keep it in
// function-local statics. Each getter has its own copy and its own first read, and a key changed
// later is not seen by a getter that has already found it.
double round_product(double value, double factor, int, int decimals) {
  return vemoround(value * factor, decimals, 0);
}

int read_sys_key_first_char(const char* key_name, char* first) {
  int handle = -1;
  if (AOpen(sysdir_path(), nullptr, 0, &handle, 0, 0) < 0) return 0;
  char value[32] = {};
  const bool found = t_rdsys(handle, key_name, value, 0, 0) >= 0;
  if (found) {
    // A blank value stops the loop at its terminator: *first becomes '\0', yet the key counts as
    // found.
    const char* text = value;
    while (*text == ' ') ++text;
    *first = *text;
  }
  *Geterrcode() = dbi_close(handle, 0);
  return found ? -1 : 0;
}

int qty_decimals_cached() {
  static bool known = false;
  static int decimals = 0;
  if (!known) {
    char first = '\0';
    if (read_sys_key_first_char("STQTYDEC", &first)) {
      // Only one digit counts: "12" gives 1, "X" gives 0.
      decimals = first >= '0' && first <= '9' ? first - '0' : 0;
      known = true;
    }
  }
  return decimals;
}

char qty_decimals_char_cached() {
  static bool known = false;
  static char first = '\0';
  if (!known) known = read_sys_key_first_char("STQTYDEC", &first) != 0;
  return first;
}
