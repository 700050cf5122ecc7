// The contract sections a contracted line may belong to: a work table of
// contract, coverage group and (for consumables counted per machine) model
// and serial number, from which the operator chooses.
#pragma once

struct line_ctx;

// Fills a work table ("sb<unique>.t" in "WORKDD", 56-byte rows keyed on
// their 55 characters) from the line's contract, or from every contract the
// customer is an authorised user of when all_contracts is set or the line
// has no contract: every coverage group of the contract (coverage wanted)
// and every covered equipment of the group and the customer (model and
// serial wanted: one row per component of the system when the equipment
// names none). More rows than the minimum are offered in a browse; else the
// first is taken; none gives "no_contract(s)_sect(_mc)". The chosen row
// sets contract, coverage group, model and serial number of the line. 1
// when a row was taken, 0 otherwise.
int contract_sections_choose(const char* customer, line_ctx* line, bool coverage, bool model_serial, int minimum,
                             bool all_contracts);

// After the usage-type check of the line: a contracted line without a
// coverage group (or a consumable counted per machine without model and
// serial) chooses its contract section (minimum 1). 1 passed, 0 failed.
int coverage_choice(const char* form, line_ctx* line, const char* customer);

// The F2 look-up of the contract number: after the forced usage-type
// check, the sections of all the customer's contracts (minimum 0). 1 when
// a section was taken.
int coverage_choice_always(line_ctx* line, const char* customer);
