// The asset and category look-ups of the capital-allowance routines, and
// whether the capital-allowance module is installed.
#pragma once

#include <cstddef>

#include "platform/core/dictionary/dictionary.h"
#include "src/assets/asset_master_table.h"

inline constexpr int facat_file = 672;

#pragma pack(push, 1)
// An asset category of the capital allowances (facat.m); key 1 the code.
struct facat_rec {
  char code[4];
  char description[22];
  char type[4];
  char reserved_30[36];
};
#pragma pack(pop)
static_assert(sizeof(facat_rec) == 66);
static_assert(offsetof(facat_rec, description) == 4);
static_assert(offsetof(facat_rec, type) == 26);

extern const dictionary::TableDefinition facat_definition;

// The choice of the look-up by asset number or by short name over the asset
// table of handle; row->asset_no holds the typed key (a number, or the start
// of a short name) and receives the chosen row. 1 chosen by number, 2 by
// short name, 0 none (row unchanged). The got-key is 0 on return.
int fa_asset_enquiry(int handle, famast_rec* row);
// The look-up by number: with "FANUMBERS" YES a typed number above 0 starts
// at its ten-digit form (and its add-on number, when 1 or more). 1 when a
// row was chosen with F9 (it is in row), else 0 with row unchanged.
int fa_asset_browse_by_number(int handle, famast_rec* row);
// The look-up by short name, the typed key at row->asset_no.
int fa_asset_browse_by_alpha(int handle, famast_rec* row);
// The look-up of categories from row->code; as fa_asset_browse_by_number.
int fa_category_browse(int handle, facat_rec* row);
// 1 when "CCA_INSTAL" is "YES"; the key is read on the first call only.
int cca_installed();
