// The installed component that a credited product line returns: its
// contract, system and component entered on the line's details form, and
// the component that takes the place of a returned main component.
#pragma once

struct line_ctx;
struct rbincom_rec;

// Enters contract, system and component (F2 the asset look-ups). F9 checks
// them (`component_fields_check`); when the component is the one to replace
// another component of the system must be chosen to take its place
// ("new_comp_required" otherwise). The four credit-note columns of the line
// take contract, system, component and new component. 1 after F9; F1 blanks
// the four columns and gives 0.
int line_component_entry(line_ctx* line, const char* component_to_replace);

// All three blank pass; one blank gives "all_contract_fields". The contract
// must exist and be active, the system and component be covered by a row of
// that contract (or the system as a whole), and the installed component
// exist and not be terminated; a contract or component table that fails is
// told as such, not as a contract or component that does not exist. 1
// valid; 0 with *error_field set to the field to resume at (1 contract, 2
// system, 3 component).
int component_fields_check(const char* contract, const char* system, const char* component, int* error_field);

// A browse of the other live components of the row's system (not the main
// component "00001", not terminated). F9 copies the chosen number into
// new_component (11 bytes) and shows it: 1. F1 reads the original row again
// with lock: 0.
int new_component_choose(rbincom_rec* row, char* new_component);
