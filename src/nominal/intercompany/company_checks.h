// Checks of inter-company company codes for the transfer programs.
#pragma once

#include "src/nominal/intercompany/intercompany_companies.h"

struct LinkedList;

// -1 when iecodet.m holds the company and it is no pseudo company; else 0
// after "invalid_comp" or "co_cant_be_pseudo" with the code (a pop-up, or
// the system log when nobody answers).
int ie_real_company_check(const char* code);

// 0 with its row when iecodet.m (key 2) has a row for the company
// identifier that is the given company; 1 when it has none or one of
// another company.
int ie_wd_company_other(int instance, const char* identifier, const char* company, iecodet_rec* row);

// Fills the list (created when needed: 4-byte codes keyed by their three
// characters) with the companies of the identifier: "ALL" adds every
// company of the current company identifier, in the order of key 2; any
// other value adds just that value. The count added.
int ie_company_list_load(LinkedList* list, const char* identifier);
