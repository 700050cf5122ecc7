// The subcontract order program: the ranges of works orders,
// subcontractors, operation dates and projects, then the purchase orders of
// the operations in them.
#pragma once

// "sc:scord": runs the form until F1 or F9 and ends the run.
[[noreturn]] void scord();

// The look-up window of a subcontractor field, by code or by alpha code:
// the field (9 bytes) takes the chosen subcontractor's code, or blanks when
// none was chosen (the function key is then F1).
void sc_supplier_browse(char* field, int subcontractor_handle);
