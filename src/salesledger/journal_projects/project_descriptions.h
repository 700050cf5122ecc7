// The description of a line's project or expense code on the line forms
// of other programs ("lindet", "prexploded").
#pragma once

struct prpj_rec;
struct prer_rec;

// Reads the project into the buffer and shows its description in field
// "proj_desc" of the forms asked for. 1 shown; 0 not on file (the buffer's
// description is blanked); -1 on file but not for this user (nothing shown).
int show_project_desc(prpj_rec* project, const char* code, int on_lindet, int on_prexploded);
// The same for a project of the group-wide project table (directory
// "GLOBALDD"), as a target company's project is.
int show_target_project_desc(prpj_rec* project, const char* code, int on_lindet, int on_prexploded);
// The same for an expense code (field "exp_desc").
int show_expense_desc(prer_rec* expense, const char* code, int on_lindet, int on_prexploded);
