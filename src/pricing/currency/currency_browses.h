// Browse windows over currencies and currency types in either storage
// scheme. The chosen code is copied into the caller's buffer; 1 when chosen
// with F9, else 0 and a cleared record.
#pragma once

#include "src/pricing/currency/currency_tables.h"

// Through the caller's cencur.m handle (ignored with the separate tables).
int currency_browse(int handle, char* code, cencur_rec* record);
int currency_type_lookup(int handle, char* type, cencur_rec* record);
// The separate tables; allowed frequencies (empty: any) filter the types.
int currency_code_browse(char* code, cecucod_rec* row);
int currency_type_browse(char* type, cecutyp_rec* row, const char* allowed_frequencies);
int currency_type_pick(char* type, cencur_rec* record, const char* allowed_frequencies);
int currency_type_browse_all(char* type, cencur_rec* record);
