// The environment switch that hands a ledger's period dates to the core
// library instead of the period calendar.
#pragma once

// 0 when the environment variable "INTPHASE" holds the number 4, else -1;
// read at the first call and kept for the run.
int intphase_check();
