// The decimals of an order line's quantities.
#include "src/despatch/ascii_file/line_decimals.h"

#include <cstdlib>

#include "src/cyclor/rows/order_line.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// The digit of a one-character decimals field, or -1 when it is blank.
int given_decimals(const char* field) {
  if (field[0] == ' ' || field[0] == '\0') return -1;
  return std::atoi(field);
}

}  // namespace

int line_qty_decimals(const opdet_rec& line) {
  if (line.serial_ind[0] == 'S') return 0;
  const int own = given_decimals(line.qty_dec);
  return own >= 0 ? own : SysKeyInt("STQTYDEC", "00");
}
