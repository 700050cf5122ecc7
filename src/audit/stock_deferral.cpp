// Deferral of stock-row changes.
#include "src/audit/stock_deferral.h"

#include "src/datafile/settings/combined_switches.h"

int DeferStockUpdates() { return MasterOrDA0651(); }
