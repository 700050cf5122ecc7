// The decimals of quantities in a resource-ledger unit.
#include "src/assets/projects/resource_units.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"

namespace {

constexpr int rlun_file = 328;
constexpr int rlun_decimals_at = 63;
constexpr int rlun_default_decimals = 2;

struct resource_unit_answer {
  bool held = false;
  std::string unit;
  int decimals = rlun_default_decimals;
};

}  // namespace

int rl_unit_type(int mode, const char* unit) {
  static resource_unit_answer last;
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", unit ? unit : "");
  if (last.held && mode != 1 && last.unit == key) return last.decimals;
  last = {true, key, rlun_default_decimals};
  const int handle = FileHandle(rlun_file, 1);
  char row[rlun_decimals_at + sizeof(std::int32_t)] = {};
  if (handle >= 0 && ARead(handle, readmode::exact, key, 1, lockflag::none, row, sizeof row) >= 0) {
    std::int32_t decimals = 0;
    std::memcpy(&decimals, row + rlun_decimals_at, sizeof decimals);
    last.decimals = decimals;
  }
  return last.decimals;
}
