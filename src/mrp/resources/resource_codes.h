// The nominal code of a resource posting: built for the resource, project
// and expense code from the resource's integration codes (rlig.m, rlid.m);
// the first that yields a complete, present and active code wins, and
// "RLPOSTMISS" says what a code missing from the nominal ledger does.
#pragma once

// The key-part block: nine texts from the resource and expense rows.
inline constexpr int rl_key_parts_size = 96;

// Results: 1 to 5 the position of the integration code that gave the code;
// 0 none gave one; -1 resource, -2 project, -10 expense code not found;
// -3 a 'P' project not linked to the resource; -4 an integration code not
// found; -5 all five blank; -6 a partial code; -7 a suspended code; -9 a
// code missing from the ledger under the policy (the code returned).
inline constexpr int rl_result_undecided = 99;

// The message mode: 1 pop-ups, 2 the system log, both may be set.
extern int rl_message_mode;
int rl_message_pops();
int rl_message_logs();

// Sets the message mode, then maps (code out: 17 bytes and more).
int rl_nl_code(const char* resource, const char* project, const char* expense_code, char* code, int message_mode);
// The mapping under application "rl", program "rl_nl_code_mapping".
int rl_nl_code_mapping(const char* resource, const char* project, const char* expense_code, char* code);
void rl_mapping_key_parts(const char* resource, const char* project, const char* expense_code, char* parts);
int rl_mapping_find(const char* parts, const char* resource, const char* project, const char* expense_code,
                    char* code);
int rl_integration_code(const char* resource_row, const char* parts, char* code);
// Non-zero when the integration row built a code.
int rl_nl_code_build(const char* integration_row, const char* parts, char* code);
// -1 valid; 0 invalid, with the result -6 or -7, or unchanged when the code
// is not in the nominal ledger.
int rl_nl_code_valid(char* code, int* result);
// "RLPOSTMISS" for a code missing from the ledger.
void rl_missing_code_policy(const char* code, int* go_on, int* result);
int rl_code_position(int n);
// The text of key part n (1 to 9), empty for any other n; it lasts until
// the next call.
const char* rl_key_part(int n, const char* parts);
// -1 when the project is linked to the resource, 0 (with a message) when not.
int rl_project_resource_ok(const char* project, const char* resource, int kind);
