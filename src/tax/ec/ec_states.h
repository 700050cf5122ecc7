// EC states: our VAT registration per state, the checks and look-ups of the
// state file (ecvreg.m), whether a state is an EC state, and the one-key
// legend of the EC screens.
//
// Feature DA0370 puts the state file in use: a state is then valid when the
// file holds it, and an EC state unless its row says "N". Without DA0370 the
// file is not read: the state equal to the non-EC state ("NONECSTATE") is
// non-EC and every other state, blank included, is an EC state.
#pragma once

// Our VAT registration number in the state (a static text, empty when none).
// With DA0370 the state file row's number when the row is an EC state's;
// without, the value of system key "VATREG" followed by the state
// ("VATREGGB"). The last state asked and its answer are kept.
const char* vat_reg_for_state(const char* state);

// -1 when the state file holds the state (first two characters); with the EC
// flag it must also be an EC state. Otherwise 0, with the pop-up
// "invalid_state" or "not_ecstate" when show is set.
int ec_state_check(const char* state, int show, int ec_flag);
// -1 when the state file holds a state of that statistical country code;
// otherwise 0, with the pop-up "invalid_country" when show is set.
int ec_country_check(const char* code, int show);

// Look-ups of the state file (handle -1: its own instance 1) from the
// field's value, by state or by country code; -1 when a row was chosen with
// F9, its state (or country code) then copied into the field (4 bytes).
int ec_state_browse(char* field, int handle);
int ec_country_browse(char* field, int handle);

// Whether a VAT state (judged by the state file's EC flag) or a statistical
// state (by its country code) is an EC state, or a non-EC one. With DA0370 an
// empty state is neither.
bool ec_vat_state_is_ec(const char* state);
bool ec_vat_state_non_ec(const char* state);
bool ec_ssd_state_is_ec(const char* state);
bool ec_ssd_state_non_ec(const char* state);
// True when the two states are the same code (trailing blanks ignored).
bool ec_same_state(const char* a, const char* b);
// True when the state is empty or blank.
bool ec_state_empty(const char* state);

// Shows the text as the function-key legend; an empty text shows the
// caption of F1 alone and lets only F1 end the next wait.
void ec_legend(const char* form, const char* text);
