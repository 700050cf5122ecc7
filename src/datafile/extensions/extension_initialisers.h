// Defaults of a new extension row: called with the zeroed row when a read
// finds no row of the table, and when a rolled table is written new.
#pragma once

#include <string>

void fx_init_zeros(char* row);  // every column zero
void fx_init_slcustp(char* row);
void fx_init_opheadp(char* row);
void fx_init_opdetp(char* row);
void fx_init_stockt(char* row);
void fx_init_opservt(char* row);
void fx_init_opdett(char* row);
void fx_init_cencure(char* row);
void fx_init_nlprx(char* row);
void fx_init_stkwhmt(char* row);
void fx_init_poservpg(char* row);
void fx_init_cecontx(char* row);
void fx_init_nlxdifx(char* row);
void fx_init_stkhstc(char* row);
void fx_init_plinvg(char* row);
void fx_init_stauds(char* row);
void fx_init_exch_rate_one(char* row);  // the cheque-details currency tables

// The hook of cecuraud.m: the text at row byte 185 and xstruct byte 170.
void fx_hook_cecuraud(char* row, char* xstruct, char direction);

// The key of the extension rows of nltran.m: "%-20.20s%-10.10s%-10.10s" of
// the texts at row bytes 0, 371 and 381.
std::string nltran_base_key(const char* base_row);
