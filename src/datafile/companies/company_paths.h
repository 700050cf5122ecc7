// Paths of tables and directories of a named company, worked out from that
// company's base path and its own directory keys.
#pragma once

#include "platform/core/run/companies.h"

constexpr int COMPANY_CODE_SIZE = 10;    // 8 characters, NUL and a spare byte
constexpr int COMPANY_PATH_SIZE = 4096;

// Decides whether a company (by its directory row) may be used.
using CompanyCheck = int (*)(const workdir_rec* company);

// Copies a company code (at most 8 characters) into a COMPANY_CODE_SIZE buffer.
void copy_company_code(char* destination, const char* code);

// The path of a file (name_is_file 1) or of the directory a key names
// (name_is_file 0) of the company, or with no name the path of the table in
// the company's directory for it. An empty or null company is the current
// one (written back into the caller's buffer). -1 and the path, or 0 when
// the company is refused by the check, unknown, or its sysdir.m cannot be
// opened (status -1).
int ResolveCompanyPath(char* company, const char* name, int name_is_file, char* path,
                       CompanyCheck check, const char* table_name);
int CompanyDirPath(char* company, const char* directory_key, char* path);
int CompanyFilePath(char* company, const char* file_name, char* path);
// The table name behind the resolved company's directory for it (chosen by
// its first two letters: pl nl sl ce po op st bm); other names unchanged.
const char* CompanyTableDir(const char* table_name);
// The resolved company's value of one of its eight directory keys; "" for
// other names.
const char* CompanyDirOf(const char* directory_key);
