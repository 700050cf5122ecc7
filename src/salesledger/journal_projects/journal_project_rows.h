// Keeping the project extension rows of journal pages (prjx.m), and the
// reset of a journal line's check switches.
#pragma once

#include "src/nominal/journals/journal_project_codes.h"

// The project extension key of the journal's page into the row (the rest of
// the row untouched): the journal number alone for page 0.
void journal_ext_key(const char* journal, int page, prjx_rec* row);

// The page's project extension row (the page key read from the journal page
// row's first 14 characters) into row: read, or written empty when missing
// and read again (a row another user wrote first is read as it stands).
// When it still cannot be had the run ends ("error_jrn_ext").
void journal_ext_ensure(const char* page_row, int page, prjx_rec* row);

// Stores the row: rewritten when it exists (instance 2), else written new;
// then the table is positioned at its key. The positioning's result (1 when
// the row is there).
int journal_ext_save(const prjx_rec* row);

// Sets the four check switches of a journal line from checks[0] on to -1,
// the third only when the mode is not -1 (0 then).
void journal_line_checks_reset(int* checks, int mode);
