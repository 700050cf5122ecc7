// Whether a reference code of the resource ledger may be deleted: the
// resource-ledger tables are searched for it in a fixed order, when system
// key "RLCHECKDEL" asks for it.
#pragma once

// 1 when the code may be deleted (always when "RLCHECKDEL" is not "YES"), 0
// when a table uses it.
int rl_code_deletion_allowed(const char* code, int kind);
// 1 when a table uses the code, else 0: timesheets, integration details,
// resources, resource types (not for kind 5) and rates (kinds 6 and 8 only),
// in that order, each under the pop-up "progress"; the first use ends the
// search with that table's "code_exists" pop-up.
int rl_code_in_use(const char* code, int kind);
