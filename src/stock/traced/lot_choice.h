// The lot of a receipt, asked on form "choose_lot" (program "st_lot_detail"
// of module "st"): typed, or the next number of the lot series
// ("STLASTLOT", "STFORMLOT", "STCHARLOT") with F6.
#pragma once

// The stock key gives the warehouse and product shown; the lot starts as
// the given one. True with the lot padded to 10 (11 bytes) when accepted
// with F9 (or taken with F6); false when the operator leaves with F1.
bool ChooseLot(const char* stock_key, const char* lot_no, char* lot_out);
