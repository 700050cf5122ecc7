// Whether a code about to be deleted is still used by resource-ledger rows:
// one check per table, each walking its table in key order under module
// "rl", program "check_deletion", and showing "code_exists" with the
// table's name and the using row at the first use. Codes are of kind 3, 5,
// 6 or 8; each kind has its own columns in each table. 1 in use, else 0.
#pragma once

struct rlth_rec;
struct rlig_rec;

// Timesheet headers (status "H" or blank), and for kinds other than 6 their
// detail rows.
int rl_timesheet_uses_code(const char* code, int kind);
int rl_timesheet_detail_uses_code(const rlth_rec* header, const char* code, int kind);
// Integration groups whose level map names a level for the kind, and that
// level's integration details.
int rl_item_group_uses_code(const char* code, int kind);
int rl_item_group_row_uses_code(const rlig_rec* group, const char* code, int kind);
// Resources (rlrs.m), resource types (rlrt.m) and rate rules (rlrr.m).
int rl_rate_uses_code(const char* code, int kind);
int rl_rate_table_uses_code(const char* code, int kind);
int rl_rule_uses_code(const char* code, int kind);
