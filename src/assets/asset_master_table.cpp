// The definition of the asset master and the look-up of an asset number.
#include "src/assets/asset_master_table.h"

#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/assets/asset_links.h"
#include "src/datafile/access/row_locks.h"

namespace {

// Registers the columns and keys of the asset master with the dictionary during static
// initialisation, and looks up single assets by number. Character members are entered with type 1,
// the 32-bit integer with 3 and the doubles with 5, so an entry has to change along with its
// member. Both look-ups share one read and tell an absent row from a failed read.
const dictionary::Registration famast_definition({
    famast_file, "famast", "famast.m", "FAFILESDD", "Fixed assets", 'S', sizeof(famast_rec),
    {DICTIONARY_FIELD("asset_number", 1, famast_rec, asset_no),
     DICTIONARY_FIELD("alpha", 1, famast_rec, alpha),
     DICTIONARY_FIELD("description", 1, famast_rec, description),
     DICTIONARY_FIELD("code", 1, famast_rec, code),
     DICTIONARY_FIELD("nlcat", 1, famast_rec, nlcat),
     DICTIONARY_FIELD("disposal_date", 1, famast_rec, disposal_date),
     DICTIONARY_FIELD("disposal_period", 1, famast_rec, disposal_period),
     DICTIONARY_FIELD("last_period", 1, famast_rec, last_period),
     DICTIONARY_FIELD("tdat", 1, famast_rec, tdat),
     DICTIONARY_FIELD("tper", 1, famast_rec, tper),
     DICTIONARY_FIELD("next_component", 3, famast_rec, next_component),
     DICTIONARY_FIELD("cap", 5, famast_rec, cap, 2),
     DICTIONARY_FIELD("cum_depn", 5, famast_rec, cumulative_depreciation, 2),
     DICTIONARY_FIELD("proceeds", 5, famast_rec, proceeds, 2),
     DICTIONARY_FIELD("wdv", 5, famast_rec, wdv, 2),
     DICTIONARY_FIELD("rval", 5, famast_rec, rval, 2),
     DICTIONARY_FIELD("insure", 5, famast_rec, insure, 2)},
    {{"famast_key", {"asset_number"}, true}, {"famast_alpha", {"alpha"}, false}},
    {}});

}  // namespace

// Reads into a scratch row that is dropped; only the outcome reaches the caller.
FaLookUp asset_exists(const char* asset_no) {
  famast_rec row{};
  return fa_asset_read(asset_no, &row);
}

FaLookUp fa_asset_read(const char* asset_no, famast_rec* row) {
  *row = famast_rec{};
  const char* key = AssetLinkKey(asset_no);
  // strspn counts the leading blanks; when it stops at the terminator, the key held nothing else.
  if (key[std::strspn(key, " ")] == '\0') return FaLookUp::absent;
  if (FileGetRow(famast_file, 1, key, row, nullptr, 0, 0)) return FaLookUp::found;
  // The status is taken first, then the row is cleared again so that nothing a failed read may
  // have put there reaches the caller.
  const int status = *Geterrcode();
  *row = famast_rec{};
  return dbstatus::no_row(status) ? FaLookUp::absent : FaLookUp::failed;
}
