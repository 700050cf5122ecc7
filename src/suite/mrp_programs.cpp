// MRP programs as suite commands.
#include "src/suite/mrp_programs.h"

#include "platform/core/run/run.h"
#include "src/mrp/roll/stock_roll_online.h"

void mr_stock_roll_program(const char*) {
  mr_stock_roll_online("", "", "", 0, 0);
  finish(0);
}
