// The decimals of an order line's quantities.
#include "src/despatch/ascii_file/line_decimals.h"

#include <cstdlib>
#include <cstring>

#include "src/common/units/unit_conversion.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// The digit of a one-character decimals field, or -1 when it is blank.
int given_decimals(const char* field) {
  // Blank is kept apart from "0": a field of "0" returns 0 and stands, while a blank one returns
  // -1 and lets the callers fall back.
  if (field[0] == ' ' || field[0] == '\0') return -1;
  return std::atoi(field);
}

}  // namespace

int line_qty_decimals(const opdet_rec& line) {
  // Tested before the line's own decimals, so a serial-numbered line with "2" set still gives 0.
  if (line.serial_ind[0] == 'S') return 0;
  const int own = given_decimals(line.qty_dec);
  return own >= 0 ? own : SysKeyInt("STQTYDEC", "00");
}

int line_unit_decimals(const opdet_rec& line, int multiple_unit_mode) {
  const int own = given_decimals(line.unit_qty_dec);
  if (own >= 0) return own;
  const int system_decimals = SysKeyInt("STQTYDEC", "00");
  if (multiple_unit_mode < 1) return system_decimals;
  // The copy ends in a terminator written over its last byte, so the unit is read as a string and
  // the order line stays unchanged.
  char unit[sizeof line.unit];
  std::memcpy(unit, line.unit, sizeof unit);
  unit[sizeof unit - 1] = '\0';
  char text[4] = {};
  return unit_decimals(1, unit, text, nullptr, system_decimals);
}
