// The asset master row (famast.m), as far as the installed base and the
// template entry read it: whether an asset number exists and its values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "src/assets/fa_look_up.h"

inline constexpr int famast_file = 149;
inline constexpr int famastct_file = 1125;  // extension: entry, transfer and disposal dates

#pragma pack(push, 1)
// Asset; key 1 asset number (14), key 2 alpha code.
struct famast_rec {
  char asset_no[16];
  char alpha[10];
  char description[22];
  char code[4];  // depreciation code
  char anal[9][12];
  char memo[5][40];
  char reserved_360[4];
  char nlcat[6];
  char nlcat_created[6];
  char date_created[10];
  char period_created[6];
  char disposal_date[10];  // blank while not disposed of
  char disposal_period[6];
  char last_period[6];
  char tdat[10];  // acquisition date
  char tper[6];   // first depreciation period
  char reserved_430[12];
  char nlpost_yes_no[2];
  char reserved_444[10];
  std::int32_t next_component;
  double cap;
  double cost_totals[3];
  double periods_depreciated;
  double reserved_498;
  double proceeds;
  double period_depreciation;
  double reserved_522;
  double year_depreciation;
  double reserved_538;
  double cumulative_depreciation;
  double reserved_554;
  double wdv;
  double rval;
  double insure;
  double value_totals[3];  // the last: the written-down value adjustments
  char reserved_610[32];
};
// The asset's extension record, read and written with the row when DA0476
// is installed: the installed-base link of famastc.m, then the entry,
// transfer and disposal dates and periods of famastct.m (file 1125).
struct famast_xstruct {
  char model_ser_no[32];  // model (10) followed by serial (20)
  char customer_loc[10];
  char system_number[12];
  char component_number[12];
  char contract_number[16];
  char entry_date[12];
  char entry_period[8];
  char transfer_date[12];
  char transfer_period[8];
  char disposal_date[12];
  char disposal_period[8];
  char disp_entry_period[8];
  char last_adj_period[8];
};
#pragma pack(pop)
static_assert(sizeof(famast_xstruct) == 158);
static_assert(offsetof(famast_xstruct, contract_number) == 66);
static_assert(offsetof(famast_xstruct, entry_date) == 82);
static_assert(offsetof(famast_xstruct, last_adj_period) == 150);
static_assert(sizeof(famast_rec) == 642);
static_assert(offsetof(famast_rec, description) == 26);
static_assert(offsetof(famast_rec, nlcat) == 364);
static_assert(offsetof(famast_rec, disposal_date) == 392);
static_assert(offsetof(famast_rec, tdat) == 414);
static_assert(offsetof(famast_rec, nlpost_yes_no) == 442);
static_assert(offsetof(famast_rec, cap) == 458);
static_assert(offsetof(famast_rec, cumulative_depreciation) == 546);
static_assert(offsetof(famast_rec, insure) == 578);
static_assert(offsetof(famast_rec, periods_depreciated) == 490);
static_assert(offsetof(famast_rec, period_depreciation) == 514);
static_assert(offsetof(famast_rec, year_depreciation) == 530);
static_assert(offsetof(famast_rec, value_totals) == 586);

// Whether the asset master holds the asset number, as fa_asset_read: found,
// absent (a blank number too), or failed when it could not be read.
FaLookUp asset_exists(const char* asset_no);
// The asset's row (asset number of 10 digits and an add-on number or
// blanks), cleared unless found. A blank number is absent without a read;
// failed leaves the read's status in the status code.
FaLookUp fa_asset_read(const char* asset_no, famast_rec* row);
