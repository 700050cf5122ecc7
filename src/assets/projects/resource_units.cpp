// The decimals of quantities in a resource-ledger unit.
#include "src/assets/projects/resource_units.h"

#include <cstdio>
#include <string>

#include "platform/core/values/strings.h"
#include "src/assets/projects/pb_tables.h"
#include "src/common/general_text.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"

namespace {

constexpr int rlun_default_decimals = 2;

struct resource_unit_answer {
  bool held = false;
  std::string unit;
  int decimals = rlun_default_decimals;
};

}  // namespace

int rl_unit_type(int mode, const char* unit) {
  static resource_unit_answer last;
  const std::string code = fit_text(unit ? unit : "", 10);
  if (last.held && mode != 1 && last.unit == code) return last.decimals;
  char key[121];
  std::snprintf(key, sizeof key, "%s", code.c_str());
  rlun_rec row{};
  // A unit table that cannot be read ends the run: its units' decimals are
  // not the default's. A company without the table has its units at the
  // default.
  last = {true, code,
          optional_file_row_or_stop(FileRead(rlun_file, 1, "D", 1, key, 0, &row, 0), rlun_file, 1, "rlun.m")
              ? int{row.decimals}
              : rlun_default_decimals};
  return last.decimals;
}
