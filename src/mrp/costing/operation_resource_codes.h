// An operation's expense codes and resources re-derived after its machine
// or labour resources were entered or changed, and the copies of a code set.
#pragma once

// The code set: five 22-byte expense codes, 0-2 the machine (or operation)
// codes, 3 the set-up labour code and 4 the run labour code.
inline constexpr int ws_op_code_count = 5;
inline constexpr int ws_op_code_width = 22;
inline constexpr int ws_op_resource_width = 12;

// Kinds are one letter: 'M' machine or 'W' work centre on the machine side,
// 'O' employee or 'S' skill on the labour sides. A side whose kind or code
// changed (case aside) loses its codes and resource first; they are then
// filled from the new resource's project extension, and blanks left are
// filled from the system keys.
void ws_op_expense_codes(char old_machine_kind, const char* old_machine, char new_machine_kind,
                         const char* new_machine, char old_setup_kind, const char* old_setup, char new_setup_kind,
                         const char* new_setup, char old_run_kind, const char* old_run, char new_run_kind,
                         const char* new_run, char (*codes)[ws_op_code_width], char* machine_resource,
                         char* setup_resource, char* run_resource);

void ws_op_expense_codes_copy(char (*from_codes)[ws_op_code_width], const char* from_machine,
                              const char* from_setup, const char* from_run, char (*to_codes)[ws_op_code_width],
                              char* to_machine, char* to_setup, char* to_run);
void ws_op_expense_codes_clear(char (*codes)[ws_op_code_width], char* machine, char* setup, char* run);
// Copies six texts (zero-terminated, each destination as large as its source).
void ws_codes_copy6(const char* const from[6], char* const to[6]);
