// The asset master row (famast.m), as far as the installed base and the
// template entry read it: whether an asset number exists and its values.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int famast_file = 149;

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
#pragma pack(pop)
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

// True when the asset master holds the asset number.
bool asset_exists(const char* asset_no);
// The asset's row (asset number of 10 digits and an add-on number or
// blanks); true when found.
bool fa_asset_read(const char* asset_no, famast_rec* row);
