// Look-ups of coverage groups: the groups themselves, their distinct codes,
// and the contracts that use a group code.
#pragma once

// rbcovgp.m from contract + group (shared groups only when asked; only the
// currency's groups when one is given); F2 searches. True when a row was
// chosen (F9, or F8 when quick): the group, and the coverage contract when
// contract_out is given, are copied back.
bool coverage_group_browse(char* group, const char* contract, char* contract_out, const char* currency,
                           int shared_only, int no_range, int quick);
// Each coverage group code once, with the description of its first row in
// key order. True when a code was chosen with F9; it replaces the argument.
bool coverage_code_browse(char* group);
// rbcontc.m by group code between the first and last code, contracts before
// the given one hidden. True when a row was chosen (F9, or F8 when quick):
// its contract is copied back.
bool group_contracts_browse(char* contract, const char* first_group, const char* last_group, int quick);
