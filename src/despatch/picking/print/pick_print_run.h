// The print of one picking list: its spool file (one per pick zone when
// printing by zone), header, rows in key order or sorted by order or zone,
// breaks by zone, order, warehouse, bin and product with their totals and
// page throws, and the tail of weights and volumes.
#pragma once

struct pick_run;

// Prints the list run.list_no as the print options ask. A create run's
// rows are committed before printing starts. On return the spool files and
// the progress window are closed and the sorted work table is gone.
void print_list(pick_run& run);

// Whether the list prints one spool file per pick zone: zones in use, the
// work rows carrying the zone (DA0771 and "STPICKZONE") and a zone option
// that is not a space.
bool pick_zone_printing();
