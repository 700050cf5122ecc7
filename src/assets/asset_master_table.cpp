// The definition of the asset master and the look-up of an asset number.
#include "src/assets/asset_master_table.h"

#include "platform/core/dictionary/dictionary.h"
#include "src/assets/asset_links.h"
#include "src/datafile/access/row_locks.h"

namespace {

const dictionary::Registration famast_definition({
    famast_file, "famast", "famast.m", "FAFILESDD", "Fixed assets", 'S', sizeof(famast_rec),
    {{"asset_number", 1, offsetof(famast_rec, asset_no), 16},
     {"alpha", 1, offsetof(famast_rec, alpha), 10},
     {"description", 1, offsetof(famast_rec, description), 22},
     {"code", 1, offsetof(famast_rec, code), 4},
     {"nlcat", 1, offsetof(famast_rec, nlcat), 6},
     {"disposal_date", 1, offsetof(famast_rec, disposal_date), 10},
     {"tdat", 1, offsetof(famast_rec, tdat), 10},
     {"next_component", 3, offsetof(famast_rec, next_component), 4},
     {"cap", 5, offsetof(famast_rec, cap), 8, 2},
     {"cum_depn", 5, offsetof(famast_rec, cumulative_depreciation), 8, 2}},
    {{"famast_key", {"asset_number"}, true}, {"famast_alpha", {"alpha"}, false}},
    {}});

}  // namespace

bool asset_exists(const char* asset_no) {
  famast_rec row{};
  return FileGetRow(famast_file, 1, AssetLinkKey(asset_no), &row, nullptr, 0, 0) != 0;
}

bool fa_asset_read(const char* asset_no, famast_rec* row) {
  *row = famast_rec{};
  return FileGetRow(famast_file, 1, AssetLinkKey(asset_no), row, nullptr, 0, 0) != 0;
}
