// Dictionary definitions of sthier.m and stpgcon.m.
#include "src/stock/rows/product_group_tables.h"

#include "platform/core/dictionary/dictionary.h"

namespace {

// Registers the product hierarchy, whose columns come from the shared hierarchy layout, and the
// control rows of the group levels, whose columns are listed here.
const dictionary::Registration sthier_definition(hierarchy_table(sthier_file, "sthier", "STFILESDD",
                                                                  "Product hierarchy"));

// Bytes 2 to 10 are reserved and have no column, but the record size still counts them: 2 + 9 + 2
// = 13.
const dictionary::Registration stpgcon_definition({
    stpgcon_file, "stpgcon", "stpgcon.m", "STFILESDD", "Product group levels", 'S', sizeof(stpgcon_rec),
    {DICTIONARY_FIELD_CHARS("group_level", 1, stpgcon_rec, group_level),
     DICTIONARY_FIELD("hierarchy", 1, stpgcon_rec, hierarchy)},
    {{"stpgcon_key", {"group_level"}, true}},
    {}});

}  // namespace
