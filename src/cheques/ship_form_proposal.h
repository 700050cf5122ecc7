// The first pre-numbered ship form a ship-note run proposes for a ship
// department: the one after the department's "LASTSHFM" counter.
#pragma once

// Reads "LASTSHFM" + department (no lock). Missing: the pop-up
// "shipform_missing" and 0. An empty value: *number -1 (plain paper);
// otherwise the stored number plus one, or 0 when that is above 9999999999
// or the stored number is negative. -1 when a number was proposed.
int ship_form_proposal(const char* department, double* number);
