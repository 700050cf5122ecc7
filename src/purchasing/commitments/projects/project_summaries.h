// The project summaries of purchase commitments: amount 3 of the project
// committed to, amount 4 of every project above it.
#pragma once

#include "src/assets/projects/project_rows.h"

// The text before the first "-" of the expense code into type (21 bytes).
// -1 when that type is an expense code of prer.m; otherwise 0, logged as
// "exp_type_missing" when the type is not empty.
int expense_type_of(const char* expense_code, char* type);

// The expense code's prer.m row; a code not on file pops up "exp_invalid"
// and ends the run.
prer_rec require_expense_code(const char* expense_code);

// Adds the base amount to the four summaries of the project and of every
// project above it (mode 1; any other mode only walks up). An expense code
// missing from prer.m pops up "exp_invalid" and ends the run. The gross flag
// picks the gross tables.
void update_project_summaries(const char* project, const char* expense_code, const char* period_key, int mode,
                              double amount, int gross);

// One summary row each; level 1 adds to amount 3, level 2 to amount 4.
void update_project_summary(const char* project, const char* period_key, int level, double amount, int gross);
void update_expense_group_summary(const char* project, const char* group, const char* period_key, int level,
                                  double amount, int gross);
void update_expense_type_summary(const char* project, const char* expense_code, const char* period_key, int level,
                                 double amount, int gross);
void update_expense_summary(const char* project, const char* expense_code, const char* period_key, int level,
                            double amount, int gross);
