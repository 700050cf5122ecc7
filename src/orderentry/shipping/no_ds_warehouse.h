// Whether the document code "ds" names a despatch document rather than a
// real warehouse.
#pragma once

// 0 for any code but "ds". For "ds", worked out once per run: -1 when stock
// is not installed ("ST_INSTAL" not "YES"), 1 when stkwh.m holds no "ds"
// warehouse, 0 when it does. A failed read of stkwh.m is not taken for a
// missing warehouse: it gives 0 and is asked again next time. The status
// code is left as it was.
int no_ds_warehouse(const char* code);
// Forgets the run's answer (a new company or run).
void no_ds_warehouse_forget();
