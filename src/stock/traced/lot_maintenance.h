// The maintenance of lot details (dictionary table "st_lot_detail") on the
// generic table maintenance, for one stock item and lot or for any, with
// the key hooks, the look-up, the item's batches and the lot group's forms.
#pragma once

#include <string>

struct stock_rec;

// mode: a text beginning with "2" makes the run an enquiry. With a stock
// row the run works for that item (a given lot makes it a single-record
// run, embedded in the caller's screen); a lot without an item ends the run
// ("bad_stlot_parameters"). -1, or 0 when lot groups are not in use
// ("bad_STLOTGROUP") or an enquiry found no row.
int LotDetailMaintenance(const stock_rec* stock, const char* mode, const char* lot_no);

// The form of the kind (0 main, 1 print, 2 list) for the lot group: the base
// form ("screen", "print", "list"), or "<base>_<group cut to 10>" where the
// main or print form of that name exists. -1 with the name, 0 when the
// group's form does not exist (the base form is named).
int LotGroupForm(int kind, const std::string& group, std::string* form);
