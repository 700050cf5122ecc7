// The latest version of a purchase-ledger register history row.
#pragma once

#include "src/purchasing/ledger_history.h"

// Reads the row of the key (30 characters) with both extension tables into
// the row and the extension record, through the instance: 0 when neither the
// version "0" nor the key as given exists; 1 with the key's row when
// version "0" does not exist, else with the last of the versions "0", "1",
// "2" ... that follow one another; 2 when that last version is the highest
// collating character. A table that cannot be read ends the run naming it.
int register_history_latest(const char* key, plreghst_rec* row, plreghst_xstruct* extension, int instance);
