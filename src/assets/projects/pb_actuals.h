// Actual quantities and values posted to a project's bill of materials by
// the sales-ledger cash posting, the resource units' decimals, and the
// project unit totals.
#pragma once

#include <string>

// Adds the quantity and value to the link named (when it is a leaf of the
// project and code), else to the posting node of the source code (system
// key "PBPOST%-4.4s") under the anchor link or on the root level, made on
// first use. -1 when posted; 0 otherwise, the reason in the run log (none
// when the project has no bill of materials). Never stops the caller. A
// unit total another user holds is waited for: in a transaction of the
// posting's own at a terminal with "record_locked" once the posting has been
// rolled back, then made afresh; otherwise a bounded while, asking nothing.
int pb_actuals_posting(const char* project, const char* exprev_code, const char* source, const char* link_id,
                       const char* anchor_id, double quantity, double value);
// The name of the system key holding the posting key of a source: "PBPOST"
// and the source in four places, without trailing blanks (key names are
// stored as written), so that a two-letter ledger finds "PBPOSTNL".
std::string pb_posting_key_name(const char* source);
// The id of the last link a posting reached.
const char* pb_last_posted_link();
// Adds the quantity to the project's total of the unit, waiting while
// another user holds the row a bounded while (the run's lock-wait bound),
// asking nothing: it is written inside its caller's transaction. 1 done, 0
// when the row could not be had in time (status -8, the transaction failed),
// read or written.
int prun_add(const char* project, const char* unit, double quantity);
