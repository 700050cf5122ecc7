// The order load's settings: the system keys read once at the start of the
// run, with their defaults, and the stock settings of the run.
#pragma once

#include "src/cyclor/load/order_load_state.h"

// Loads the stock settings and reads the run's system keys from the open
// sysdir.m handle into the settings, the module switches and the currency
// context. Returns false when multiple units are off while "STPRODCONV" is
// "YES" (the load cannot run; the caller shows "STPRODCONV_incomp").
bool order_load_read_settings(order_load_state& run);

// "OPMULTUNIT" as the load reads it: only with stock installed, "SELL" -1,
// "MULTIPLE" or "YES" 1, anything else (or a missing key) 0.
int load_unit_mode(const char* value, bool stock_installed);

// "OPSMTPC": characters 1-5 the settlement percentage, 7-8 the days.
void settlement_key_terms(const char* value, double* percent, int* days);
