// Cost elements of stock movements: the project that receives a movement,
// with its expense heads and nominal accounts, and the expense codes of the
// four elements.
#pragma once

#include "src/stock/stock_settings.h"

// Empties the receiving project, its four expense heads and four accounts.
void ClearProjectPostingFields(stock_settings_rec* settings);

// True when "BMPRMATBRK" is "TOTAL": a movement's value goes to projects
// whole, under the material code.
bool CostElementTotalOnly();

// Fills the blank ones of the four expense codes (21 characters and NUL
// each) from "STPRMATEXP", "STPROVREXP", "STPRLABEXP", "STPROUTEXP"; with
// "BMPRMATBRK" "TOTAL" only the material code is filled and the other three
// are emptied.
void CostElementAccounts(char* material, char* overhead, char* labour, char* outwork);

// The project expense group of an item: type "P" (either case) a stock item
// (warehouse and product key, its stockpr.m extension), type "S" a
// bill-of-materials material (the product part of the key, its bmmatpr.m
// extension). Empty for another type or a missing row. A static text that
// the next call overwrites.
const char* ItemExpenseGroup(const char* type, const char* key);
