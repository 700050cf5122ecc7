// The posting of one stock movement: the stock (balance-sheet) side and the
// contra side chosen by the movement letter, written for the posting run as
// plain rows (stnlmov.m), transaction rows (stgltr.m) or project rows
// (stprtr.m).
#pragma once

struct stock_rec;
struct stock_settings_rec;

// Posts the movement (letter, module code such as "po", "op", "bm", "st")
// of the stock row: a receipt with issue 0, an issue with 1; its values are
// the movement fields of the settings; the project code feeds the account
// substitutions; a receipt's duty goes to "STNLDUTY". Nothing is posted for
// N or for a letter whose posting letter "STNLMOVTYP" does not list.
void PostStockMovement(const char* letter, const char* module, const stock_rec* stock, const char* reference,
                       const char* description, const char* date, int issue, stock_settings_rec* settings,
                       const char* project, double duty);
