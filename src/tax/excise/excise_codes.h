// Use and excise codes, their classes and matrices: checks, reads,
// descriptions and the look-up windows of the codes.
#pragma once

#include "src/tax/excise/excise.h"
#include "src/tax/excise/excise_rows.h"

// Checks: -1 for a blank code when blanks are allowed; 1 when the row is
// on file; else 0, with "file_row_missing" or "file_row_key_blank" when
// show is set.
int use_code_check(const char* code, int show, int blank_allowed);
int excise_code_check(const char* code, ceexcod_rec* row, int show, int blank_allowed);
// kind: account_class_kind or item_class_kind.
int use_type_check(char kind, const char* class_code, int show, int blank_allowed);
int excise_type_check(char kind, const char* class_code, int show, int blank_allowed);
int tax_form_read(const char* ledger_indicator, const char* form_name, const char* issue_collect,
                  int show, int blank_allowed);

// The code of the matrix row of the item and account classes into code
// (use codes 11 bytes, excise codes 4); 1 when found.
int use_matrix_lookup(char* use_code, const char* account_class, const char* item_class);
int excise_matrix_lookup(char* excise_code, const char* account_class, const char* item_class);

// Descriptions of a use code, an excise code and a package type (a
// narrative code of type "019"); empty for a blank or unknown code. The
// text stays valid until the next call for another code.
const char* use_code_desc(const char* code);
const char* excise_code_desc(const char* code);
const char* package_type_desc(const char* code);

// Look-up windows over the codes of the caller's table handle; 1 with the
// chosen code copied into code (F9), else 0.
int use_code_browse(int handle, char* code);
int excise_code_browse(int handle, char* code);
