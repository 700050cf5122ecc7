// The stage of a purchase document at which its commitments are raised.
#pragma once

// 4 "NLCODE", 5 "FINAL", 6 "PORDER" from "POCOMMST" when the nominal ledger
// is installed; 0 when it is not, or the stage is blank or unknown.
int po_commit_stage();
// 4 "NLCODE", 5 "FINAL", else 0 ("PORDER" included), whatever the ledger.
int po_commit_stage_code();
// 1 when a requisition moving between the two statuses ('1' to '9') crosses
// the stage at which its commitments are raised, in either direction. The
// stage is read once per run.
int status_crosses_commit_stage(char status_a, char status_b);
