// The expense and resource codes of a works-scheduling operation and the
// posting period of project postings: a blank code is filled from its
// system key; a code that a breakdown leaves out is blanked outright.
// Expense codes are 22-byte fields, resource codes 12-byte fields.
#pragma once

// The posting period: the later of "PRPERIOD" and, with "ST_INSTAL" "YES",
// the stock period ("STYEAR" with "STPERIOD"). The text lasts until the
// next call.
const char* pr_posting_period();

// Machine codes 0 to 2 by "WSPROVRBRK" ("TOTAL": code 0 alone).
void ws_machine_expense_defaults(char* code0, char* code1, char* code2);
// Operation codes 0 to 2 by "WSPROPBRK" ("OVERHEAD/LABOUR": codes 0 and 1).
void ws_op_expense_defaults(char* code0, char* code1, char* code2);
// The set-up and run labour codes by "WSPRLABBRK".
void ws_labour_set_expense_default(char* code3);
void ws_labour_run_expense_default(char* code4);
// Both labour codes of one labour side ("TOTAL": the set-up code alone).
void ws_labour_expense_defaults(char* setup, char* run);
void ws_machine_resource_default(char* resource);
void ws_labour_resource_default(char* resource);
// One side's defaults: codes only with "WSPROPANAL" "RESOURCE", the resource
// only under resource posting.
void ws_machine_default_codes(char* resource, char* code0, char* code1, char* code2);
void ws_labour_default_codes(char* resource, char* setup, char* run);
