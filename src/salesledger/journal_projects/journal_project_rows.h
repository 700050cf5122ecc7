// The project extension rows of journal pages (prjx.m, file 352): per line
// slot of a page the project and the expense code the line posts to, kept
// beside the page under the page's key.
#pragma once

#include <cstddef>

inline constexpr int prjx_file = 352;

#pragma pack(push, 1)
struct prjx_rec {
  char key[15];            // journal number, "/" and three-digit page (blank on page 0); key 1
  char project[31][21];    // per line slot
  char expense[31][21];
};
#pragma pack(pop)
static_assert(sizeof(prjx_rec) == 1317);
static_assert(offsetof(prjx_rec, project) == 15);
static_assert(offsetof(prjx_rec, expense) == 666);

// The project extension key of the journal's page into the row (the rest of
// the row untouched): the journal number alone for page 0.
void journal_ext_key(const char* journal, int page, prjx_rec* row);

// The page's project extension row (the page key read from the journal page
// row's first 14 characters) into row: read, or written empty when missing
// and read again. When it still cannot be had the run ends ("error_jrn_ext").
void journal_ext_ensure(const char* page_row, int page, prjx_rec* row);

// Stores the row: rewritten when it exists (instance 2), else written new;
// then the table is positioned at its key. The positioning's result (1 when
// the row is there).
int journal_ext_save(const prjx_rec* row);

// Sets the four check switches of a journal line from checks[0] on to -1,
// the third only when the mode is not -1 (0 then).
void journal_line_checks_reset(int* checks, int mode);
