// EC trade statistics: whether they are in use, the EC settings of the run
// (our state, the non-EC state, directories) and the decimals of weights,
// supplementary units and the kind of extra value.
#pragma once

#include "src/tax/ec/details/ec_head_details.h"  // the header's EC details, which every caller of the switch records
#include "src/tax/ec/ec_rows.h"

// The EC settings, each the system key's value without surrounding blanks
// (empty when the key is missing); filled once by ec_settings_load.
struct ec_settings_rec {
  char sl_dir[32];
  char pl_dir[32];
  char st_dir[32];
  char is_dir[32];
  char po_dir[32];
  char op_dir[32];
  char nonec_state[4];  // marks a non-EC party when the state file is not in use
  char own_state[4];    // our own state
};
extern ec_settings_rec ec_settings;

// -1 when EC trade statistics are in use: the sales ledger, stock or
// purchase ledger is installed ("SL_INSTAL", "ST_INSTAL", "PL_INSTAL" "YES",
// blanks around the value ignored) and its EC extension table (slcuste.m,
// stocke.m, plsuppe.m) opens. The first call loads the settings; the answer
// is kept for the run.
int ec_trade_active();
// ec_trade_active() == -1: every other EC routine asks this first and does
// nothing (a read finds no row and touches no buffer) when it is false.
bool ec_in_use();
// Fills ec_settings through the sysdir.m handle.
void ec_settings_load(int sysdir_handle);
// Copies of our own state and of the non-EC state.
const char* ec_state();
const char* ec_nonec_state();

// The decimals of kilograms ("STECKGDEC") and supplementary units
// ("STECSUDEC"), 0 when missing, and -1 in weight_from_stock when
// "STECWEIGHT" is "YES" (the record's own weight replaces the EC weight);
// the formats (may be null) receive "N13.<decimals>". Returns the kilogram
// decimals.
int ec_decimals(int* kg_decimals, int* su_decimals, int* weight_from_stock, char* weight_format,
                char* units_format);
int ec_kg_decimals();
int ec_su_decimals();
int ec_weight_from_stock();
int ec_st_installed();
// 2 when "ISEXTRAVAL" is "STATISTICAL" (the extra value of a line is a
// statistical adjustment), else 1 (a process value); asked once.
int ec_extra_value_kind();
