// The decimals of quantities in a resource-ledger unit.
#pragma once

// The number held at byte 63 of the unit's rlun.m row, the decimals of its
// quantities; 2 when the unit is not on file. The last answer is kept and
// read again with mode 1 or for another unit.
int rl_unit_type(int mode, const char* unit);
