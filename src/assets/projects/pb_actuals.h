// Actual quantities and values posted to a project's bill of materials by
// the sales-ledger cash posting, the resource units' decimals, and the
// project unit totals.
#pragma once

// Adds the quantity and value to the link named (when it is a leaf of the
// project and code), else to the posting node of the source code (system
// key "PBPOST%-4.4s") under the anchor link or on the root level, made on
// first use. -1 when posted; 0 otherwise, the reason in the run log (none
// when the project has no bill of materials). Never stops the caller.
int pb_actuals_posting(const char* project, const char* exprev_code, const char* source, const char* link_id,
                       const char* anchor_id, double quantity, double value);
// The id of the last link a posting reached.
const char* pb_last_posted_link();
// Adds the quantity to the project's total of the unit, waiting while
// another user holds the row: with "record_locked" at a terminal, up to the
// run's lock-wait bound when nobody can answer (then 0, status -8). 1 done,
// 0 when the row could not be read or written.
int prun_add(const char* project, const char* unit, double quantity);
