// Look-ups of posting rules, narrative codes and currencies for the contract
// screens.
#pragma once

#include "src/contracts/tables/contract_run_rows.h"

// rbgar.m from the code; on F9 the code (and the 48-byte row when asked)
// copied back and -1, else 0.
int gl_rule_browse(char* code, rbgar_rec* row);
// The codes of the narrative type; the result of the narrative pick.
int contract_narrative_pick(const char* type, char* code);
// The currencies from the code; a chosen one's code (3 characters) copied
// back and 1, else 0.
int contract_currency_pick(char* currency);
// rbrlett.m from the code; on F9 the code (and the row when asked) copied
// back and -1, else 0.
int letter_code_browse(char* code, rbrlett_rec* row);
