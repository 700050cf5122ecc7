// Tables and settings of other companies: opening a company's table, reading
// its system keys and modules, the purchase-group companies, the company
// browse and the multi-company costing check. Report flag -1 shows messages.
#pragma once

#include "platform/core/storage/table_handle.h"
#include "src/datafile/companies/company_paths.h"

// Opens the table of the company (empty: the current one) by path; the
// status (the handle on success). With abort flag 1 an unknown or refused
// company ends the run with "missing_company", a missing table with
// "file_missing_from_co"; otherwise the handle becomes -1. The raw flag
// opens with the platform call alone (not tracked).
int CompanyAOpen(const char* company, CompanyCheck check, const char* table_name, int mode,
                 int* handle, int abort_flag, int raw_flag);
// A table for reading: with other_company, the company's own table opened
// for the holder (a negative handle when it cannot be: -2 for a table or a
// company that is not there, else the open's failure); else the current
// company's shared instance 1 of the file, which the holder leaves open.
TableHandle CompanyTableForRead(bool other_company, const char* company, const char* table_name, int file);
// Opens sysdir.m in the directory (update when mode is 1, else read); 1 or 0.
int OpenCompanySysdir(const char* directory, int* handle, int mode);
// -1 and the key's value (without trailing blanks) of the company, or 0.
int CompanyKeyValue(const char* company, const char* key_name, char* output, int report);
// 1 when the company lists the module and its own "<MODULE>_INSTAL" is "YES".
int CompanyHasModule(const workdir_rec* company, const char* module);
int CompanyHasOP(const workdir_rec* company);
int CompanyHasSL(const workdir_rec* company);
int CompanyHasST(const workdir_rec* company);
// The handle of the company's order-processing (sales-ledger) table, or -1.
int OpenOPTableOfCompany(const char* company, const char* table_name, int report);
int OpenSLTableOfCompany(const char* company, const char* table_name, int report);
// A company check: a company whose module list holds "po" and that is in
// the purchase group.
int POCompanyAllowed(const workdir_rec* company);
// true for the current company and every company a POPLCOMP... key names.
bool InPOCompanyGroup(const char* code);
// -1 when the operator chose a company with F9 (its code into the buffer).
int BrowseCompanies(char* code, CompanyCheck select);
// true when STMULTCOMP and OPTRCOST are "YES" and OPAMENDCST is not;
// otherwise, with report -1, pops up "invalid_combination".
bool MultiCompanyCosting(int report);
