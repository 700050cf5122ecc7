// The templates of invoice lines: the nominal code a line for an addition
// must fit (the category's additions mask), the mask filled from a
// template's department, deleting a template by number, and a template
// held aside in the caller's hold table and put back.
#pragma once

#include <cstddef>

#include "src/assets/fixed_assets/fa_template_row.h"

#pragma pack(push, 1)
// A row of the caller's hold table: key 1 the key text, "%-28s%4d" of the
// invoice row's key and the line index, or "%-4s%-8s" of "temp" and the
// template number for a single held template.
struct fa_template_hold_rec {
  char key[34];
  fatemp_rec row;
};
#pragma pack(pop)
static_assert(sizeof(fa_template_hold_rec) == 534);

// 0 when text fits mask position by position ('x' in the mask stands for
// any character), -1 when not, also when the mask is shorter than the text.
int fa_mask_match(const char* text, const char* mask);
// The category's additions mask ("%.17s" into code, 18 bytes), or when it is
// blank that of its two-character parent. 1; 0 when there is none (said with
// "can't_find_additions" when complain is 1). A category not on file is not
// looked up by its parent.
int fa_nlcat_additions_code(const char* directory, const char* category, char* code, int complain);
// With "FADEPTNO" 1 to 9, the 'x' positions of mask from the left take the
// successive characters of that analysis code of the template (of the
// "FAFILESDD" template table); otherwise, or without the template, the mask
// is unchanged.
void fa_mask_fill_department(const char* template_no, char* mask);
// Deletes the template (with DA0476 its extension too) on the open template
// table, read with lock first ("template_locked" while another user holds
// it; F1 gives up); with confirm -1 the deletion is asked first. 1 deleted.
int fa_template_row_delete(const char* template_no, int handle, int confirm);
// The same on the template table of directory, opened and closed here: a
// blank number says "fa_no_delete", a table that cannot be opened its
// open-error message; both 0.
int fa_template_delete_by_number(const char* template_no, const char* directory, int confirm);
// Holds a copy of the template in the hold table under "temp" and its number,
// unless one is held already. 1 when a copy is held afterwards.
int fa_template_hold(const char* directory, const char* template_no, int hold);
// Writes the held copy back: over the template when it is on file, else as
// a new row. 1 when written, 0 when nothing is held, -1 when the held copy
// or the template could not be read or written.
int fa_template_unhold(const char* directory, const char* template_no, int hold);
